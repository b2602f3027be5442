/*
 * Fills a script error record in one call, overwriting all its fields so nothing of an earlier
 * error remains.
 */
#include "script/ScriptError.h"

void CScriptError::Set(ScriptContext sourceContext, ULONG sourceLine, LONG charPos, const QString& description,
                       const QString& sourceText)
{
    m_dwSourceContext = sourceContext;
    m_ulSourceLine = sourceLine;
    m_lCharPos = charPos;
    m_strDescription = description;
    m_strSourceText = sourceText;
}
