/*
 * Puts the VBScript interpreter behind the calls a host makes on IScriptBackend. Text given before
 * the start is checked and queued; SetScriptState runs the queue, then connects the event
 * handlers. A signal goes from the item to the sink, whose method index picks the handler, and on
 * to a Sub in the interpreter. The calls need an order: SetScriptSite, InitNew, the named items,
 * then the scriptlets that name them. Running code and site callbacks may call back into this
 * class, even Close, so state is tested again after them and the interpreter is freed by Close or
 * FinishRun when nothing runs in it.
 */
#include "script/VBScriptBackend.h"

#include <QMetaMethod>

#include <new>

namespace {

// A namespace-scope object: its constructor hands over the class id and the factory during static
// initialization.
const CScriptBackendRegistrar g_vbscriptRegistrar(CContCLSID(kVBScriptClsid),
                                                  [] { return std::make_unique<CVBScriptBackend>(); });

} // namespace

// QObject::qt_metacall takes the ids of QObject's own methods and returns what is left after
// subtracting their count, so the rest is the handler's index. With N methods in QObject, the
// handler at index 2 is connected as N + 2 and arrives here as 2. Returning -1 tells Qt the call
// was handled.
int CVBEventSink::qt_metacall(QMetaObject::Call call, int id, void** args)
{
    id = QObject::qt_metacall(call, id, args);
    if (id < 0 || call != QMetaObject::InvokeMetaMethod)
        return id;
    m_backend->FireHandler(id, args);
    return -1;
}

CVBScriptBackend::CVBScriptBackend() = default;

CVBScriptBackend::~CVBScriptBackend()
{
    // Cleared first, so that Close changes the state without calling a site that may be going away
    // too.
    m_site = nullptr;
    if (m_state != SCRIPTSTATE_CLOSED && m_state != SCRIPTSTATE_UNINITIALIZED)
        Close();
}

HRESULT CVBScriptBackend::SetScriptSite(IScriptSite* site)
{
    // A second site is refused until the first is removed with null.
    if (site && m_site)
        return E_UNEXPECTED;
    m_site = site;
    return S_OK;
}

HRESULT CVBScriptBackend::InitNew()
{
    // Works once: no path leads back to the uninitialized state, not even Close.
    if (!m_site || m_state != SCRIPTSTATE_UNINITIALIZED)
        return E_UNEXPECTED;
    CVBInterpreter::Hooks hooks;
    // The items are QPointers, so an object destroyed by the host is found as null, not as a
    // dangling pointer.
    hooks.findItem = [this](const QString& name) -> QObject* { return m_items.value(name.toLower()).data(); };
    hooks.createObject = [](const QString& progId) { return CreateScriptObject(progId); };
    // Without a site the answer is to go on; a run closed from inside stops all the same, through
    // the interrupt flag that Close sets.
    hooks.poll = [this] { return !m_site || m_site->QueryContinue() == S_OK; };
    m_interpreter = std::make_unique<CVBInterpreter>(std::move(hooks));
    m_sink = std::make_unique<CVBEventSink>(this);
    ChangeState(SCRIPTSTATE_INITIALIZED);
    return S_OK;
}

HRESULT CVBScriptBackend::AddNamedItem(const QString& name, DWORD flags)
{
    if (!m_interpreter || !m_site)
        return E_UNEXPECTED;
    if (name.isEmpty())
        return E_INVALIDARG;
    QObject* object = nullptr;
    const HRESULT hr = m_site->GetItemInfo(name, SCRIPTINFO_IUNKNOWN, &object, nullptr);
    if (FAILED(hr))
        return hr;
    Q_UNUSED(flags);
    // The key is lower-case, so adding "Doc" after "doc" replaces the object.
    m_items.insert(name.toLower(), object);
    return S_OK;
}

HRESULT CVBScriptBackend::ParseScriptText(const QString& code, ScriptContext sourceContext, ULONG startLine)
{
    if (!m_interpreter || m_state == SCRIPTSTATE_CLOSED)
        return E_UNEXPECTED;
    PendingCode pending{code, sourceContext, startLine};
    // Before the start this parse is only a check and its tree is dropped; RunCode parses the
    // queued text again. Error lines count from 0: with a start line of 10, an error on the third
    // line is reported at 10 + 2 = 12.
    if (!IsRunning()) {
        // Syntax errors show at once; the code runs when the engine starts.
        try {
            ParseVBScript(code);
        } catch (const CVBSyntaxError& error) {
            Report(sourceContext, startLine + ULONG(error.line), error.column, error.description,
                   code.split(QLatin1Char('\n')).value(error.line).remove(QLatin1Char('\r')));
            return SCRIPT_E_REPORTED;
        }
        m_pending.push_back(std::move(pending));
        return S_OK;
    }
    return RunCode(pending);
}

HRESULT CVBScriptBackend::RunCode(const PendingCode& code)
{
    std::unique_ptr<VBChunk> chunk;
    try {
        chunk = ParseVBScript(code.code);
    } catch (const CVBSyntaxError& error) {
        Report(code.context, code.startLine + ULONG(error.line), error.column, error.description,
               code.code.split(QLatin1Char('\n')).value(error.line).remove(QLatin1Char('\r')));
        return SCRIPT_E_REPORTED;
    }
    // Set before Run takes the chunk, since errors thrown by the run are placed through these two
    // fields.
    chunk->context = code.context;
    chunk->startLine = code.startLine;
    // In each handler the report comes before FinishRun: the error points to a chunk that the
    // interpreter owns, and FinishRun may free the interpreter.
    try {
        m_interpreter->Run(std::move(chunk));
    } catch (const CVBRunError& error) {
        ReportRunError(error);
        FinishRun();
        return SCRIPT_E_REPORTED;
    } catch (const CVBInterrupted& where) {
        ReportInterrupt(where);
        FinishRun();
        return SCRIPT_E_REPORTED;
    } catch (const std::bad_alloc&) {
        // Out of memory outside any statement (statements report their own).
        Report(code.context, code.startLine, 0, VBErrorDescription(7), {});
        FinishRun();
        return SCRIPT_E_REPORTED;
    }
    FinishRun();
    return S_OK;
}

HRESULT CVBScriptBackend::AddScriptlet(const QString& defaultName, const QString& code, const QString& itemName,
                                       const QString& eventName, ScriptContext sourceContext, ULONG startLine)
{
    if (!m_interpreter)
        return E_UNEXPECTED;
    Q_UNUSED(defaultName);
    Handler handler;
    handler.itemName = itemName;
    handler.context = sourceContext;
    handler.startLine = startLine;
    QString params;
    QObject* object = m_items.value(itemName.toLower());
    if (!ResolveEventSignal(object, eventName, true, handler.signalName, params, &handler.signalIndex)) {
        Report(sourceContext, startLine, 0,
               QStringLiteral("Event '%1' of '%2' not found").arg(handler.signalName, itemName), {});
        return SCRIPT_E_REPORTED;
    }
    // The parameter types are kept because a signal delivers bare pointers; FireHandler needs the
    // types to read them.
    const QMetaMethod signal = object->metaObject()->method(handler.signalIndex);
    for (int i = 0; i < signal.parameterCount(); ++i)
        handler.types << signal.parameterMetaType(i);
    // The number is the index the handler is about to get in m_handlers, which keeps the names
    // apart.
    handler.procedureName = QStringLiteral("EventHandler%1_").arg(m_handlers.size());
    // The header stands on the line before the code, so the code keeps its
    // line numbers and positions.
    const QString source =
        QStringLiteral("Sub %1(%2)\n%3\nEnd Sub").arg(handler.procedureName, params, code);
    try {
        auto chunk = ParseVBScript(source);
        chunk->context = sourceContext;
        chunk->startLine = startLine - 1;
        m_interpreter->Run(std::move(chunk));
    } catch (const CVBSyntaxError& error) {
        Report(sourceContext, startLine - 1 + ULONG(error.line), error.column, error.description,
               source.split(QLatin1Char('\n')).value(error.line));
        return SCRIPT_E_REPORTED;
    } catch (const CVBRunError& error) {
        ReportRunError(error);
        return SCRIPT_E_REPORTED;
    } catch (const CVBInterrupted&) {
    }
    m_handlers.push_back(std::move(handler));
    if (m_state == SCRIPTSTATE_CONNECTED)
        Connect(m_handlers.size() - 1);
    return S_OK;
}

void CVBScriptBackend::Connect(size_t index)
{
    Handler& handler = m_handlers[index];
    // Makes a repeated change to the connected state harmless: a handler connected twice would run
    // twice for one signal.
    if (handler.connection)
        return;
    QObject* object = m_items.value(handler.itemName.toLower());
    if (!object)
        return;
    handler.connection = QMetaObject::connect(object, handler.signalIndex, m_sink.get(),
                                              QObject::staticMetaObject.methodCount() + int(index));
}

void CVBScriptBackend::Disconnect(Handler& handler)
{
    if (handler.connection)
        QObject::disconnect(handler.connection);
    // Connect takes an empty handle to mean not connected; the handler itself stays and can be
    // connected again.
    handler.connection = {};
}

void CVBScriptBackend::FireHandler(int index, void** args)
{
    if (!m_interpreter || index < 0 || size_t(index) >= m_handlers.size())
        return;
    // A copy, because the code it calls may add scriptlets and so move the vector's elements, or
    // the site may close the engine while an error is reported.
    const Handler handler = m_handlers[size_t(index)];
    std::vector<CVBValue> values;
    for (qsizetype i = 0; i < handler.types.size(); ++i) {
        // args[0] is the place for the return value, so parameter i is at i + 1.
        const QVariant v(handler.types.at(i), args[i + 1]);
        try {
            values.push_back(CVBValue::FromQVariant(v));
        } catch (const CVBError&) {
            // A value the language can't hold becomes Empty, which keeps the later arguments in
            // their positions.
            values.emplace_back();
        }
    }
    try {
        m_interpreter->CallProcedure(handler.procedureName, values);
    } catch (const CVBRunError& error) {
        ReportRunError(error);
    } catch (const CVBError& error) {
        Report(handler.context, handler.startLine, 0, error.description, {});
    } catch (const CVBInterrupted& where) {
        // Inside a run the run itself stops and reports where.
        if (!m_interpreter->IsRunning())
            ReportInterrupt(where);
    }
    // When the signal came during another run this does nothing, so an interrupt stays set and
    // stops the outer run as well.
    FinishRun();
}

HRESULT CVBScriptBackend::SetScriptState(tagSCRIPTSTATE state)
{
    if (!m_interpreter || m_state == SCRIPTSTATE_CLOSED)
        return E_UNEXPECTED;
    switch (state) {
    case SCRIPTSTATE_STARTED:
    case SCRIPTSTATE_CONNECTED: {
        // The state changes before the queue runs, so text that a running script adds is run at
        // once and not queued.
        ChangeState(state);
        std::vector<PendingCode> pending;
        // The queue is moved out first, because the code being run can change m_pending through
        // this class while the loop walks it.
        pending.swap(m_pending);
        for (const PendingCode& code : pending) {
            if (!m_interpreter || m_state == SCRIPTSTATE_CLOSED)
                break; // an error handler closed the engine
            RunCode(code);
        }
        // Handlers are connected after the queued text, so they don't fire for signals sent while
        // it runs. The state is tested again because that text may have changed it.
        if (m_interpreter && m_state == SCRIPTSTATE_CONNECTED)
            for (size_t i = 0; i < m_handlers.size(); ++i)
                Connect(i);
        return S_OK;
    }
    case SCRIPTSTATE_DISCONNECTED:
    case SCRIPTSTATE_INITIALIZED:
        for (Handler& handler : m_handlers)
            Disconnect(handler);
        ChangeState(state);
        return S_OK;
    case SCRIPTSTATE_CLOSED:
        return Close();
    default:
        return E_INVALIDARG;
    }
}

HRESULT CVBScriptBackend::GetScriptState(tagSCRIPTSTATE& state) const
{
    state = m_state;
    return S_OK;
}

HRESULT CVBScriptBackend::Close()
{
    if (m_state == SCRIPTSTATE_CLOSED)
        return S_OK;
    for (Handler& handler : m_handlers)
        Disconnect(handler);
    // The run's frames still use the interpreter and the signal may have come through the sink, so
    // both outlive this call; FinishRun frees them.
    if (m_interpreter && m_interpreter->IsRunning()) {
        // Never under running code: the run stops at its next statement and
        // the interpreter goes when it has returned.
        m_interpreter->Interrupt();
        m_closePending = true;
        m_items.clear();
        ChangeState(SCRIPTSTATE_CLOSED);
        m_site = nullptr;
        return S_OK;
    }
    m_handlers.clear();
    m_pending.clear();
    // Objects the scripts created go with the interpreter.
    m_interpreter.reset();
    m_sink.reset();
    m_items.clear();
    // The site is told of the closed state before it is dropped. A Close called from that
    // notification finds the state already set and returns at once.
    ChangeState(SCRIPTSTATE_CLOSED);
    m_site = nullptr;
    return S_OK;
}

void CVBScriptBackend::FinishRun()
{
    // Acts for the outermost run alone; a nested one leaves the pending close and the interrupt to
    // it.
    if (!m_interpreter || m_interpreter->IsRunning())
        return;
    if (m_closePending) {
        m_closePending = false;
        m_handlers.clear();
        m_pending.clear();
        m_interpreter.reset();
        m_sink.reset();
        return;
    }
    m_interpreter->ClearInterrupt();
}

void CVBScriptBackend::Interrupt()
{
    if (m_interpreter)
        m_interpreter->Interrupt();
}

void CVBScriptBackend::ChangeState(tagSCRIPTSTATE state)
{
    // Stored before the site is told, so a callback that asks for the state gets the new one.
    m_state = state;
    if (m_site)
        m_site->OnStateChange(state);
}

void CVBScriptBackend::ReportInterrupt(const CVBInterrupted& where)
{
    ReportRunError(CVBRunError{where.chunk, where.line, where.column, 18, VBErrorDescription(18)});
}

void CVBScriptBackend::ReportRunError(const CVBRunError& error)
{
    const VBChunk* chunk = error.chunk;
    if (!chunk) {
        Report(0, 0, 0, error.description, {});
        return;
    }
    Report(chunk->context, chunk->startLine + ULONG(error.line), error.column, error.description,
           chunk->lines.value(error.line));
}

void CVBScriptBackend::Report(ScriptContext context, ULONG line, LONG column, const QString& description,
                              const QString& text)
{
    // After Close the site is null, which is what keeps the run it stopped from being reported.
    if (!m_site)
        return;
    ScriptErrorInfo info;
    info.sourceContext = context;
    info.sourceLine = line;
    info.charPos = column;
    info.description = description;
    info.sourceText = text;
    m_site->OnScriptError(info);
}
