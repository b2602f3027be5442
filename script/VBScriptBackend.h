#pragma once
// The "VBScript" engine: the engine's own interpreter (CVBInterpreter) for
// the subset of the language listed in the README.
//
// Each ParseScriptText parses its whole text before any of it runs; a
// syntax error is reported with its line (counted from the start line), the
// 0-based position of the offending token, the language's description and
// the line's text. A runtime error ends that text's run and is reported at
// its statement. An event handler is a Sub whose body is the scriptlet's
// code, called on the item's signal with the signal's arguments.
// While code runs the engine asks the site's QueryContinue about every 50 ms
// of run time. Interrupt() (or S_FALSE from QueryContinue) ends a running
// text at its next statement, which is reported as error 18 "User interrupt
// occurred" at that statement; a run ended by Close reports nothing.

#include "script/ScriptBackend.h"
#include "script/VBInterpreter.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class CVBScriptBackend;

// Receives the signals of named items for event handlers: each connection
// is one method index past QObject's own.
class CVBEventSink : public QObject {
public:
    explicit CVBEventSink(CVBScriptBackend* backend) : m_backend(backend) {}
    int qt_metacall(QMetaObject::Call call, int id, void** args) override;

private:
    CVBScriptBackend* m_backend;
};

class CVBScriptBackend final : public IScriptBackend {
public:
    CVBScriptBackend();
    ~CVBScriptBackend() override;

    HRESULT SetScriptSite(IScriptSite* site) override;
    bool HasScriptSite() const override { return m_site != nullptr; }
    HRESULT InitNew() override;
    HRESULT AddNamedItem(const QString& name, DWORD flags) override;
    HRESULT ParseScriptText(const QString& code, ScriptContext sourceContext, ULONG startLine) override;
    HRESULT AddScriptlet(const QString& defaultName, const QString& code, const QString& itemName,
                         const QString& eventName, ScriptContext sourceContext, ULONG startLine) override;
    HRESULT SetScriptState(tagSCRIPTSTATE state) override;
    HRESULT GetScriptState(tagSCRIPTSTATE& state) const override;
    HRESULT Close() override;
    void Interrupt() override;

    // The handler of connection index, with the signal's arguments.
    void FireHandler(int index, void** args);

private:
    struct PendingCode {
        QString code;
        ScriptContext context = 0;
        ULONG startLine = 1;
    };
    struct Handler {
        QString itemName;
        QString procedureName;
        QString signalName;
        ScriptContext context = 0;
        ULONG startLine = 1;
        QMetaObject::Connection connection;
        int signalIndex = -1;
        QList<QMetaType> types;
    };

    bool IsRunning() const { return m_state == SCRIPTSTATE_STARTED || m_state == SCRIPTSTATE_CONNECTED; }
    HRESULT RunCode(const PendingCode& code);
    void Connect(size_t index);
    void Disconnect(Handler& handler);
    void ChangeState(tagSCRIPTSTATE state);
    // After a run: ends a close that came during it, else clears an interrupt.
    void FinishRun();
    void ReportRunError(const CVBRunError& error);
    void ReportInterrupt(const CVBInterrupted& where);
    void Report(ScriptContext context, ULONG line, LONG column, const QString& description, const QString& text);

    IScriptSite* m_site = nullptr;
    tagSCRIPTSTATE m_state = SCRIPTSTATE_UNINITIALIZED;
    std::unique_ptr<CVBInterpreter> m_interpreter;
    std::unique_ptr<CVBEventSink> m_sink;
    QHash<QString, QPointer<QObject>> m_items; // by lower-case name
    std::vector<PendingCode> m_pending;
    std::vector<Handler> m_handlers;
    bool m_closePending = false;
};
