#pragma once
// The record of one script error: the source-context cookie of the failing
// code (the value given to AddGlobalCode or AddEventHandler), the line as the
// engine counts it (from the start line the code was given with), the 0-based
// position of the failing character in that line, the engine's description
// and the text of the failing line.

#include "script/ScriptBackend.h"

#include <QString>

class CScriptError {
public:
    CScriptError() = default;

    void Set(ScriptContext sourceContext, ULONG sourceLine, LONG charPos, const QString& description,
             const QString& sourceText);

    ScriptContext GetSourceContext() const { return m_dwSourceContext; }
    ULONG GetSourceLine() const { return m_ulSourceLine; }
    LONG GetCharPos() const { return m_lCharPos; }
    const QString& GetDescription() const { return m_strDescription; }
    const QString& GetSourceText() const { return m_strSourceText; }

private:
    ScriptContext m_dwSourceContext = 0;
    ULONG m_ulSourceLine = 0;
    LONG m_lCharPos = 0;
    QString m_strDescription;
    QString m_strSourceText;
};
