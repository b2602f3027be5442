#pragma once
// CScriptEngine lets a window of the program run script text: it creates an
// engine of the chosen language, answers the engine's questions as its site
// (named items, window, locale, state changes, script errors), passes code to
// it and closes it.
//
// The calling order the program uses: construct; Open unless IsOpen;
// Attach(owner); ConnectEvents; AddItem for each object the script may use;
// AddGlobalCode with the macro text (it runs at once on a connected engine);
// DisconnectEvents; Attach(nullptr); Close; delete.
//
// Failures of Open, AddItem, Close and GetScriptState are shown to the user
// (ReportOleError) and thrown as COleException; an engine name outside the
// known ones throws CNotSupportedException. Failures of code are never
// thrown: the engine reports them as script errors, which land in
// GetLastError() and are posted to the owner as wm_ScriptError, or written
// to the message output when there is no owner.
//
// Everything runs on the user-interface thread.

#include "script/ScriptBackend.h"
#include "script/ScriptError.h"

#include "platform/framework/CmdTarget.h"
#include "platform/tools/ContCLSID.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class CScriptItem;

class CScriptEngine : public CCmdTarget, private IScriptSite {
    DECLARE_DYNCREATE(CScriptEngine)

public:
    CScriptEngine();
    explicit CScriptEngine(QWidget* owner);
    ~CScriptEngine() override;

    // "VBScript" or "JScript Language", compared exactly; any other name
    // throws CNotSupportedException and keeps the class id. Acts on the next
    // Open.
    void SetEngine(const char* name);
    void SetEngine(const CContCLSID& clsid);
    const CContCLSID& GetEngineClsid() const { return m_clsidEngine; }

    // Drops an engine held from before, creates one of the class id, gives it
    // this site and initialises it.
    void Open();
    // Stores the owner. With an owner, an engine that has been closed (or
    // never opened) is replaced by a fresh one without items.
    void Attach(QWidget* owner);
    void ConnectEvents();
    void DisconnectEvents();
    tagSCRIPTSTATE GetScriptState();
    BOOL IsOpen() const;
    // Only when open: closes the engine and deletes the items. Called while
    // its code runs, the run stops at its next statement.
    void Close();
    // Asks running code to stop at its next statement; the engine reports
    // where it stopped as a script error.
    void Interrupt();
    // Called now and then while code of this engine runs (about every 50 ms
    // of run time, never from inside itself): the host dispatches its events
    // there, so its windows repaint and the user can stop the run with
    // Interrupt(). Empty: nothing is called.
    void SetRunPoll(std::function<void()> poll) { m_runPoll = std::move(poll); }
    // True while code of this engine runs (AddGlobalCode has not returned).
    BOOL IsRunning() const { return m_nRunning > 0; }

    QWidget* GetOwner() const { return m_pOwner.data(); }
    CScriptError& GetLastError() { return m_lastError; }
    // While a handler of wm_ScriptError runs: the error that notice was
    // posted for (a later error may already be in GetLastError()); null
    // otherwise.
    static const CScriptError* GetNoticeError();

    // Named items. The first object added under a name stays; the engine
    // learns the name once, visible to scripts (and a source of events with
    // isSource). typeInfo null: the object's own meta-object.
    void AddItem(const QString& name, const CContCLSID& clsid, QObject* object, BOOL isSource = FALSE,
                 const QMetaObject* typeInfo = nullptr);
    // The engine is not told.
    void RemoveItem(const QString& name);
    void RemoveItems();

    // Empty code does nothing; failures are not thrown.
    void AddGlobalCode(const QString& code, ScriptContext sourceContext = 0, ULONG startLine = 1);
    void AddEventHandler(const QString& object, const QString& event, const QString& code,
                         ScriptContext sourceContext = 0);

    // object + "_" + event.
    static QString MakeEventHandlerName(const QString& object, const QString& event);
    // Splits at the first "_" (TRUE); without one object is the whole name,
    // event stays as it was and the answer is FALSE.
    static BOOL ParseEventHandlerName(const QString& name, QString& object, QString& event);

private:
    // The site.
    DWORD GetLCID() override { return LOCALE_SYSTEM_DEFAULT; }
    HRESULT GetItemInfo(const QString& name, DWORD mask, QObject** object, const QMetaObject** typeInfo) override;
    void OnStateChange(tagSCRIPTSTATE state) override;
    void OnScriptError(const ScriptErrorInfo& error) override;
    QWidget* GetWindow() override { return m_pOwner.data(); }
    HRESULT QueryContinue() override;

    // Reports and throws a failing result.
    static void Check(HRESULT hr);
    void ReleaseEngine();

    QPointer<QWidget> m_pOwner;
    CContCLSID m_clsidEngine;
    std::unique_ptr<IScriptBackend> m_pActiveScript;
    std::map<QString, std::unique_ptr<CScriptItem>> m_mapItems;
    CScriptError m_lastError;
    BOOL m_bClosed = TRUE;
    int m_nRunning = 0;
    std::function<void()> m_runPoll;
};
