/*
 * Runs script text in a back end and serves as that back end's site. Open creates and initialises
 * the back end from the stored class id; named items and code then go down to it, while item
 * lookups, state changes and errors come back through the site methods. Both directions share the
 * item map: AddItem fills it and GetItemInfo reads it. The closed flag is cleared by Open and set
 * by the back end's state notice. Errors are kept as the last error, then queued to the owner or
 * written to the message output.
 */
#include "script/ScriptEngine.h"

#include "script/JScriptBackend.h"
#include "script/ScriptItem.h"
#include "script/ScriptMessages.h"

#include "platform/framework/FrameworkExceptions.h"
#include "platform/messages/QueuedMessage.h"
#include "platform/messages/WindowMessages.h"
#include "platform/tools/MessageOutput.h"

#include <QPointer>

#include <cstring>

IMPLEMENT_DYNCREATE(CScriptEngine, CCmdTarget)

const char* const kVBScriptClsid = "{9EE23C49-A863-4B69-9FE5-53B22308647D}";

namespace {

struct KnownEngine {
    const char* name;
    const char* clsid;
};
const KnownEngine kKnownEngines[] = {
    {"VBScript", kVBScriptClsid},
    {"JScript Language", kJScriptClsid},
};

// The record of the wm_ScriptError notice being handled.
const CScriptError* g_noticeError = nullptr;

} // namespace

CScriptEngine::CScriptEngine() : CScriptEngine(nullptr)
{
}

CScriptEngine::CScriptEngine(QWidget* owner) : m_pOwner(owner), m_clsidEngine(kVBScriptClsid)
{
}

CScriptEngine::~CScriptEngine()
{
    try {
        Close();
    } catch (const COleException&) {
        // Already shown to the user; a destructor goes on.
    }
    // Close leaves the back end object in place, and does nothing on an engine that is not open,
    // so the object is released here while the members it may ask for still exist.
    ReleaseEngine();
}

void CScriptEngine::SetEngine(const char* name)
{
    for (const KnownEngine& engine : kKnownEngines) {
        // The null test keeps strcmp from a null pointer; a null name ends in the exception like
        // an unknown one.
        if (name && std::strcmp(name, engine.name) == 0) {
            m_clsidEngine = engine.clsid;
            return;
        }
    }
    throw CNotSupportedException();
}

void CScriptEngine::SetEngine(const CContCLSID& clsid)
{
    m_clsidEngine = clsid;
}

// Only failure codes are reported and thrown; S_FALSE passes as a success.
void CScriptEngine::Check(HRESULT hr)
{
    if (FAILED(hr)) {
        ReportOleError(hr);
        AfxThrowOleException(hr);
    }
}

void CScriptEngine::ReleaseEngine()
{
    if (m_pActiveScript) {
        // A back end still holding this site must not call it once it is gone.
        m_pActiveScript->SetScriptSite(nullptr);
        m_pActiveScript.reset();
    }
}

void CScriptEngine::Open()
{
    ReleaseEngine();
    HRESULT hr = S_OK;
    std::unique_ptr<IScriptBackend> engine = CreateScriptBackend(m_clsidEngine, &hr);
    Check(hr);
    m_pActiveScript = std::move(engine);
    Check(m_pActiveScript->SetScriptSite(this));
    Check(m_pActiveScript->InitNew());
    // Cleared last: when a step above throws on a closed engine, IsOpen still answers FALSE.
    m_bClosed = FALSE;
}

void CScriptEngine::Attach(QWidget* owner)
{
    m_pOwner = owner;
    if (!owner)
        return;
    // An engine that was closed has let go of its site; one that was never
    // opened is treated the same way.
    if (!m_pActiveScript || !m_pActiveScript->HasScriptSite()) {
        // The fresh back end knows no names, and AddItem skips a name already in the map. An entry
        // left over here would keep its name from ever reaching the new back end.
        RemoveItems();
        Open();
    }
}

void CScriptEngine::ConnectEvents()
{
    if (m_pActiveScript)
        m_pActiveScript->SetScriptState(SCRIPTSTATE_CONNECTED);
}

void CScriptEngine::DisconnectEvents()
{
    if (m_pActiveScript)
        m_pActiveScript->SetScriptState(SCRIPTSTATE_DISCONNECTED);
}

tagSCRIPTSTATE CScriptEngine::GetScriptState()
{
    tagSCRIPTSTATE state = SCRIPTSTATE_UNINITIALIZED;
    Check(m_pActiveScript ? m_pActiveScript->GetScriptState(state) : E_UNEXPECTED);
    return state;
}

BOOL CScriptEngine::IsOpen() const
{
    // The pointer alone does not tell, because the back end object remains after Close; the flag
    // covers that case.
    return m_pActiveScript && !m_bClosed;
}

void CScriptEngine::Close()
{
    if (!IsOpen())
        return;
    tagSCRIPTSTATE state = SCRIPTSTATE_UNINITIALIZED;
    m_pActiveScript->GetScriptState(state);
    // A back end that already answers closed is not closed again; only the items are removed.
    if (state != SCRIPTSTATE_CLOSED)
        Check(m_pActiveScript->Close());
    // The items go last, so lookups made while the back end closes still find them. If Check
    // throws, they stay in the map.
    RemoveItems();
}

void CScriptEngine::Interrupt()
{
    if (m_pActiveScript)
        m_pActiveScript->Interrupt();
}

const CScriptError* CScriptEngine::GetNoticeError()
{
    return g_noticeError;
}

void CScriptEngine::AddItem(const QString& name, const CContCLSID& clsid, QObject* object, BOOL isSource,
                            const QMetaObject* typeInfo)
{
    if (m_mapItems.count(name))
        return;
    // Stored before the back end hears the name, so a GetItemInfo call from within AddNamedItem
    // finds the entry.
    m_mapItems.emplace(name, std::make_unique<CScriptItem>(clsid, object, typeInfo));
    const DWORD flags = SCRIPTITEM_ISVISIBLE | (isSource ? DWORD(SCRIPTITEM_ISSOURCE) : DWORD(0));
    Check(m_pActiveScript ? m_pActiveScript->AddNamedItem(name, flags) : E_UNEXPECTED);
}

void CScriptEngine::RemoveItem(const QString& name)
{
    m_mapItems.erase(name);
}

void CScriptEngine::RemoveItems()
{
    m_mapItems.clear();
}

// Runs are counted, not flagged: the run poll may dispatch an event that adds more code while the
// first text still runs. IsRunning must then stay TRUE until the outermost call returns.
void CScriptEngine::AddGlobalCode(const QString& code, ScriptContext sourceContext, ULONG startLine)
{
    if (code.isEmpty() || !m_pActiveScript)
        return;
    // A failure has been reported through OnScriptError already.
    ++m_nRunning;
    m_pActiveScript->ParseScriptText(code, sourceContext, startLine);
    --m_nRunning;
}

void CScriptEngine::AddEventHandler(const QString& object, const QString& event, const QString& code,
                                    ScriptContext sourceContext)
{
    if (code.isEmpty() || !m_pActiveScript)
        return;
    // "Button" and "Click" give the default name "Button_Click"; both parts are also passed
    // separately, so the name need not be split again. Lines of a handler count from 1.
    m_pActiveScript->AddScriptlet(MakeEventHandlerName(object, event), code, object, event, sourceContext, 1);
}

QString CScriptEngine::MakeEventHandlerName(const QString& object, const QString& event)
{
    return object + QLatin1Char('_') + event;
}

BOOL CScriptEngine::ParseEventHandlerName(const QString& name, QString& object, QString& event)
{
    object = name;
    // The first underscore decides: "My_Button_Click" gives "My" and "Button_Click". Only an
    // object name without an underscore comes back as MakeEventHandlerName received it.
    const qsizetype split = name.indexOf(QLatin1Char('_'));
    if (split < 0)
        return FALSE;
    object = name.left(split);
    event = name.mid(split + 1);
    return TRUE;
}

HRESULT CScriptEngine::GetItemInfo(const QString& name, DWORD mask, QObject** object, const QMetaObject** typeInfo)
{
    const auto found = m_mapItems.find(name);
    if (found == m_mapItems.end())
        return TYPE_E_ELEMENTNOTFOUND;
    // S_OK speaks for the name alone: the object is null once the host's object has been
    // destroyed. An output whose mask bit is not set is left as it was.
    if ((mask & SCRIPTINFO_IUNKNOWN) && object)
        *object = found->second->GetObject();
    if ((mask & SCRIPTINFO_ITYPEINFO) && typeInfo)
        *typeInfo = found->second->GetTypeInfo();
    return S_OK;
}

HRESULT CScriptEngine::QueryContinue()
{
    if (m_runPoll)
        m_runPoll();
    // The answer does not depend on the poll; a host stops the run by calling Interrupt() from
    // inside it.
    return S_OK;
}

void CScriptEngine::OnStateChange(tagSCRIPTSTATE state)
{
    if (state == SCRIPTSTATE_CLOSED)
        m_bClosed = TRUE;
}

void CScriptEngine::OnScriptError(const ScriptErrorInfo& error)
{
    m_lastError.Set(error.sourceContext, error.sourceLine, error.charPos, error.description, error.sourceText);
    if (QWidget* owner = m_pOwner.data()) {
        // The notice carries its own copy: a later error may replace the
        // last-error record (or the engine may be gone) before it is handled.
        const CScriptError copy = m_lastError;
        const LPARAM context = LPARAM(error.sourceContext);
        // Queued as the message it is, so a failure of its handler is told
        // apart from the owner's other messages.
        CQueuedMessage::Queue(owner, wm_ScriptError, 0, [window = QPointer<QWidget>(owner), copy, context] {
            // The owner may be destroyed while the notice waits in the queue; the tracked pointer
            // is then null and the notice is dropped.
            if (!window)
                return;
            // The record is the handler's only while it runs, also when it fails.
            struct Notice {
                // The initialiser saves the current record before the constructor body replaces
                // it. When a handler lets a second notice run inside it, the first record is
                // therefore current again afterwards.
                const CScriptError* outer = g_noticeError;
                explicit Notice(const CScriptError* error) { g_noticeError = error; }
                ~Notice() { g_noticeError = outer; }
            } notice(&copy);
            SendMessage(window, wm_ScriptError, 0, context);
        });
        return;
    }
    // The UTF-8 temporaries live until the end of the full expression, so the pointers stay valid
    // while the text is formatted.
    OutMessage(QString::asprintf("Scriptfehler %s in Zeile: %d: %s", error.description.toUtf8().constData(),
                                 int(error.sourceLine), error.sourceText.toUtf8().constData()),
               "ScriptEngine", 613);
}
