#pragma once
// The "JScript Language" engine on QJSEngine.
//
// Named items are the site's QObjects, given to the engine with C++
// ownership (the engine never deletes them, its garbage collection leaves
// them alone) and watched by QPointer; their Q_INVOKABLEs and Q_PROPERTYs
// are what scripts call. A call through an item whose object was deleted is
// a script error. An event handler is a function connected to the item's
// signal of the event's name; it gets the signal's arguments. Script errors
// carry the line counted from the start line the code was given with, the
// 0-based column where the engine knows it (syntax errors) and 0 otherwise.

#include "script/ScriptBackend.h"

#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <vector>

class QJSEngine;

class CJScriptBackend;

// Hands script errors thrown inside event handlers back to the back end.
class CJScriptErrorBridge : public QObject {
    Q_OBJECT
public:
    explicit CJScriptErrorBridge(CJScriptBackend* backend) : m_backend(backend) {}
    Q_INVOKABLE void report(const QJSValue& error, int scriptlet);

private:
    CJScriptBackend* m_backend;
};

class CJScriptBackend final : public IScriptBackend {
public:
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
    void ReportError(const QJSValue& error, const QStringList& stack, const QString& code, ScriptContext context,
                     ULONG startLine);
    void ReportText(const QString& description, ScriptContext context, ULONG line);

    IScriptSite* m_site = nullptr;
    tagSCRIPTSTATE m_state = SCRIPTSTATE_UNINITIALIZED;
    std::unique_ptr<QJSEngine> m_engine;
    std::unique_ptr<CJScriptErrorBridge> m_bridge;
    QHash<QString, QPointer<QObject>> m_items;
    std::vector<PendingCode> m_pending;
    std::vector<Scriptlet> m_scriptlets;
};
