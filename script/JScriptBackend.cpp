/*
 * Runs JavaScript for a host on a QJSEngine and passes failures to the host's site with line,
 * column and source text. Scripts hold proxies that carry only an object number; their reads,
 * writes and calls go through the bridge, which polls the site, looks the number up and lets
 * CVBInterpreter reach the member. The order of use is SetScriptSite, InitNew, named items, code
 * and scriptlets, then SetScriptState, which runs the queued code and connects the handlers. A
 * close or interrupt that arrives during a run is completed by FinishRun once the outermost run
 * has returned.
 */
#include "script/JScriptBackend.h"

#include "script/VBInterpreter.h"

#include <QJSEngine>
#include <QMetaMethod>
#include <QMetaObject>
#include <QRegularExpression>

const char* const kJScriptClsid = "{EF1669C4-A585-4FB4-887A-CAEFB51594CA}";

namespace {

// Registers the factory during static initialization, so the class id can be created without
// naming this class elsewhere.
const CScriptBackendRegistrar g_jscriptRegistrar(CContCLSID(kJScriptClsid),
                                                 [] { return std::make_unique<CJScriptBackend>(); });

// Marks the script's own frames in stack traces. RunCode and MakeHandler evaluate under this name
// and ScriptPosition and Poll search for it, while the helper functions are evaluated without it
// and so do not match.
const QString kScriptFileName = QStringLiteral("script");

// Turns a handler and its index into a function that shows host objects
// among its arguments as scripts see them, and hands what it throws to the
// bridge instead of to the engine's warning output.
const char* const kHandlerWrapper =
    "(function(fn, bridge, index) {"
    "  return function() {"
    "    var args = [];"
    "    for (var i = 0; i < arguments.length; ++i) args.push(bridge.wrap(arguments[i]));"
    "    try { return fn.apply(this, args); }"
    "    catch (e) { bridge.report(e, index); }"
    "  };"
    "})";

// The script's view of host object number `id`: the members the object
// declares for scripts, nothing else.
const char* const kObjectWrapper =
    "(function(bridge) {"
    "  return function(id) {"
    "    return new Proxy({}, {"
    "      get: function(target, name) {"
    "        if (typeof name !== 'string') return undefined;"
    "        var kind = bridge.kind(id, name);"
    "        if (kind === 1)"
    "          return function() { return bridge.call(id, name, Array.prototype.slice.call(arguments)); };"
    "        if (kind === 2) return bridge.read(id, name);"
    "        return undefined;"
    "      },"
    "      set: function(target, name, value) {"
    "        if (typeof name === 'string') bridge.write(id, name, value);"
    "        return true;"
    "      },"
    "      has: function(target, name) { return typeof name === 'string' && bridge.kind(id, name) !== 0; },"
    "      defineProperty: function() { return false; },"
    "      deleteProperty: function() { return false; }"
    "    });"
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

// Line and 1-based column (-1 when unknown) of the innermost frame of the
// script's own code: in an evaluation's stack trace
// ("function:line:column:file:name"), else in the error's own stack
// ("function@file:name:line"). Frames of the engine's helpers (the host
// objects' views, handler wrappers) are passed over.
bool ScriptPosition(const QStringList& stack, const QJSValue& error, int& line, int& column)
{
    static const QRegularExpression entry(QStringLiteral("^.*?:(-?\\d+):(-?\\d+):file:(.*)$"));
    for (const QString& frame : stack) {
        const QRegularExpressionMatch match = entry.match(frame);
        // Compares only the end of the name, so a path put in front of it does not matter. The
        // first match wins, which is the innermost script frame.
        if (match.hasMatch() && match.captured(3).endsWith(kScriptFileName)) {
            line = match.captured(1).toInt();
            column = match.captured(2).toInt();
            return true;
        }
    }
    static const QRegularExpression own(QStringLiteral("@file:%1:(\\d+)").arg(kScriptFileName));
    const QRegularExpressionMatch match = own.match(error.property(QStringLiteral("stack")).toString());
    if (!match.hasMatch())
        return false;
    line = match.captured(1).toInt();
    column = -1;
    return true;
}

// A script value as a value of the host's members.
CVBValue FromScript(const QJSValue& value)
{
    if (value.isUndefined())
        return {};
    if (value.isNull())
        return CVBValue::MakeNull();
    if (value.isBool())
        return CVBValue::FromBool(value.toBool());
    // Integers arrive as doubles too, since a script number has no separate integer type.
    if (value.isNumber())
        return CVBValue::FromDouble(value.toNumber());
    if (value.isQObject())
        return CVBValue::FromObject(value.toQObject());
    return CVBValue::FromQVariant(value.toVariant());
}

} // namespace

void CJScriptBridge::report(const QJSValue& error, int scriptlet)
{
    m_backend->ReportHandlerError(error, scriptlet);
}

// A name declared both as a method and as a property counts as a method, so the proxy hands out a
// function for it.
int CJScriptBridge::kind(int object, const QString& name)
{
    const QObject* target = m_backend->ObjectAt(object);
    if (CVBInterpreter::DeclaresMethod(target, name))
        return 1;
    return CVBInterpreter::DeclaresProperty(target, name) ? 2 : 0;
}

QJSValue CJScriptBridge::read(int object, const QString& name)
{
    // The undefined argument is not an array, so call() counts no arguments and invokes the member
    // with an empty list, which reads the property.
    return call(object, name, QJSValue());
}

void CJScriptBridge::write(int object, const QString& name, const QJSValue& value)
{
    // Polls before the object is looked up: the site may close the engine in the poll, which
    // empties the object list, and ObjectAt then answers null instead of a stale object.
    m_backend->Poll();
    try {
        CVBInterpreter::SetMember(m_backend->ObjectAt(object), name, FromScript(value));
    } catch (const CVBError& error) {
        // The C++ exception stops here and becomes a script exception, which the script can catch;
        // it must not unwind through the engine's own frames.
        m_backend->Engine()->throwError(error.description);
    }
}

QJSValue CJScriptBridge::call(int object, const QString& name, const QJSValue& args)
{
    m_backend->Poll();
    std::vector<CVBValue> values;
    const int count = args.isArray() ? args.property(QStringLiteral("length")).toInt() : 0;
    try {
        for (int i = 0; i < count; ++i)
            values.push_back(FromScript(args.property(quint32(i))));
        const CVBValue result = CVBInterpreter::InvokeMember(m_backend->ObjectAt(object), name, values);
        // Empty becomes undefined, while Null and Nothing both become null. The types not listed
        // are passed on as doubles.
        switch (result.GetType()) {
        case CVBValue::Empty:
            return QJSValue(QJSValue::UndefinedValue);
        case CVBValue::Null:
        case CVBValue::Nothing:
            return QJSValue(QJSValue::NullValue);
        case CVBValue::Object:
            // Objects that members return get a proxy as well; a raw QObject here would show the
            // script everything Qt exposes on it.
            return m_backend->Wrap(result.ToObject());
        case CVBValue::Boolean:
            return QJSValue(result.ToBool());
        case CVBValue::String:
            return QJSValue(result.ToString());
        default:
            return QJSValue(result.ToDouble());
        }
    } catch (const CVBError& error) {
        m_backend->Engine()->throwError(error.description);
    } catch (const std::bad_alloc&) {
        m_backend->Engine()->throwError(VBErrorDescription(7));
    }
    return {};
}

QJSValue CJScriptBridge::wrap(const QJSValue& value)
{
    return value.isQObject() ? m_backend->Wrap(value.toQObject()) : value;
}

CJScriptBackend::CJScriptBackend() = default;

CJScriptBackend::~CJScriptBackend()
{
    // Cleared first so that the state change made by Close below does not call back into a site
    // that may be going away.
    m_site = nullptr; // nobody to tell any more
    if (m_state != SCRIPTSTATE_CLOSED && m_state != SCRIPTSTATE_UNINITIALIZED)
        Close();
    if (m_running == 0)
        ReleaseEngine();
}

HRESULT CJScriptBackend::SetScriptSite(IScriptSite* site)
{
    // A second site is refused while one is set; null detaches the current one.
    if (site && m_site)
        return E_UNEXPECTED;
    m_site = site;
    return S_OK;
}

HRESULT CJScriptBackend::InitNew()
{
    // Works once per object: Close leaves the state at CLOSED, which never passes this test again.
    if (!m_site || m_state != SCRIPTSTATE_UNINITIALIZED)
        return E_UNEXPECTED;
    m_engine = std::make_unique<QJSEngine>();
    m_bridge = std::make_unique<CJScriptBridge>(this);
    // The unique_ptr owns the bridge. Without this the engine would take ownership of a parentless
    // QObject and its garbage collector could delete it.
    QJSEngine::setObjectOwnership(m_bridge.get(), QJSEngine::CppOwnership);
    // Calling the outer function binds the bridge in a closure and leaves the function that maps
    // an object number to its proxy. The bridge does not become a global that scripts could name.
    m_makeWrapper = m_engine->evaluate(QString::fromLatin1(kObjectWrapper)).call({m_engine->newQObject(m_bridge.get())});
    m_stackProbe = m_engine->evaluate(QStringLiteral("(function() { return new Error().stack; })"));
    m_sincePoll.start();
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
    // The site may succeed without giving an object. The item is still recorded, and when visible
    // it reads as null in scripts.
    if (object) {
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        m_signalSources.insert(name, m_engine->newQObject(object));
    }
    m_items.insert(name, object);
    // An item without this flag gets no global name, but AddScriptlet can still attach handlers to
    // it through m_items and m_signalSources.
    if (flags & SCRIPTITEM_ISVISIBLE)
        m_engine->globalObject().setProperty(name, object ? Wrap(object) : QJSValue(QJSValue::NullValue));
    return S_OK;
}

HRESULT CJScriptBackend::ParseScriptText(const QString& code, ScriptContext sourceContext, ULONG startLine)
{
    if (!m_engine || m_state == SCRIPTSTATE_CLOSED)
        return E_UNEXPECTED;
    PendingCode pending{code, sourceContext, startLine};
    // Before the engine is started the code is only queued, so S_OK says nothing about its syntax;
    // errors reach the site when SetScriptState runs it.
    if (!IsRunning()) {
        m_pending.push_back(std::move(pending));
        return S_OK;
    }
    return RunCode(pending);
}

HRESULT CJScriptBackend::RunCode(const PendingCode& code)
{
    QStringList stack;
    // Only the outermost run resets the line; a nested run keeps what the run around it has
    // recorded.
    if (m_running == 0)
        m_pollLine = 0;
    ++m_running;
    const QJSValue result = m_engine->evaluate(code.code, kScriptFileName, int(code.startLine), &stack);
    --m_running;
    // Both flags are read before FinishRun, which clears them when this was the outermost run.
    const bool interrupted = m_interruptRequested.load();
    const bool closed = m_closePending;
    FinishRun();
    if (!result.isError() || closed)
        return closed ? SCRIPT_E_REPORTED : S_OK;
    // The line comes from the last poll. If the run never polled it is 0, which lies before a
    // start line of 1, so the source text stays empty.
    if (interrupted)
        ReportText(VBErrorDescription(18), code.context, m_pollLine, LineOfCode(code.code, code.startLine, m_pollLine));
    else
        ReportError(result, stack, code.code, code.context, code.startLine);
    return SCRIPT_E_REPORTED;
}

void CJScriptBackend::FinishRun()
{
    // A nested run leaves the interrupt and the pending close in place, so that they also end the
    // run around it.
    if (m_running > 0)
        return;
    if (m_closePending) {
        m_closePending = false;
        ReleaseEngine();
    } else if (m_engine) {
        m_engine->setInterrupted(false);
    }
    m_interruptRequested = false;
}

QObject* CJScriptBackend::ObjectAt(int number) const
{
    return number >= 0 && size_t(number) < m_objects.size() ? m_objects[size_t(number)].data() : nullptr;
}

QJSValue CJScriptBackend::Wrap(QObject* object)
{
    if (!object || !m_engine)
        return QJSValue(QJSValue::NullValue);
    // Gives the same object the same proxy each time, so scripts can compare with ===. An entry
    // whose object was deleted holds null and cannot match, so a new object at the same address
    // gets its own number.
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i] == object)
            return m_wrappers[i];
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    m_objects.emplace_back(object);
    // The proxy keeps this index for its whole life, so entries must not be removed or reordered
    // while scripts can hold proxies.
    m_wrappers.push_back(m_makeWrapper.call({int(m_objects.size() - 1)}));
    return m_wrappers.back();
}

void CJScriptBackend::Poll()
{
    // The run counter is 0 in a handler fired outside RunCode, so the site is not asked there.
    // m_polling keeps host calls made from within QueryContinue from polling again.
    if (!m_site || m_polling || m_running == 0 || m_sincePoll.elapsed() < kPollIntervalMs)
        return;
    m_polling = true;
    // Where the script stands: the line an interrupt in this poll names.
    static const QRegularExpression scriptLine(QStringLiteral("@file:%1:(\\d+)").arg(kScriptFileName));
    // Called from inside a host call, the probe sees the script's frames below it;
    // "@file:script:12" sets the line to 12. This comes before QueryContinue because an interrupt
    // raised there is reported at that line.
    const QRegularExpressionMatch match = scriptLine.match(m_stackProbe.call().toString());
    if (match.hasMatch())
        m_pollLine = match.captured(1).toUInt();
    const HRESULT hr = m_site ? m_site->QueryContinue() : S_OK;
    m_polling = false;
    // Restarted after the answer, so time spent in QueryContinue does not count towards the next
    // interval.
    m_sincePoll.restart();
    if (hr == S_FALSE)
        Interrupt();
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
    // An unknown item and a deleted object both give null. ResolveEventSignal then fails, but has
    // already filled in the signal name that the message uses.
    const QObject* object = m_items.value(itemName);
    if (!ResolveEventSignal(object, eventName, false, scriptlet.signalName, params)) {
        ReportText(QStringLiteral("Event '%1' of '%2' not found").arg(scriptlet.signalName, itemName), sourceContext,
                   startLine);
        return SCRIPT_E_REPORTED;
    }

    // The handler reports its errors under this index, so it must equal the position that
    // push_back gives the scriptlet below. A failed scriptlet returns before that and uses up no
    // number.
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
    // Evaluating the source only creates the function; the body does not run yet, so an error here
    // is normally one of syntax.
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
    QJSValue signal = m_signalSources.value(scriptlet.itemName).property(scriptlet.signalName);
    // Does what signal.connect(handler) does in script; the signal must be passed as the this
    // value. On failure connected stays false, so the next change to CONNECTED tries again.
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
    QJSValue signal = m_signalSources.value(scriptlet.itemName).property(scriptlet.signalName);
    // Must pass the same function value that was connected, which is why the scriptlet keeps its
    // handler.
    signal.property(QStringLiteral("disconnect")).callWithInstance(signal, {scriptlet.handler});
}

HRESULT CJScriptBackend::SetScriptState(tagSCRIPTSTATE state)
{
    if (!m_engine || m_state == SCRIPTSTATE_CLOSED)
        return E_UNEXPECTED;
    switch (state) {
    case SCRIPTSTATE_STARTED:
    case SCRIPTSTATE_CONNECTED: {
        // Set before the queue runs, so that ParseScriptText called from within that code finds
        // the engine running and does not queue.
        ChangeState(state);
        // Code queued before the engine ran, in the order it came; code
        // that a run adds runs at once.
        std::vector<PendingCode> pending;
        // The loop works on a local list, so a Close or a new SetScriptState during a run cannot
        // change it underneath.
        pending.swap(m_pending);
        for (const PendingCode& code : pending) {
            if (!m_engine)
                break; // an error handler closed the engine
            // The result is not looked at: one failing piece has been reported to the site, and
            // the next one still runs.
            RunCode(code);
        }
        // Checked again because the code just run may have closed the engine or changed its state.
        // Connecting comes last, so handlers find the functions and variables that the queued code
        // defines.
        if (m_engine && m_state == SCRIPTSTATE_CONNECTED)
            for (Scriptlet& scriptlet : m_scriptlets)
                ConnectScriptlet(scriptlet);
        return S_OK;
    }
    case SCRIPTSTATE_DISCONNECTED:
    case SCRIPTSTATE_INITIALIZED:
        // The scriptlets and the engine stay, so a later change to CONNECTED connects the same
        // handlers again.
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
        // Disconnecting needs the signal sources and the items, so it comes before either is
        // cleared.
        for (Scriptlet& scriptlet : m_scriptlets)
            DisconnectScriptlet(scriptlet);
        m_pending.clear();
    }
    if (m_running > 0) {
        // Never under running code: the run stops at once, and the engine
        // goes when it has returned.
        m_closePending = true;
        m_engine->setInterrupted(true);
    } else {
        ReleaseEngine();
    }
    m_items.clear();
    m_objects.clear();
    // The site is dropped only after this call, so it still hears of the CLOSED state.
    ChangeState(SCRIPTSTATE_CLOSED);
    m_site = nullptr;
    return S_OK;
}

void CJScriptBackend::ReleaseEngine()
{
    // Every QJSValue goes before the engine it belongs to. The bridge goes after the engine, which
    // still holds wrappers around it.
    m_scriptlets.clear();
    m_signalSources.clear();
    m_wrappers.clear();
    m_makeWrapper = QJSValue();
    m_stackProbe = QJSValue();
    if (m_engine)
        m_engine->collectGarbage();
    m_engine.reset();
    m_bridge.reset();
}

void CJScriptBackend::Interrupt()
{
    // QJSEngine takes the request from any thread.
    if (QJSEngine* engine = m_engine.get()) {
        // Set before the engine is stopped, so that RunCode finds the flag when the evaluation
        // returns and reports an interrupt, not an ordinary error.
        m_interruptRequested = true;
        engine->setInterrupted(true);
    }
}

void CJScriptBackend::ChangeState(tagSCRIPTSTATE state)
{
    // Stored before the site is told, so GetScriptState called from OnStateChange gives the new
    // state.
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
                                  ScriptContext context, ULONG startLine, const QString& description)
{
    if (!m_site)
        return;
    ScriptErrorInfo info;
    info.sourceContext = context;
    // A fallback: ScriptPosition overwrites it when it finds a frame of the script and leaves it
    // alone otherwise.
    int line = error.property(QStringLiteral("lineNumber")).toInt();
    int column = -1;
    ScriptPosition(stack, error, line, column);
    info.sourceLine = ULONG(qMax(line, 0));
    // Turns the 1-based column into a 0-based one: column 5 becomes 4, and an unknown column
    // becomes 0.
    info.charPos = column > 0 ? column - 1 : 0;
    info.description = description.isEmpty() ? error.toString() : description;
    info.sourceText = LineOfCode(code, startLine, info.sourceLine);
    m_site->OnScriptError(info);
}

void CJScriptBackend::ReportText(const QString& description, ScriptContext context, ULONG line,
                                 const QString& sourceText)
{
    if (!m_site)
        return;
    ScriptErrorInfo info;
    info.sourceContext = context;
    info.sourceLine = line;
    info.description = description;
    info.sourceText = sourceText;
    m_site->OnScriptError(info);
}
