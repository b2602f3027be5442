#pragma once
// The "JScript Language" engine on QJSEngine.
//
// Scripts reach a host object under the same rules as the VBScript engine:
// only the members its class declares for scripts (its Q_INVOKABLEs and
// Q_PROPERTYs, found without regard to case, never slots, signals or what
// Qt's own classes declare); anything else reads as undefined, and a call
// of it is a script error. Objects that members return are reached the same
// way. A call through an item whose object was deleted is a script error.
// The engine never owns the host's objects.
//
// An event handler is a function connected to the item's signal of the
// event's name; it gets the signal's arguments.
//
// While code runs the engine asks the site's QueryContinue at the script's
// calls of host members, at most every 50 ms of run time. Interrupt() (from
// the site's QueryContinue, or from any thread) or S_FALSE from
// QueryContinue ends the running code at once, reported as "User interrupt
// occurred" at the line of the last poll (line 0 when the run never polled:
// a loop that calls no host member tells no line). A run ended by Close
// reports nothing, and Close during a run takes the engine down once the
// run has returned.
//
// Script errors carry the line counted from the start line the code was
// given with, the 0-based column where the engine knows it (syntax errors)
// and 0 otherwise.

#include "script/ScriptBackend.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <memory>
#include <vector>

class QJSEngine;

class CJScriptBackend;

// What scripts call on the engine's side: host members by object number and
// name, and errors thrown inside event handlers.
class CJScriptBridge : public QObject {
    Q_OBJECT
public:
    explicit CJScriptBridge(CJScriptBackend* backend) : m_backend(backend) {}
    Q_INVOKABLE void report(const QJSValue& error, int scriptlet);
    // 1: a method of that name; 2: a property; 0: nothing a script may reach.
    Q_INVOKABLE int kind(int object, const QString& name);
    Q_INVOKABLE QJSValue read(int object, const QString& name);
    Q_INVOKABLE void write(int object, const QString& name, const QJSValue& value);
    Q_INVOKABLE QJSValue call(int object, const QString& name, const QJSValue& args);
    // A host object as scripts see it; other values as they are.
    Q_INVOKABLE QJSValue wrap(const QJSValue& value);

private:
    CJScriptBackend* m_backend;
};

class CJScriptBackend final : public IScriptBackend {
public:
    // Run time between two polls of the site.
    static constexpr int kPollIntervalMs = 50;

    CJScriptBackend();
    ~CJScriptBackend() override;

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

    // An error thrown by the handler of scriptlet index.
    void ReportHandlerError(const QJSValue& error, int scriptlet);
    // For the bridge: the host object of a number (null once deleted), the
    // script's view of an object, the engine, and the poll of the site.
    QObject* ObjectAt(int number) const;
    QJSValue Wrap(QObject* object);
    QJSEngine* Engine() const { return m_engine.get(); }
    void Poll();

private:
    struct PendingCode {
        QString code;
        ScriptContext context = 0;
        ULONG startLine = 1;
    };
    struct Scriptlet {
        QString itemName;
        QString signalName;
        QString code;
        ScriptContext context = 0;
        ULONG startLine = 1;
        QJSValue handler;
        bool connected = false;
    };

    bool IsRunning() const { return m_state == SCRIPTSTATE_STARTED || m_state == SCRIPTSTATE_CONNECTED; }
    HRESULT RunCode(const PendingCode& code);
    HRESULT MakeHandler(Scriptlet& scriptlet, const QString& params, int index);
    void ConnectScriptlet(Scriptlet& scriptlet);
    void DisconnectScriptlet(Scriptlet& scriptlet);
    void ChangeState(tagSCRIPTSTATE state);
    // Reports an error value of the engine; stack is the evaluation's stack
    // trace (empty for errors caught in handlers).
    // description empty: the error's own text.
    void ReportError(const QJSValue& error, const QStringList& stack, const QString& code, ScriptContext context,
                     ULONG startLine, const QString& description = {});
    void ReportText(const QString& description, ScriptContext context, ULONG line, const QString& sourceText = {});
    // After a run: ends a close that came during it, else clears an interrupt.
    void FinishRun();
    void ReleaseEngine();

    IScriptSite* m_site = nullptr;
    tagSCRIPTSTATE m_state = SCRIPTSTATE_UNINITIALIZED;
    std::unique_ptr<QJSEngine> m_engine;
    std::unique_ptr<CJScriptBridge> m_bridge;
    QHash<QString, QPointer<QObject>> m_items;
    // Qt's own view of each item, for connecting event handlers only;
    // scripts never see it.
    QHash<QString, QJSValue> m_signalSources;
    // Host objects scripts reached, by number, and their script views.
    std::vector<QPointer<QObject>> m_objects;
    std::vector<QJSValue> m_wrappers;
    QJSValue m_makeWrapper;
    // Answers the script's stack trace where it is called.
    QJSValue m_stackProbe;
    // The script's line at the last poll; 0: none yet in this run.
    ULONG m_pollLine = 0;
    int m_running = 0;
    bool m_polling = false;
    bool m_closePending = false;
    std::atomic<bool> m_interruptRequested{false};
    QElapsedTimer m_sincePoll;
    std::vector<PendingCode> m_pending;
    std::vector<Scriptlet> m_scriptlets;
};
