#pragma once
// The syntax tree of the VBScript engine and the parser that builds it from
// script text. The whole text is parsed before any of it runs; the first
// fault ends parsing with a CVBSyntaxError at the offending token.
//
// Lines are 0-based indices into the text, columns 0-based positions in the
// line; the engine adds the start line the code was given with.
//
// Parsing and running recurse once per level of nesting, so both are
// bounded: text nested deeper than kVBMaxNesting (parentheses, argument
// lists, unary operators, blocks) or an expression whose tree grows deeper
// than kVBMaxExpressionDepth (long operator chains, member chains) ends
// parsing with "Out of stack space" (the language's error 28) at the token
// where the limit was passed. Both limits lie far inside the stack of any
// thread, sanitizer builds included, and far beyond what a macro writes.

#include "script/VBValue.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

constexpr int kVBMaxNesting = 200;
constexpr int kVBMaxExpressionDepth = 1000;

struct CVBSyntaxError {
    int line = 0;
    int column = 0;
    QString description;
};

struct VBExpr;
using VBExprPtr = std::shared_ptr<VBExpr>;

struct VBExpr {
    enum Kind { Literal, Name, Member, Call, Unary, Binary };
    Kind kind = Literal;
    int line = 0;
    int column = 0;
    CVBValue value;      // Literal
    QString name;        // Name, Member (the member's name)
    VBOp op = VBOp::Add; // Binary
    bool negate = false; // Unary: '-' (true) or Not (false)
    VBExprPtr target;    // Member: the object; Call: what is called; Unary: operand
    VBExprPtr right;     // Binary: the right operand (target is the left)
    std::vector<VBExprPtr> args; // Call
    // The expression stood in parentheses of its own ("(a)"); a variable so
    // written is passed by value.
    bool parenthesized = false;
    // Levels of the tree below and including this node.
    int depth = 1;
};

struct VBStmt;
using VBBlock = std::vector<std::shared_ptr<VBStmt>>;

struct VBChunk;

struct VBStmt {
    enum Kind { Dim, Assign, SetAssign, CallStmt, If, For, ForEach, Do, Select, OnErrorResume, OnErrorGoto0, Exit };
    enum ExitKind { ExitFor, ExitDo, ExitSub, ExitFunction };
    enum LoopKind { LoopPlain, PreWhile, PreUntil, PostWhile, PostUntil };
    Kind kind = CallStmt;
    int line = 0;
    int column = 0;
    const VBChunk* chunk = nullptr;
    QStringList names;               // Dim; For / For Each: the variable
    VBExprPtr target;                // Assign: where; CallStmt: what; For: from; ForEach: the collection
    VBExprPtr value;                 // Assign: the value; For: to; Do: the condition; Select: the tested value
    VBExprPtr step;                  // For
    std::vector<VBExprPtr> args;     // CallStmt without parentheses
    std::vector<VBExprPtr> conditions; // If: one per branch
    std::vector<VBBlock> blocks;     // If: one per branch (+ Else); loops: the body; Select: one per Case (+ Else)
    std::vector<std::vector<VBExprPtr>> cases; // Select: the values of each Case
    bool hasElse = false;            // If, Select
    LoopKind loop = LoopPlain;       // Do / While
    ExitKind exit = ExitFor;
    bool argsInParens = false;       // CallStmt: the call's arguments stood in parentheses
};

struct VBProcedure {
    QString name;
    bool isFunction = false;
    QStringList params;
    // Per parameter: declared ByVal. Others (ByRef, or neither) take a
    // variable given as the argument by reference.
    std::vector<bool> byVal;
    VBBlock body;
    const VBChunk* chunk = nullptr;
};

// One piece of parsed text: its statements, procedures and lines.
struct VBChunk {
    QStringList lines;
    bool optionExplicit = false;
    VBBlock statements;
    std::vector<std::shared_ptr<VBProcedure>> procedures;
    std::uintptr_t context = 0;
    unsigned startLine = 1;
};

// Parses the whole text; throws CVBSyntaxError.
std::unique_ptr<VBChunk> ParseVBScript(const QString& code);
