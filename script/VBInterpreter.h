#pragma once
// The runtime of the VBScript engine: walks the syntax trees of parsed text,
// keeps the global variables and procedures of all text given to one engine,
// and reaches host objects through their meta-objects.
//
// Names are found without regard to case: variables of the running
// procedure, global variables, Err, procedures, the host's named items, then
// the built-in functions (VBBuiltins.h) and constants. A macro reaches only the members a host
// object declares for macros: its Q_INVOKABLEs and Q_PROPERTYs, never slots
// and never what Qt's own classes declare (QObject's deleteLater or
// objectName, QWidget's close); anything else is error 438. A member without
// arguments is called without parentheses. An object's default member is the
// one its class info "DefaultMember" names, else its property "Value"; it is
// read when an object is used as a value and written by `obj(args) = value`.
//
// Arguments of the macro's own Subs and Functions: a variable given as an
// argument is passed by reference (the procedure's assignments to the
// parameter change the variable) unless the parameter is declared ByVal or
// the variable stands in parentheses of its own ("Inc (a)", and "Inc(a)"
// as a statement without Call); expressions and constants are passed by
// value. Host members always get values.
//
// A runtime error ends the run (a CVBRunError at its statement) unless
// On Error Resume Next is in force in the running procedure. Interrupt()
// ends a run at its next statement (a CVBInterrupted there). While code
// runs the hook poll is called about every kPollIntervalMs: the host lets its
// windows repaint and watches for the user's stop; false from it interrupts.

#include "script/VBSyntax.h"
#include "script/VBValue.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The language's Err object.
class CVBErrObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Number READ Number WRITE SetNumber)
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(QString Source READ Source WRITE SetSource)
    Q_CLASSINFO("DefaultMember", "Number")
public:
    int Number() const { return m_number; }
    void SetNumber(int n) { m_number = n; }
    QString Description() const { return m_description; }
    void SetDescription(const QString& d) { m_description = d; }
    QString Source() const { return m_source; }
    void SetSource(const QString& s) { m_source = s; }
    Q_INVOKABLE void Clear()
    {
        m_number = 0;
        m_description.clear();
        m_source.clear();
    }
    Q_INVOKABLE void Raise(int number);

private:
    int m_number = 0;
    QString m_description;
    QString m_source;
};

// A runtime error that ended a run: where and what.
struct CVBRunError {
    const VBChunk* chunk = nullptr;
    int line = 0;
    int column = 0;
    long number = 0;
    QString description;
};

// Thrown when an interrupt ends a run: the statement it stopped at.
struct CVBInterrupted {
    const VBChunk* chunk = nullptr;
    int line = 0;
    int column = 0;
};

struct VBBuiltin;

class CVBInterpreter {
public:
    struct Hooks {
        // The named item of that name (any case), or null.
        std::function<QObject*(const QString&)> findItem;
        // CreateObject: the object the host registered for the name, or null.
        std::function<QObject*(const QString&)> createObject;
        // Called now and then while code runs (never from inside itself);
        // false stops the run as Interrupt() does.
        std::function<bool()> poll;
    };

    // Run time between two calls of the poll hook.
    static constexpr int kPollIntervalMs = 50;
    // Nested calls of the macro's procedures beyond this, or running code
    // that has used more than kStackBudget bytes of the thread's stack (deep
    // recursion through long expressions), end the run with "Out of stack
    // space" (error 28) instead of overflowing the stack.
    static constexpr int kMaxCallDepth = 2000;
    static constexpr std::intptr_t kStackBudget = 4 * 1024 * 1024; // half of a usual 8 MB thread stack

    explicit CVBInterpreter(Hooks hooks);
    ~CVBInterpreter();

    // Makes the chunk's procedures known and runs its statements; throws
    // CVBRunError or CVBInterrupted. The chunk is kept.
    void Run(std::unique_ptr<VBChunk> chunk);
    // Calls a procedure with arguments; false when there is none of that name.
    bool CallProcedure(const QString& name, const std::vector<CVBValue>& args);
    bool HasProcedure(const QString& name) const;

    void Interrupt() { m_interrupted = true; }
    void ClearInterrupt() { m_interrupted = false; }
    // True while code runs.
    bool IsRunning() const { return m_depth > 0; }

    // Host member access, also for the engine's other users.
    static CVBValue InvokeMember(QObject* object, const QString& name, const std::vector<CVBValue>& args);
    static void SetMember(QObject* object, const QString& name, const CVBValue& value);
    // The value of an object's default member; other values as they are.
    static CVBValue DefaultValue(const CVBValue& value);
    // Whether the object declares a macro method, or a property, of that
    // name (any case); what macros may reach and nothing else.
    static bool DeclaresMethod(const QObject* object, const QString& name);
    static bool DeclaresProperty(const QObject* object, const QString& name);

private:
    struct Frame;
    // One level of running code (a run or a call): the outermost notes where
    // the stack stood.
    class Level {
    public:
        explicit Level(CVBInterpreter& interpreter);
        ~Level();
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;

    private:
        CVBInterpreter& m_interpreter;
    };
    enum class Flow { Normal, ExitFor, ExitDo, ExitProc };
    // Variables live in cells of their own, so that a parameter passed by
    // reference shares the caller's cell.
    using Cell = std::shared_ptr<CVBValue>;
    using Scope = QHash<QString, Cell>; // by lower-case name

    Flow ExecBlock(const VBBlock& block, Frame& frame);
    Flow ExecStmt(const VBStmt& stmt, Frame& frame);
    Flow ExecStmtBody(const VBStmt& stmt, Frame& frame);
    CVBValue Eval(const VBExpr& e, Frame& frame);
    CVBValue EvalValue(const VBExpr& e, Frame& frame); // default members read
    CVBValue EvalName(const VBExpr& e, Frame& frame, const std::vector<CVBValue>* args);
    std::vector<CVBValue> EvalArgs(const std::vector<VBExprPtr>& args, Frame& frame);
    // A call of a name with arguments: the macro's procedures get their
    // arguments bound by reference or value, everything else values.
    CVBValue CallName(const VBExpr& name, const std::vector<VBExprPtr>& args, Frame& frame);
    std::vector<Cell> BindArgs(const VBProcedure& proc, const std::vector<VBExprPtr>& args, Frame& frame);
    // Values passed by value: a cell of its own each.
    static std::vector<Cell> CopiedCells(const std::vector<CVBValue>& values);
    // The cell of the variable an argument names, made when the name is
    // nothing else yet; null when it names something else.
    Cell ReferenceTo(const VBExpr& name, Frame& frame);
    void Assign(const VBExpr& target, const CVBValue& value, bool isSet, Frame& frame);
    Cell FindVariable(const QString& key, Frame& frame) const;
    void SetVariable(const QString& name, const CVBValue& value, Frame& frame, const VBExpr& at);
    CVBValue CallUser(const VBProcedure& proc, const std::vector<Cell>& args);
    // What a name stands for, found in the one order every use of a name
    // follows: variables of the running procedure, global variables, Err,
    // the macro's procedures, the host's named items, the built-in
    // functions, the constants.
    enum class NameKind { None, Variable, Err, Procedure, Item, Builtin, Constant };
    struct Resolved {
        NameKind kind = NameKind::None;
        Cell cell;
        std::shared_ptr<VBProcedure> procedure;
        QObject* item = nullptr;
        const VBBuiltin* builtin = nullptr;
        CVBValue constant;
    };
    Resolved Resolve(const QString& name, Frame& frame) const;
    // The value of a resolved name, called with args when given.
    CVBValue CallResolved(const Resolved& found, const VBExpr& e, Frame& frame, const std::vector<CVBValue>* args);
    CVBValue CallBuiltin(const VBBuiltin& builtin, const std::vector<CVBValue>& args);
    bool Constant(const QString& key, CVBValue& result) const;
    bool OptionExplicit(const Frame& frame) const;
    // Polls the host when it is time, then throws CVBInterrupted at the
    // statement when the run is to stop.
    void CheckInterrupt(const VBStmt& at);
    // Raises error 28 when the run has used up its stack budget.
    void CheckStack() const;
    static std::uintptr_t StackPosition();

    Hooks m_hooks;
    std::vector<std::unique_ptr<VBChunk>> m_chunks;
    QHash<QString, std::shared_ptr<VBProcedure>> m_procedures; // by lower-case name
    Scope m_globals;
    bool m_globalExplicit = false;
    std::unique_ptr<CVBErrObject> m_err;
    std::vector<QPointer<QObject>> m_created; // CreateObject's objects, deleted with the interpreter
    std::atomic<bool> m_interrupted{false};
    int m_depth = 0;
    std::uintptr_t m_stackBase = 0;
    bool m_polling = false;
    QElapsedTimer m_sincePoll;
};
