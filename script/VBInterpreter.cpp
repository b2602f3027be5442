/*
 * Runs parsed VBScript by walking its statement and expression trees, and reaches the host's
 * objects through Qt's meta-object system. Run registers a chunk's procedures and executes its
 * global code; ExecBlock, ExecStmt and ExecStmtBody carry control through the statements, Eval and
 * its helpers produce the values, and CallUser starts a new Frame for each procedure call.
 * Variables are shared cells, so a ByRef argument and the caller's variable are one and the same.
 * Errors start without a position, and ExecStmt either records them and goes on or rethrows them
 * with the place of the statement. Names are looked up in lower case throughout.
 */
#include "script/VBInterpreter.h"

#include "script/VBBuiltins.h"

#include <QMetaMethod>
#include <QMetaProperty>

#include <cmath>
#include <exception>
#include <new>

void CVBErrObject::Raise(int number)
{
    // The fields are filled first because ThrowVBError does not return.
    m_number = number;
    m_description = VBErrorDescription(number);
    ThrowVBError(number, m_description);
}

// The state of one running procedure, or of a chunk's global code. It lives on the C++ stack for
// as long as that code runs; only cells that something else also holds outlive it.
struct CVBInterpreter::Frame {
    // Also selects the scope: when null, new variables go to m_globals and locals stays unused.
    const VBProcedure* procedure = nullptr; // null: global code
    const VBChunk* chunk = nullptr;
    Scope locals;
    // Belongs to this frame alone: a called procedure starts with false, and its On Error
    // statements leave the caller's setting as it was.
    bool resumeNext = false;
};

namespace {

// A run error at an expression or statement position.
[[noreturn]] void RaiseAt(const VBChunk* chunk, int line, int column, long number, const QString& description)
{
    throw CVBRunError{chunk, line, column, number, description.isEmpty() ? VBErrorDescription(number) : description};
}

bool SameName(const char* a, const QString& b)
{
    return b.compare(QLatin1String(a), Qt::CaseInsensitive) == 0;
}

// The host's type for one argument; throws Type mismatch when it does not
// convert.
QVariant ToParameter(const CVBValue& value, QMetaType type)
{
    // Must come before the general cases: a QVariant parameter takes the value as it is, with no
    // conversion to a narrower type.
    if (type.id() == QMetaType::QVariant)
        return CVBInterpreter::DefaultValue(value).ToQVariant();
    // Object parameters get the object itself, not its default value. A null object skips the
    // class check and arrives as a null pointer.
    if (type.flags() & QMetaType::PointerToQObject) {
        QObject* object = value.ToObject();
        // The pointer is stored below without a cast to the parameter's class, so an object of
        // another class has to be refused here.
        if (object && type.metaObject() && !object->metaObject()->inherits(type.metaObject()))
            ThrowVBError(13);
        // Made with the exact pointer type and then filled in place, so that the variant's storage
        // is what the method expects to read.
        QVariant v(type);
        *reinterpret_cast<QObject**>(v.data()) = object;
        return v;
    }
    const CVBValue plain = CVBInterpreter::DefaultValue(value);
    switch (type.id()) {
    case QMetaType::QString:
        return plain.ToString();
    case QMetaType::Bool:
        return plain.ToBool();
    case QMetaType::Double:
    case QMetaType::Float: {
        QVariant v(plain.ToDouble());
        v.convert(type);
        return v;
    }
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::UChar: {
        // Integers go through 64 bits and are compared after the conversion, so a value that does
        // not fit is an error and not silently cut. 70000 for a short would become 4464 (70000 -
        // 65536), which differs from n and raises error 6; so does -1 for an unsigned int.
        const qint64 n = plain.ToLong();
        QVariant v(n);
        if (!v.convert(type) || v.toLongLong() != n)
            ThrowVBError(6);
        return v;
    }
    default: {
        QVariant v = plain.ToQVariant();
        if (!v.convert(type))
            ThrowVBError(13);
        return v;
    }
    }
}

// The most derived of Qt's own classes the object's class derives from
// (QObject at least): what it declares is Qt's, not the host's.
const QMetaObject* QtBase(const QMetaObject* meta)
{
    // Walks from the object's own class towards QObject and stops at the first name made of Q and
    // a capital letter. A host class must therefore not be named that way, or its members would be
    // taken for Qt's and hidden from scripts.
    for (const QMetaObject* m = meta; m; m = m->superClass()) {
        const char* name = m->className();
        if (name[0] == 'Q' && name[1] >= 'A' && name[1] <= 'Z')
            return m;
    }
    return &QObject::staticMetaObject;
}

// Properties the host's own classes declare.
int FindProperty(const QMetaObject* meta, const QString& name)
{
    // Qt numbers properties through the whole inheritance chain, base classes first, so starting
    // at the Qt base's count skips all it declares. For a class directly on QObject, which has the
    // one property objectName, the search starts at index 1.
    for (int i = QtBase(meta)->propertyCount(); i < meta->propertyCount(); ++i)
        if (SameName(meta->property(i).name(), name))
            return i;
    return -1;
}

// The host's own public Q_INVOKABLEs of that name: the one taking the
// argument count, else -1; nameFound tells whether any has the name. Slots,
// signals and everything Qt's classes declare stay out of a macro's reach.
int FindMethod(const QMetaObject* meta, const QString& name, int argc, bool& nameFound)
{
    nameFound = false;
    const QByteArray wanted = name.toLatin1();
    const int first = QtBase(meta)->methodCount();
    // Runs backwards so that a method of a derived class is found before one of the same name and
    // argument count in its base.
    for (int i = meta->methodCount() - 1; i >= first; --i) {
        const QMetaMethod m = meta->method(i);
        if (m.access() != QMetaMethod::Public || m.methodType() != QMetaMethod::Method)
            continue;
        if (m.name().compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        nameFound = true;
        // moc lists a method with default arguments once for each shorter form too, so a call that
        // leaves those arguments out also finds its match here.
        if (m.parameterCount() == argc)
            return i;
    }
    return -1;
}

// The member used when an object stands where a value is needed, or is called with arguments
// directly. A host class names it with Q_CLASSINFO("DefaultMember", ...), which derived classes
// inherit; without that it is "Value".
QString DefaultMemberName(const QObject* object)
{
    const QMetaObject* meta = object->metaObject();
    const int info = meta->indexOfClassInfo("DefaultMember");
    if (info >= 0)
        return QString::fromLatin1(meta->classInfo(info).value());
    return QStringLiteral("Value");
}

// Calls one host method, with each argument converted to its parameter's type. The caller must
// have matched the argument count, as FindMethod does, since parameterMetaType is asked for each
// argument's index.
CVBValue Invoke(QObject* object, const QMetaMethod& method, const std::vector<CVBValue>& args)
{
    std::vector<QVariant> values;
    values.reserve(args.size());
    for (size_t i = 0; i < args.size(); ++i)
        values.push_back(ToParameter(args[i], method.parameterMetaType(int(i))));
    // The arguments name their types by pointer, and invoke reads the names
    // only during the call: they live here until it returns.
    std::vector<QByteArray> typeNames;
    typeNames.reserve(values.size());
    // QMetaMethod::invoke takes up to ten arguments; entries left empty here mark the end of the
    // list.
    QGenericArgument a[10];
    for (size_t i = 0; i < values.size() && i < 10; ++i) {
        const bool isVariant = method.parameterMetaType(int(i)).id() == QMetaType::QVariant;
        typeNames.push_back(method.parameterTypeName(int(i)));
        // A QVariant parameter needs the address of the variant itself; any other type needs the
        // address of the data inside it.
        a[i] = QGenericArgument(typeNames.back().constData(),
                                isVariant ? static_cast<const void*>(&values[i]) : values[i].constData());
    }
    const QMetaType returnType = method.returnMetaType();
    QVariant result;
    QVariant inner;
    QGenericReturnArgument ret;
    // A returned QVariant is received directly in inner. For other types result is built with the
    // return type first, because invoke writes into storage that must already exist. A void method
    // leaves ret empty and result invalid.
    if (returnType.id() == QMetaType::QVariant) {
        ret = QGenericReturnArgument("QVariant", &inner);
    } else if (returnType.isValid() && returnType.id() != QMetaType::Void) {
        result = QVariant(returnType);
        ret = QGenericReturnArgument(method.typeName(), result.data());
    }
    bool invoked = false;
    try {
        // DirectConnection runs the method at once in this thread, so the arguments and the return
        // storage on this stack stay valid for the whole call.
        invoked = method.invoke(object, Qt::DirectConnection, ret, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7],
                                a[8], a[9]);
    } catch (const std::exception& error) {
        // A host object refusing the call: a script error with its text.
        ThrowVBError(1004, QString::fromUtf8(error.what()));
    }
    if (!invoked)
        ThrowVBError(438);
    if (returnType.id() == QMetaType::QVariant)
        return CVBValue::FromQVariant(inner);
    return CVBValue::FromQVariant(result);
}

} // namespace

CVBInterpreter::CVBInterpreter(Hooks hooks) : m_hooks(std::move(hooks)), m_err(std::make_unique<CVBErrObject>())
{
    // CheckInterrupt reads the elapsed time, which has no meaning before the timer is started. The
    // first poll comes one interval after construction at the earliest.
    m_sincePoll.start();
}

CVBInterpreter::~CVBInterpreter()
{
    // Objects made by CreateObject belong to the interpreter and live until here, even when no
    // script variable refers to them any more. The QPointer turns null if the host has deleted an
    // object earlier, or if the same object was listed twice, and deleting null does nothing.
    for (QPointer<QObject>& object : m_created)
        delete object.data();
}

// Reads or calls a member by name. Methods with the right argument count win over properties; a
// property given arguments passes them on to the default member of the object it holds. So
// obj.Items(2) reads Items and then calls, say, Item(2) on the result.
CVBValue CVBInterpreter::InvokeMember(QObject* object, const QString& name, const std::vector<CVBValue>& args)
{
    if (!object)
        ThrowVBError(424);
    const QMetaObject* meta = object->metaObject();
    bool nameFound = false;
    const int method = FindMethod(meta, name, int(args.size()), nameFound);
    if (method >= 0)
        return Invoke(object, meta->method(method), args);
    const int property = FindProperty(meta, name);
    if (property >= 0) {
        const CVBValue value = CVBValue::FromQVariant(meta->property(property).read(object));
        if (args.empty())
            return value;
        if (value.GetType() == CVBValue::Object)
            return InvokeMember(value.ToObject(), DefaultMemberName(value.ToObject()), args);
        ThrowVBError(450);
    }
    // 450 when the name exists but takes another number of arguments, 438 when the object has no
    // such member.
    ThrowVBError(nameFound ? 450 : 438);
}

void CVBInterpreter::SetMember(QObject* object, const QString& name, const CVBValue& value)
{
    if (!object)
        ThrowVBError(424);
    const QMetaObject* meta = object->metaObject();
    const int property = FindProperty(meta, name);
    // Without a writable property the assignment falls back to an invokable method with the prefix
    // Set and one parameter: obj.Title = "x" then calls SetTitle("x"). Any result of that method
    // is dropped.
    if (property < 0 || !meta->property(property).isWritable()) {
        bool nameFound = false;
        const int method = FindMethod(meta, QStringLiteral("Set") + name, 1, nameFound);
        if (method < 0)
            ThrowVBError(438);
        Invoke(object, meta->method(method), {value});
        return;
    }
    const QMetaProperty p = meta->property(property);
    if (!p.write(object, ToParameter(value, p.metaType())))
        ThrowVBError(13);
}

bool CVBInterpreter::DeclaresMethod(const QObject* object, const QString& name)
{
    bool nameFound = false;
    if (object)
        FindMethod(object->metaObject(), name, -1, nameFound);
    return nameFound;
}

bool CVBInterpreter::DeclaresProperty(const QObject* object, const QString& name)
{
    return object && FindProperty(object->metaObject(), name) >= 0;
}

// Turns an object into the value of its default member and returns anything else unchanged. It
// takes one step only: if that member yields an object again, the object is the result.
CVBValue CVBInterpreter::DefaultValue(const CVBValue& value)
{
    if (value.GetType() != CVBValue::Object)
        return value;
    QObject* object = value.ToObject();
    return InvokeMember(object, DefaultMemberName(object), {});
}

void CVBInterpreter::Run(std::unique_ptr<VBChunk> chunk)
{
    VBChunk* c = chunk.get();
    // Chunks are kept because procedures and reported errors go on pointing into them after this
    // run has ended.
    m_chunks.push_back(std::move(chunk));
    // Option Explicit in one chunk stays on for all code run later, including procedures from
    // chunks without it.
    if (c->optionExplicit)
        m_globalExplicit = true;
    // All procedures are registered before the first statement runs, so code may call one that is
    // written further down. A later chunk's procedure replaces an earlier one of the same name.
    for (const auto& proc : c->procedures)
        m_procedures.insert(proc->name.toLower(), proc);
    Frame frame;
    frame.chunk = c;
    const Level level(*this);
    ExecBlock(c->statements, frame);
}

bool CVBInterpreter::HasProcedure(const QString& name) const
{
    return m_procedures.contains(name.toLower());
}

// The host's way in. False means only that there is no such procedure; a script failure leaves as
// an exception. Arguments are copied into new cells, so ByRef changes do not reach the host, and a
// function's result is dropped.
bool CVBInterpreter::CallProcedure(const QString& name, const std::vector<CVBValue>& args)
{
    const auto proc = m_procedures.value(name.toLower());
    if (!proc)
        return false;
    const Level level(*this);
    CallUser(*proc, CopiedCells(args));
    return true;
}

bool CVBInterpreter::OptionExplicit(const Frame& frame) const
{
    return m_globalExplicit || (frame.chunk && frame.chunk->optionExplicit);
}

CVBInterpreter::Flow CVBInterpreter::ExecBlock(const VBBlock& block, Frame& frame)
{
    for (const auto& stmt : block) {
        // An Exit stops this block and is handed upwards until the matching loop, or the end of
        // the procedure, takes it.
        const Flow flow = ExecStmt(*stmt, frame);
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

// Gives the host a chance to stop the script. It is called before each statement and after each
// loop round, and asks the hook only once per interval, as asking each time would slow the script
// down.
void CVBInterpreter::CheckInterrupt(const VBStmt& at)
{
    if (m_hooks.poll && !m_polling && m_sincePoll.elapsed() >= kPollIntervalMs) {
        m_polling = true;
        // Resets the state even when the hook throws. m_polling keeps script code started from
        // inside the hook from polling again, and restarting the timer afterwards leaves the
        // hook's own time out of the next interval.
        struct Leave {
            CVBInterpreter& self;
            ~Leave()
            {
                self.m_polling = false;
                self.m_sincePoll.restart();
            }
        } leave{*this};
        if (!m_hooks.poll())
            m_interrupted = true;
    }
    // Tested outside the interval check: once the hook has said stop, every later call throws at
    // once, since nothing here clears the flag.
    if (m_interrupted)
        throw CVBInterrupted{at.chunk, at.line, at.column};
}

// Counts nested entries into the engine. Only the outermost one notes the stack position, so
// script code started from within a host call is measured against the same base and shares one
// budget.
CVBInterpreter::Level::Level(CVBInterpreter& interpreter) : m_interpreter(interpreter)
{
    if (m_interpreter.m_depth++ == 0)
        m_interpreter.m_stackBase = StackPosition();
}

CVBInterpreter::Level::~Level()
{
    --m_interpreter.m_depth;
}

std::uintptr_t CVBInterpreter::StackPosition()
{
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
}

void CVBInterpreter::CheckStack() const
{
    // The stack grows downwards from where the outermost run began.
    const std::intptr_t used = std::intptr_t(m_stackBase) - std::intptr_t(StackPosition());
    if (used > kStackBudget)
        ThrowVBError(28);
}

// The place where errors get a position and where On Error Resume Next takes effect. The innermost
// failing statement turns an error into a CVBRunError with its own line; statements around it and
// calling procedures pass that on unchanged, until a frame with resumeNext swallows it and
// continues after its own current statement.
CVBInterpreter::Flow CVBInterpreter::ExecStmt(const VBStmt& stmt, Frame& frame)
{
    // Stands before the try, so that stopping the script here is not handled as an error of the
    // statement.
    CheckInterrupt(stmt);
    CVBError failed;
    try {
        CheckStack();
        return ExecStmtBody(stmt, frame);
    } catch (const CVBError& error) {
        // Copied out so that the error is recorded and rethrown below, after the handler is left,
        // on one path shared with running out of memory.
        failed = error;
    } catch (const std::bad_alloc&) {
        // Whatever the statement was building is gone again; the run ends
        // here like at any other runtime error.
        failed = CVBError{7, VBErrorDescription(7)};
    } catch (const CVBRunError& error) {
        // An error of a called procedure ends here when this one goes on.
        m_err->SetNumber(int(error.number));
        m_err->SetDescription(error.description);
        if (frame.resumeNext)
            return Flow::Normal;
        throw;
    }
    m_err->SetNumber(int(failed.number));
    m_err->SetDescription(failed.description);
    if (frame.resumeNext)
        return Flow::Normal;
    RaiseAt(stmt.chunk, stmt.line, stmt.column, failed.number, failed.description);
}

CVBInterpreter::Flow CVBInterpreter::ExecStmtBody(const VBStmt& stmt, Frame& frame)
{
    switch (stmt.kind) {
    case VBStmt::Dim:
        for (const QString& name : stmt.names) {
            const QString key = name.toLower();
            Scope& scope = frame.procedure ? frame.locals : m_globals;
            // A global that exists keeps its value, so a later chunk that declares the same name
            // does not wipe it.
            if (scope.contains(key) && !frame.procedure)
                continue;
            scope.insert(key, std::make_shared<CVBValue>());
        }
        return Flow::Normal;
    case VBStmt::Assign:
        // The right-hand side is evaluated in full before the target is looked at, so its side
        // effects come first.
        Assign(*stmt.target, Eval(*stmt.value, frame), false, frame);
        return Flow::Normal;
    case VBStmt::SetAssign:
        Assign(*stmt.target, Eval(*stmt.value, frame), true, frame);
        return Flow::Normal;
    case VBStmt::CallStmt: {
        const VBExpr& target = *stmt.target;
        if (stmt.args.empty()) {
            Eval(target, frame);
            return Flow::Normal;
        }
        // A plain name goes through CallName with its expressions unevaluated, because a ByRef
        // parameter needs the variable and not its value.
        if (target.kind == VBExpr::Name) {
            CallName(target, stmt.args, frame);
        } else if (target.kind == VBExpr::Member) {
            const std::vector<CVBValue> args = EvalArgs(stmt.args, frame);
            const CVBValue object = Eval(*target.target, frame);
            InvokeMember(object.ToObject(), target.name, args);
        } else {
            ThrowVBError(13);
        }
        return Flow::Normal;
    }
    case VBStmt::If:
        for (size_t i = 0; i < stmt.conditions.size(); ++i) {
            const CVBValue c = EvalValue(*stmt.conditions[i], frame);
            // Null counts as False here and is never passed to ToBool; the same holds for the
            // conditions of Do loops.
            if (c.GetType() != CVBValue::Null && c.ToBool())
                return ExecBlock(stmt.blocks[i], frame);
        }
        if (stmt.hasElse)
            return ExecBlock(stmt.blocks.back(), frame);
        return Flow::Normal;
    case VBStmt::For: {
        const VBExpr at{};
        const QString& var = stmt.names.front();
        const CVBValue from = EvalValue(*stmt.target, frame);
        // Limit and step are evaluated once, before the first round; changing their variables in
        // the body has no effect on the loop.
        const double to = EvalValue(*stmt.value, frame).ToDouble();
        const CVBValue stepValue = stmt.step ? EvalValue(*stmt.step, frame) : CVBValue::FromInt(1);
        const double step = stepValue.ToDouble();
        VBExpr name;
        name.kind = VBExpr::Name;
        name.name = var;
        name.line = stmt.line;
        name.column = stmt.column;
        CVBValue counter = from;
        for (;;) {
            // The counter is stored before the limit is tested, so after For i = 1 To 3 has run
            // out, i is 4, and a loop that never enters its body still sets i to its start. A step
            // of zero is treated as counting upwards.
            SetVariable(var, counter, frame, name);
            const double c = counter.ToDouble();
            if ((step >= 0 && c > to) || (step < 0 && c < to))
                break;
            const Flow flow = ExecBlock(stmt.blocks.front(), frame);
            if (flow == Flow::ExitFor)
                break;
            if (flow != Flow::Normal)
                return flow;
            // Read back from the variable, so a body that changes the counter changes the course
            // of the loop.
            const Cell current = FindVariable(var.toLower(), frame);
            counter = VBBinary(VBOp::Add, current ? *current : counter, stepValue);
            // Needed besides the check in ExecStmt: a loop with an empty body executes no
            // statements and could otherwise not be stopped.
            CheckInterrupt(stmt);
        }
        return Flow::Normal;
    }
    case VBStmt::ForEach: {
        const CVBValue collection = Eval(*stmt.target, frame);
        QObject* object = collection.ToObject();
        if (!object)
            ThrowVBError(424);
        // A collection is any object with the members Count and Item, numbered from 1. Count is
        // read once, so items added by the body are not visited.
        const qint64 count = InvokeMember(object, QStringLiteral("Count"), {}).ToLong();
        VBExpr name;
        name.kind = VBExpr::Name;
        name.name = stmt.names.front();
        for (qint64 i = 1; i <= count; ++i) {
            SetVariable(name.name, InvokeMember(object, QStringLiteral("Item"), {CVBValue::FromLong(i)}), frame, name);
            const Flow flow = ExecBlock(stmt.blocks.front(), frame);
            if (flow == Flow::ExitFor)
                break;
            if (flow != Flow::Normal)
                return flow;
            CheckInterrupt(stmt);
        }
        return Flow::Normal;
    }
    case VBStmt::Do: {
        auto test = [&]() {
            const CVBValue c = EvalValue(*stmt.value, frame);
            return c.GetType() != CVBValue::Null && c.ToBool();
        };
        for (;;) {
            if (stmt.loop == VBStmt::PreWhile && !test())
                break;
            if (stmt.loop == VBStmt::PreUntil && test())
                break;
            const Flow flow = ExecBlock(stmt.blocks.front(), frame);
            if (flow == Flow::ExitDo)
                break;
            if (flow != Flow::Normal)
                return flow;
            if (stmt.loop == VBStmt::PostWhile && !test())
                break;
            if (stmt.loop == VBStmt::PostUntil && test())
                break;
            CheckInterrupt(stmt);
        }
        return Flow::Normal;
    }
    case VBStmt::Select: {
        const CVBValue tested = EvalValue(*stmt.value, frame);
        for (size_t i = 0; i < stmt.cases.size(); ++i)
            for (const VBExprPtr& value : stmt.cases[i]) {
                bool isNull = false;
                // The first equal value wins and the later ones are not evaluated. A comparison
                // that reports Null is no match, whatever number it returns.
                if (VBCompare(tested, EvalValue(*value, frame), isNull) == 0 && !isNull)
                    return ExecBlock(stmt.blocks[i], frame);
            }
        if (stmt.hasElse)
            return ExecBlock(stmt.blocks.back(), frame);
        return Flow::Normal;
    }
    case VBStmt::OnErrorResume:
        frame.resumeNext = true;
        m_err->Clear();
        return Flow::Normal;
    case VBStmt::OnErrorGoto0:
        frame.resumeNext = false;
        m_err->Clear();
        return Flow::Normal;
    case VBStmt::Exit:
        switch (stmt.exit) {
        case VBStmt::ExitFor: return Flow::ExitFor;
        case VBStmt::ExitDo: return Flow::ExitDo;
        default: return Flow::ExitProc;
        }
    }
    return Flow::Normal;
}

std::vector<CVBValue> CVBInterpreter::EvalArgs(const std::vector<VBExprPtr>& args, Frame& frame)
{
    std::vector<CVBValue> values;
    values.reserve(args.size());
    for (const VBExprPtr& a : args)
        values.push_back(Eval(*a, frame));
    return values;
}

// Eval for places that need a plain value: an object is replaced by its default member. Where the
// object itself matters, as for Set, arguments and Is, Eval is called directly.
CVBValue CVBInterpreter::EvalValue(const VBExpr& e, Frame& frame)
{
    return DefaultValue(Eval(e, frame));
}

CVBValue CVBInterpreter::Eval(const VBExpr& e, Frame& frame)
{
    // Deeply nested expressions recurse here without passing through ExecStmt, so the stack is
    // checked here as well.
    CheckStack();
    switch (e.kind) {
    case VBExpr::Literal:
        return e.value;
    case VBExpr::Name:
        return EvalName(e, frame, nullptr);
    case VBExpr::Member: {
        const CVBValue object = Eval(*e.target, frame);
        return InvokeMember(object.ToObject(), e.name, {});
    }
    case VBExpr::Call: {
        const VBExpr& target = *e.target;
        if (target.kind == VBExpr::Name)
            return CallName(target, e.args, frame);
        const std::vector<CVBValue> args = EvalArgs(e.args, frame);
        if (target.kind == VBExpr::Member) {
            const CVBValue object = Eval(*target.target, frame);
            return InvokeMember(object.ToObject(), target.name, args);
        }
        // The target is itself an expression, as in f(1)(2): the object f(1) returns gets its
        // default member called with 2.
        const CVBValue callee = Eval(target, frame);
        if (callee.GetType() != CVBValue::Object)
            ThrowVBError(13);
        return InvokeMember(callee.ToObject(), DefaultMemberName(callee.ToObject()), args);
    }
    case VBExpr::Unary: {
        const CVBValue v = EvalValue(*e.target, frame);
        return e.negate ? VBNegate(v) : VBNot(v);
    }
    case VBExpr::Binary: {
        // Is compares object references, so its operands must not be reduced to their default
        // values.
        if (e.op == VBOp::Is)
            return VBBinary(e.op, Eval(*e.target, frame), Eval(*e.right, frame));
        // Separate statements fix the order, left before right. Both sides are always evaluated,
        // for And and Or too.
        const CVBValue a = EvalValue(*e.target, frame);
        const CVBValue b = EvalValue(*e.right, frame);
        return VBBinary(e.op, a, b);
    }
    }
    return {};
}

// Expects the name in lower case. A local hides a global of the same name; the result is the
// shared cell itself, so writing to it changes the variable.
CVBInterpreter::Cell CVBInterpreter::FindVariable(const QString& key, Frame& frame) const
{
    if (frame.procedure) {
        auto it = frame.locals.constFind(key);
        if (it != frame.locals.cend())
            return it.value();
    }
    auto it = m_globals.constFind(key);
    if (it != m_globals.cend())
        return it.value();
    return nullptr;
}

CVBValue CVBInterpreter::CallName(const VBExpr& name, const std::vector<VBExprPtr>& args, Frame& frame)
{
    const Resolved found = Resolve(name.name, frame);
    if (found.kind == NameKind::Procedure)
        return CallUser(*found.procedure, BindArgs(*found.procedure, args, frame));
    const std::vector<CVBValue> values = EvalArgs(args, frame);
    return CallResolved(found, name, frame, &values);
}

std::vector<CVBInterpreter::Cell> CVBInterpreter::BindArgs(const VBProcedure& proc,
                                                           const std::vector<VBExprPtr>& args, Frame& frame)
{
    std::vector<Cell> cells;
    cells.reserve(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        const VBExpr& arg = *args[i];
        // An argument beyond the declared parameters counts as by value; CallUser then rejects the
        // call for its count.
        const bool byRef = i < proc.byVal.size() && !proc.byVal[i];
        Cell cell;
        // Only a bare name can be passed by reference. Parentheses around it, as in Foo (x), make
        // it an expression, and the procedure gets a copy.
        if (byRef && arg.kind == VBExpr::Name && !arg.parenthesized)
            cell = ReferenceTo(arg, frame);
        if (!cell)
            cell = std::make_shared<CVBValue>(Eval(arg, frame));
        cells.push_back(std::move(cell));
    }
    return cells;
}

std::vector<CVBInterpreter::Cell> CVBInterpreter::CopiedCells(const std::vector<CVBValue>& values)
{
    std::vector<Cell> cells;
    cells.reserve(values.size());
    for (const CVBValue& value : values)
        cells.push_back(std::make_shared<CVBValue>(value));
    return cells;
}

CVBInterpreter::Cell CVBInterpreter::ReferenceTo(const VBExpr& name, Frame& frame)
{
    const Resolved found = Resolve(name.name, frame);
    if (found.kind == NameKind::Variable)
        return found.cell;
    // Names such as functions or constants have no cell to share; null tells BindArgs to evaluate
    // the name and pass the result.
    if (found.kind != NameKind::None)
        return nullptr;
    // A name that is nothing yet: the language makes it a variable of the
    // running code, which the procedure then fills.
    if (OptionExplicit(frame))
        ThrowVBError(500, QStringLiteral("Variable is undefined: '%1'").arg(name.name));
    Cell cell = std::make_shared<CVBValue>();
    (frame.procedure ? frame.locals : m_globals).insert(name.name.toLower(), cell);
    return cell;
}

// Decides what a name means; the order of the tests is the order of precedence. A script variable
// called left hides the built-in of that name, and a script procedure hides a host item. The host
// gets the name as written, the other lookups the lower-case key.
CVBInterpreter::Resolved CVBInterpreter::Resolve(const QString& name, Frame& frame) const
{
    const QString key = name.toLower();
    Resolved found;
    if ((found.cell = FindVariable(key, frame))) {
        found.kind = NameKind::Variable;
    } else if (key == QLatin1String("err")) {
        found.kind = NameKind::Err;
    } else if ((found.procedure = m_procedures.value(key))) {
        found.kind = NameKind::Procedure;
    } else if (m_hooks.findItem && (found.item = m_hooks.findItem(name))) {
        found.kind = NameKind::Item;
    } else if ((found.builtin = FindVBBuiltin(key))) {
        found.kind = NameKind::Builtin;
    } else if (Constant(key, found.constant)) {
        found.kind = NameKind::Constant;
    }
    return found;
}

CVBValue CVBInterpreter::EvalName(const VBExpr& e, Frame& frame, const std::vector<CVBValue>* args)
{
    return CallResolved(Resolve(e.name, frame), e, frame, args);
}

// Here args is null when the name stands alone and non-null, even if empty, when it is called.
// Thus a variable alone gives its value, but with an argument list it must hold an object whose
// default member is called.
CVBValue CVBInterpreter::CallResolved(const Resolved& found, const VBExpr& e, Frame& frame,
                                      const std::vector<CVBValue>* args)
{
    static const std::vector<CVBValue> none;
    const std::vector<CVBValue>& a = args ? *args : none;
    switch (found.kind) {
    case NameKind::Variable:
        if (!args)
            return *found.cell;
        if (found.cell->GetType() == CVBValue::Object)
            return InvokeMember(found.cell->ToObject(), DefaultMemberName(found.cell->ToObject()), a);
        ThrowVBError(13, QStringLiteral("Type mismatch: '%1'").arg(e.name));
    case NameKind::Err:
        return CVBValue::FromObject(m_err.get());
    case NameKind::Procedure:
        return CallUser(*found.procedure, CopiedCells(a)); // with argument expressions CallName binds them
    case NameKind::Item:
        if (!args)
            return CVBValue::FromObject(found.item);
        return InvokeMember(found.item, DefaultMemberName(found.item), a);
    case NameKind::Builtin:
        return CallBuiltin(*found.builtin, a);
    case NameKind::Constant:
        if (!args)
            return found.constant;
        break;
    case NameKind::None:
        break;
    }
    if (args)
        ThrowVBError(13, QStringLiteral("Type mismatch: '%1'").arg(e.name));
    // Reading an unknown name gives an empty value without creating the variable; under Option
    // Explicit it is an error.
    if (OptionExplicit(frame))
        ThrowVBError(500, QStringLiteral("Variable is undefined: '%1'").arg(e.name));
    return {};
}

void CVBInterpreter::SetVariable(const QString& name, const CVBValue& value, Frame& frame, const VBExpr& at)
{
    const QString key = name.toLower();
    // Writes into the existing cell instead of putting a new one in its place, so a caller that
    // passed the variable ByRef sees the change.
    if (const Cell v = FindVariable(key, frame)) {
        *v = value;
        return;
    }
    // Assigning to the function's own name sets its return value, which CallUser picks up from the
    // locals. It comes before the Option Explicit check because that name needs no Dim.
    if (frame.procedure && key == frame.procedure->name.toLower() && frame.procedure->isFunction) {
        frame.locals.insert(key, std::make_shared<CVBValue>(value));
        return;
    }
    if (OptionExplicit(frame))
        ThrowVBError(500, QStringLiteral("Variable is undefined: '%1'").arg(at.name));
    (frame.procedure ? frame.locals : m_globals).insert(key, std::make_shared<CVBValue>(value));
}

void CVBInterpreter::Assign(const VBExpr& target, const CVBValue& value, bool isSet, Frame& frame)
{
    if (isSet && !value.IsObjectType())
        ThrowVBError(424);
    // Set stores the reference itself; a plain assignment stores the object's default value.
    const CVBValue stored = isSet ? value : DefaultValue(value);
    switch (target.kind) {
    case VBExpr::Name:
        SetVariable(target.name, stored, frame, target);
        return;
    case VBExpr::Member: {
        const CVBValue object = Eval(*target.target, frame);
        SetMember(object.ToObject(), target.name, stored);
        return;
    }
    case VBExpr::Call: {
        // obj.Member(args) = value: the default member of what the call
        // returns.
        const CVBValue result = Eval(target, frame);
        if (result.GetType() != CVBValue::Object)
            ThrowVBError(450);
        QObject* object = result.ToObject();
        SetMember(object, DefaultMemberName(object), stored);
        return;
    }
    default:
        ThrowVBError(5);
    }
}

CVBValue CVBInterpreter::CallUser(const VBProcedure& proc, const std::vector<Cell>& args)
{
    // Has to come first: the loop below takes one argument per parameter without checking the
    // index.
    if (args.size() != size_t(proc.params.size()))
        ThrowVBError(450, QStringLiteral("Wrong number of arguments or invalid property assignment: '%1'").arg(proc.name));
    // Limits the number of nested calls, in addition to the limit on stack bytes in CheckStack.
    // Both report error 28.
    if (m_depth > kMaxCallDepth)
        ThrowVBError(28);
    Frame frame;
    frame.procedure = &proc;
    frame.chunk = proc.chunk;
    // The cells themselves become the locals, which is what makes ByRef work; BindArgs and
    // CopiedCells have already made new cells where a copy is wanted.
    for (qsizetype i = 0; i < proc.params.size(); ++i)
        frame.locals.insert(proc.params.at(i).toLower(), args[size_t(i)]);
    const Level level(*this);
    ExecBlock(proc.body, frame);
    if (!proc.isFunction)
        return {};
    // A function that never assigned to its own name returns an empty value.
    const Cell result = frame.locals.value(proc.name.toLower());
    return result ? *result : CVBValue();
}

bool CVBInterpreter::Constant(const QString& key, CVBValue& result) const
{
    // Keys are in lower case to match what Resolve passes. Button and icon values can be added, as
    // in vbYesNo + vbQuestion = 4 + 32 = 36; the answers from vbOK to vbNo are a separate series
    // that reuses small numbers.
    static const QHash<QString, int> numbers = {
        {QStringLiteral("vbokonly"), 0},   {QStringLiteral("vbokcancel"), 1},    {QStringLiteral("vbabortretryignore"), 2},
        {QStringLiteral("vbyesnocancel"), 3}, {QStringLiteral("vbyesno"), 4},    {QStringLiteral("vbretrycancel"), 5},
        {QStringLiteral("vbcritical"), 16}, {QStringLiteral("vbquestion"), 32}, {QStringLiteral("vbexclamation"), 48},
        {QStringLiteral("vbinformation"), 64}, {QStringLiteral("vbok"), 1},     {QStringLiteral("vbcancel"), 2},
        {QStringLiteral("vbabort"), 3},    {QStringLiteral("vbretry"), 4},       {QStringLiteral("vbignore"), 5},
        {QStringLiteral("vbyes"), 6},      {QStringLiteral("vbno"), 7},
    };
    const auto it = numbers.find(key);
    if (it != numbers.end()) {
        result = CVBValue::FromInt(it.value());
        return true;
    }
    if (key == QLatin1String("vbcrlf") || key == QLatin1String("vbnewline"))
        result = CVBValue::FromString(QStringLiteral("\r\n"));
    else if (key == QLatin1String("vbcr"))
        result = CVBValue::FromString(QStringLiteral("\r"));
    else if (key == QLatin1String("vblf"))
        result = CVBValue::FromString(QStringLiteral("\n"));
    else if (key == QLatin1String("vbtab"))
        result = CVBValue::FromString(QStringLiteral("\t"));
    else
        return false;
    return true;
}

CVBValue CVBInterpreter::CallBuiltin(const VBBuiltin& builtin, const std::vector<CVBValue>& rawArgs)
{
    // Checked before the default values are fetched, so a call with a wrong count runs no member
    // of the host's objects. The built-in can then index its arguments within its declared bounds.
    if (rawArgs.size() < builtin.leastArgs || rawArgs.size() > builtin.mostArgs)
        ThrowVBError(450, QStringLiteral("Wrong number of arguments or invalid property assignment: '%1'")
                              .arg(QLatin1String(builtin.name)));
    std::vector<CVBValue> args;
    args.reserve(rawArgs.size());
    for (const CVBValue& v : rawArgs)
        args.push_back(builtin.keepObjects ? v : DefaultValue(v));
    VBBuiltinContext context;
    context.createObject = [this](const QString& progId) -> QObject* {
        QObject* object = m_hooks.createObject ? m_hooks.createObject(progId) : nullptr;
        // Recorded at once, so the destructor deletes the object whatever the script does with it.
        // The host must hand over objects it does not delete as its own.
        if (object)
            m_created.emplace_back(object);
        return object;
    };
    return builtin.call(args, context);
}
