#pragma once
// The runtime of the VBScript engine: walks the syntax trees of parsed text,
// keeps the global variables and procedures of all text given to one engine,
// and reaches host objects through their meta-objects.
//
// Names are found without regard to case: variables of the running
// procedure, global variables, procedures, the host's named items, then the
// built-in functions and constants. Host members are Q_INVOKABLEs, slots and
// Q_PROPERTYs; a member without arguments is called without parentheses. An
// object's default member is the one its class info "DefaultMember" names,
// else its property "Value"; it is read when an object is used as a value
// and written by `obj(args) = value`.
//
// A runtime error ends the run (a CVBRunError at its statement) unless
// On Error Resume Next is in force in the running procedure. Interrupt()
// ends a run at its next statement.

#include "script/VBSyntax.h"
#include "script/VBValue.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <atomic>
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

// Thrown when an interrupt ends a run.
struct CVBInterrupted {};

class CVBInterpreter {
public:
    struct Hooks {
        // The named item of that name (any case), or null.
        std::function<QObject*(const QString&)> findItem;
        // CreateObject: the object the host registered for the name, or null.
        std::function<QObject*(const QString&)> createObject;
    };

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

private:
    struct Frame;
    enum class Flow { Normal, ExitFor, ExitDo, ExitProc };

    Flow ExecBlock(const VBBlock& block, Frame& frame);
    Flow ExecStmt(const VBStmt& stmt, Frame& frame);
    Flow ExecStmtBody(const VBStmt& stmt, Frame& frame);
    CVBValue Eval(const VBExpr& e, Frame& frame);
    CVBValue EvalValue(const VBExpr& e, Frame& frame); // default members read
    CVBValue EvalName(const VBExpr& e, Frame& frame, const std::vector<CVBValue>* args);
    std::vector<CVBValue> EvalArgs(const std::vector<VBExprPtr>& args, Frame& frame);
    void Assign(const VBExpr& target, const CVBValue& value, bool isSet, Frame& frame);
    CVBValue* FindVariable(const QString& key, Frame& frame);
    void SetVariable(const QString& name, const CVBValue& value, Frame& frame, const VBExpr& at);
    CVBValue CallUser(const VBProcedure& proc, const std::vector<CVBValue>& args);
    bool CallBuiltin(const QString& key, const std::vector<CVBValue>& args, CVBValue& result);
    bool Constant(const QString& key, CVBValue& result) const;
    bool OptionExplicit(const Frame& frame) const;

    Hooks m_hooks;
    std::vector<std::unique_ptr<VBChunk>> m_chunks;
    QHash<QString, std::shared_ptr<VBProcedure>> m_procedures; // by lower-case name
    QHash<QString, CVBValue> m_globals;                        // by lower-case name
    bool m_globalExplicit = false;
    std::unique_ptr<CVBErrObject> m_err;
    std::vector<QPointer<QObject>> m_created; // CreateObject's objects, deleted with the interpreter
    std::atomic<bool> m_interrupted{false};
    int m_depth = 0;
};
