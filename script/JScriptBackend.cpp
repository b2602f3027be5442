#include "script/JScriptBackend.h"

#include <QJSEngine>
#include <QMetaMethod>
#include <QMetaObject>
#include <QRegularExpression>

const char* const kJScriptClsid = "{EF1669C4-A585-4FB4-887A-CAEFB51594CA}";

namespace {

const CScriptBackendRegistrar g_jscriptRegistrar(CContCLSID(kJScriptClsid),
                                                 [] { return std::make_unique<CJScriptBackend>(); });

const QString kScriptFileName = QStringLiteral("script");

// Turns a handler and its index into a function that hands what it throws to
// the bridge instead of to the engine's warning output.
const char* const kHandlerWrapper =
    "(function(fn, bridge, index) {"
    "  return function() {"
    "    try { return fn.apply(this, arguments); }"
    "    catch (e) { bridge.report(e, index); }"
    "  };"
    "})";

// The line of code that a line number counted from startLine names.
QString LineOfCode(const QString& code, ULONG startLine, ULONG line)
{
    if (line < startLine)
        return {};
    const QStringList lines = code.split(QLatin1Char('\n'));
    const qsizetype index = qsizetype(line - startLine);
    if (index >= lines.size())
        return {};
    QString text = lines.at(index);
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

// Line and 1-based column of the first entry of an evaluation's stack
// trace, "function:line:column:file:name"; column -1 when unknown.
bool ParseStackEntry(const QStringList& stack, int& line, int& column)
{
    static const QRegularExpression entry(QStringLiteral("^.*?:(-?\\d+):(-?\\d+):file:"));
    if (stack.isEmpty())
        return false;
    const QRegularExpressionMatch match = entry.match(stack.front());
    if (!match.hasMatch())
        return false;
    line = match.captured(1).toInt();
    column = match.captured(2).toInt();
    return true;
}

} // namespace

void CJScriptErrorBridge::report(const QJSValue& error, int scriptlet)
{
    m_backend->ReportHandlerError(error, scriptlet);
}

CJScriptBackend::CJScriptBackend() = default;

CJScriptBackend::~CJScriptBackend()
{
    m_site = nullptr; // nobody to tell any more
    if (m_state != SCRIPTSTATE_CLOSED && m_state != SCRIPTSTATE_UNINITIALIZED)
        Close();
}

HRESULT CJScriptBackend::SetScriptSite(IScriptSite* site)
{
    if (site && m_site)
        return E_UNEXPECTED;
    m_site = site;
    return S_OK;
}

HRESULT CJScriptBackend::InitNew()
{
    if (!m_site || m_state != SCRIPTSTATE_UNINITIALIZED)
        return E_UNEXPECTED;
    m_engine = std::make_unique<QJSEngine>();
    m_bridge = std::make_unique<CJScriptErrorBridge>(this);
    QJSEngine::setObjectOwnership(m_bridge.get(), QJSEngine::CppOwnership);
    ChangeState(SCRIPTSTATE_INITIALIZED);
    return S_OK;
}

HRESULT CJScriptBackend::AddNamedItem(const QString& name, DWORD flags)
{
    if (!m_engine || !m_site || name.isEmpty())
        return m_engine ? E_INVALIDARG : E_UNEXPECTED;
    QObject* object = nullptr;
    const HRESULT hr = m_site->GetItemInfo(name, SCRIPTINFO_IUNKNOWN, &object, nullptr);
    if (FAILED(hr))
        return hr;
    if (object)
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    m_items.insert(name, object);
    if (flags & SCRIPTITEM_ISVISIBLE)
        m_engine->globalObject().setProperty(name, object ? m_engine->newQObject(object) : QJSValue(QJSValue::NullValue));
    return S_OK;
}

HRESULT CJScriptBackend::ParseScriptText(const QString& code, ScriptContext sourceContext, ULONG startLine)
{
    if (!m_engine)
        return E_UNEXPECTED;
    PendingCode pending{code, sourceContext, startLine};
    if (!IsRunning()) {
        m_pending.push_back(std::move(pending));
        return S_OK;
    }
    return RunCode(pending);
}

HRESULT CJScriptBackend::RunCode(const PendingCode& code)
{
    QStringList stack;
    const QJSValue result = m_engine->evaluate(code.code, kScriptFileName, int(code.startLine), &stack);
    m_engine->setInterrupted(false);
    if (!result.isError())
        return S_OK;
    ReportError(result, stack, code.code, code.context, code.startLine);
    return SCRIPT_E_REPORTED;
}

HRESULT CJScriptBackend::AddScriptlet(const QString& defaultName, const QString& code, const QString& itemName,
                                      const QString& eventName, ScriptContext sourceContext, ULONG startLine)
{
    if (!m_engine)
        return E_UNEXPECTED;
    Scriptlet scriptlet;
    scriptlet.itemName = itemName;
    scriptlet.code = code;
    scriptlet.context = sourceContext;
    scriptlet.startLine = startLine;
    QString params;
    const QObject* object = m_items.value(itemName);
    if (!ResolveEventSignal(object, eventName, false, scriptlet.signalName, params)) {
        ReportText(QStringLiteral("Event '%1' of '%2' not found").arg(scriptlet.signalName, itemName), sourceContext,
                   startLine);
        return SCRIPT_E_REPORTED;
    }

    const int index = int(m_scriptlets.size());
    const HRESULT hr = MakeHandler(scriptlet, params, index);
    if (FAILED(hr))
        return hr;
    Q_UNUSED(defaultName);
    m_scriptlets.push_back(std::move(scriptlet));
    if (m_state == SCRIPTSTATE_CONNECTED)
        ConnectScriptlet(m_scriptlets.back());
    return S_OK;
}

HRESULT CJScriptBackend::MakeHandler(Scriptlet& scriptlet, const QString& params, int index)
{
    // The code's first line keeps its line number: the header stands on the
    // line before it.
    const QString source = QStringLiteral("(function(%1) {\n%2\n})").arg(params, scriptlet.code);
    QStringList stack;
    const QJSValue function = m_engine->evaluate(source, kScriptFileName, int(scriptlet.startLine) - 1, &stack);
    if (function.isError()) {
        ReportError(function, stack, scriptlet.code, scriptlet.context, scriptlet.startLine);
        return SCRIPT_E_REPORTED;
    }
    const QJSValue wrapper = m_engine->evaluate(QString::fromLatin1(kHandlerWrapper));
    scriptlet.handler = wrapper.call({function, m_engine->newQObject(m_bridge.get()), index});
    return S_OK;
}

void CJScriptBackend::ConnectScriptlet(Scriptlet& scriptlet)
{
    if (scriptlet.connected)
        return;
    QJSValue signal = m_engine->globalObject().property(scriptlet.itemName).property(scriptlet.signalName);
    const QJSValue result = signal.property(QStringLiteral("connect")).callWithInstance(signal, {scriptlet.handler});
    if (result.isError()) {
        ReportError(result, {}, scriptlet.code, scriptlet.context, scriptlet.startLine);
        return;
    }
    scriptlet.connected = true;
}

void CJScriptBackend::DisconnectScriptlet(Scriptlet& scriptlet)
{
    if (!scriptlet.connected)
        return;
    scriptlet.connected = false;
    if (!m_items.value(scriptlet.itemName))
        return; // the object and its connections are gone
    QJSValue signal = m_engine->globalObject().property(scriptlet.itemName).property(scriptlet.signalName);
    signal.property(QStringLiteral("disconnect")).callWithInstance(signal, {scriptlet.handler});
}

HRESULT CJScriptBackend::SetScriptState(tagSCRIPTSTATE state)
{
    if (!m_engine)
        return E_UNEXPECTED;
    switch (state) {
    case SCRIPTSTATE_STARTED:
    case SCRIPTSTATE_CONNECTED: {
        ChangeState(state);
        // Code queued before the engine ran, in the order it came; code
        // that a run adds runs at once.
        std::vector<PendingCode> pending;
        pending.swap(m_pending);
        for (const PendingCode& code : pending) {
            if (!m_engine)
                break; // an error handler closed the engine
            RunCode(code);
        }
        if (m_engine && m_state == SCRIPTSTATE_CONNECTED)
            for (Scriptlet& scriptlet : m_scriptlets)
                ConnectScriptlet(scriptlet);
        return S_OK;
    }
    case SCRIPTSTATE_DISCONNECTED:
    case SCRIPTSTATE_INITIALIZED:
        for (Scriptlet& scriptlet : m_scriptlets)
            DisconnectScriptlet(scriptlet);
        ChangeState(state);
        return S_OK;
    case SCRIPTSTATE_CLOSED:
        return Close();
    default:
        return E_INVALIDARG;
    }
}

HRESULT CJScriptBackend::GetScriptState(tagSCRIPTSTATE& state) const
{
    state = m_state;
    return S_OK;
}

HRESULT CJScriptBackend::Close()
{
    if (m_state == SCRIPTSTATE_CLOSED)
        return S_OK;
    if (m_engine) {
        for (Scriptlet& scriptlet : m_scriptlets)
            DisconnectScriptlet(scriptlet);
        m_scriptlets.clear();
        m_pending.clear();
        m_engine->collectGarbage();
        m_engine.reset();
        m_bridge.reset();
    }
    m_items.clear();
    ChangeState(SCRIPTSTATE_CLOSED);
    m_site = nullptr;
    return S_OK;
}

void CJScriptBackend::Interrupt()
{
    if (m_engine)
        m_engine->setInterrupted(true);
}

void CJScriptBackend::ChangeState(tagSCRIPTSTATE state)
{
    m_state = state;
    if (m_site)
        m_site->OnStateChange(state);
}

void CJScriptBackend::ReportHandlerError(const QJSValue& error, int scriptlet)
{
    if (scriptlet < 0 || size_t(scriptlet) >= m_scriptlets.size())
        return;
    const Scriptlet& s = m_scriptlets[size_t(scriptlet)];
    ReportError(error, {}, s.code, s.context, s.startLine);
}

void CJScriptBackend::ReportError(const QJSValue& error, const QStringList& stack, const QString& code,
                                  ScriptContext context, ULONG startLine)
{
    if (!m_site)
        return;
    ScriptErrorInfo info;
    info.sourceContext = context;
    int line = error.property(QStringLiteral("lineNumber")).toInt();
    int column = -1;
    int stackLine = 0;
    if (ParseStackEntry(stack, stackLine, column) && line <= 0)
        line = stackLine;
    info.sourceLine = ULONG(qMax(line, 0));
    info.charPos = column > 0 ? column - 1 : 0;
    info.description = error.toString();
    info.sourceText = LineOfCode(code, startLine, info.sourceLine);
    m_site->OnScriptError(info);
}

void CJScriptBackend::ReportText(const QString& description, ScriptContext context, ULONG line)
{
    if (!m_site)
        return;
    ScriptErrorInfo info;
    info.sourceContext = context;
    info.sourceLine = line;
    info.description = description;
    m_site->OnScriptError(info);
}
