/*
 * Turns the text of a script into a VBChunk, the syntax tree that the interpreter walks.
 * ParseVBScript splits the text into lines, Tokenize makes one flat list of tokens from them, and
 * Parser reads that list by recursive descent, with one method for each construct. The parser's
 * position in the list is the state its methods share: each starts at the current token and leaves
 * the position just past what it took. The first error ends the work with a CVBSyntaxError, whose
 * line and column count from 0. Two limits, on nesting and on expression depth, keep recursion
 * within the stack.
 */
#include "script/VBSyntax.h"

#include <QSet>

#include <algorithm>

namespace {

// Names and symbols are held in text; numbers and strings are held in value, with text left empty.
struct VBToken {
    enum Kind { Ident, Number, Text, Symbol, EndOfStatement, EndOfText };
    Kind kind = EndOfText;
    QString text;
    CVBValue value;
    int line = 0;
    int column = 0;
    bool newline = false; // EndOfStatement: a line break (not ':')
};

// Being noreturn, it may end a function that has to return a value, as in ParsePrimary.
[[noreturn]] void Fail(const VBToken& at, const QString& description)
{
    throw CVBSyntaxError{at.line, at.column, description};
}

// Reports too much nesting as an ordinary syntax error with the language's error 28, before the
// parser's own recursion can exhaust the stack.
[[noreturn]] void FailTooDeep(const VBToken& at)
{
    Fail(at, VBErrorDescription(28));
}

// Reads each line on its own. A line ends with an EndOfStatement token unless it is continued, and
// the list ends with EndOfText, so it is never empty; Peek relies on that.
std::vector<VBToken> Tokenize(const QStringList& lines)
{
    std::vector<VBToken> tokens;
    auto push = [&tokens](VBToken t) { tokens.push_back(std::move(t)); };
    for (int ln = 0; ln < lines.size(); ++ln) {
        const QString& s = lines.at(ln);
        const int n = int(s.size());
        int i = 0;
        bool continued = false;
        while (i < n) {
            const QChar c = s[i];
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
                ++i;
                continue;
            }
            VBToken t;
            t.line = ln;
            t.column = i;
            // A comment ends the line here, but the line still gets its end token below. An
            // apostrophe inside a string doesn't come this far, because the string is taken whole.
            if (c == QLatin1Char('\''))
                break;
            // Continues the line only when nothing but blanks follow. "x = 1 + _" and "2" on the
            // next line give one statement, as no end token comes between them. In "a_" the
            // underscore belongs to the name, which the name loop has already taken.
            if (c == QLatin1Char('_') && s.mid(i + 1).trimmed().isEmpty()) {
                continued = true;
                break;
            }
            if (c == QLatin1Char(':')) {
                t.kind = VBToken::EndOfStatement;
                push(t);
                ++i;
                continue;
            }
            if (c == QLatin1Char('"')) {
                QString text;
                int j = i + 1;
                bool closed = false;
                while (j < n) {
                    if (s[j] == QLatin1Char('"')) {
                        // A doubled quote stands for one quote in the text: "a""b" in the source
                        // gives a"b. A single quote closes the string.
                        if (j + 1 < n && s[j + 1] == QLatin1Char('"')) {
                            text += QLatin1Char('"');
                            j += 2;
                            continue;
                        }
                        closed = true;
                        ++j;
                        break;
                    }
                    text += s[j++];
                }
                // The search stops at the line's end, so a string can't span lines; the error
                // points to the opening quote.
                if (!closed)
                    Fail(t, QStringLiteral("Unterminated string constant"));
                t.kind = VBToken::Text;
                t.value = CVBValue::FromString(text);
                push(t);
                i = j;
                continue;
            }
            // Tells a member's dot from a decimal point. In "x = .5" the token before is "=", so
            // .5 is a number; after a name or ")" on the same line the dot becomes a symbol of its
            // own.
            const bool afterOperand = !tokens.empty() && tokens.back().line == ln &&
                                      (tokens.back().kind == VBToken::Ident ||
                                       (tokens.back().kind == VBToken::Symbol && tokens.back().text == QLatin1String(")")));
            if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit() && !afterOperand)) {
                int j = i;
                while (j < n && s[j].isDigit())
                    ++j;
                bool real = false;
                if (j < n && s[j] == QLatin1Char('.')) {
                    real = true;
                    ++j;
                    while (j < n && s[j].isDigit())
                        ++j;
                }
                // The exponent is taken only when a digit follows it. "1e+3" is one number; "2e"
                // gives the number 2 and then the name e.
                if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
                    int k = j + 1;
                    if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-')))
                        ++k;
                    if (k < n && s[k].isDigit()) {
                        real = true;
                        j = k;
                        while (j < n && s[j].isDigit())
                            ++j;
                    }
                }
                double v = 0;
                CVBValue::ParseNumber(s.mid(i, j - i), v);
                t.kind = VBToken::Number;
                // Whole numbers up to 2147483647 become integers. 2147483648 is a double, since
                // the cast to int would overflow, and so is 1.0, because of its point.
                t.value = (!real && v <= 2147483647.0) ? CVBValue::FromInt(int(v)) : CVBValue::FromDouble(v);
                push(t);
                i = j;
                continue;
            }
            // Needs at least one hex digit: "&HFF" gives 255, while "&H" followed by something
            // else falls through and its "&" becomes the concatenation symbol.
            if (c == QLatin1Char('&') && i + 1 < n && (s[i + 1] == QLatin1Char('H') || s[i + 1] == QLatin1Char('h'))) {
                int j = i + 2;
                while (j < n && (s[j].isDigit() || QStringLiteral("abcdefABCDEF").contains(s[j])))
                    ++j;
                if (j > i + 2) {
                    t.kind = VBToken::Number;
                    t.value = CVBValue::FromLong(s.mid(i + 2, j - i - 2).toLongLong(nullptr, 16));
                    push(t);
                    i = j;
                    continue;
                }
            }
            if (c.isLetter()) {
                int j = i;
                while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_')))
                    ++j;
                t.kind = VBToken::Ident;
                t.text = s.mid(i, j - i);
                i = j;
                // Rem starts a comment like the apostrophe, except right after a dot, where it is
                // a member's name.
                if (t.text.compare(QLatin1String("rem"), Qt::CaseInsensitive) == 0 &&
                    !(!tokens.empty() && tokens.back().kind == VBToken::Symbol && tokens.back().text == QLatin1String(".")))
                    break;
                push(t);
                continue;
            }
            // Tried before the single characters, or "<=" would come out as "<" and "=".
            static const QStringList twoChar = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
            const QString two = s.mid(i, 2);
            if (twoChar.contains(two)) {
                t.kind = VBToken::Symbol;
                t.text = two;
                push(t);
                i += 2;
                continue;
            }
            if (QStringLiteral("()=<>+-*/\\^&,.").contains(c)) {
                t.kind = VBToken::Symbol;
                t.text = c;
                push(t);
                ++i;
                continue;
            }
            Fail(t, QStringLiteral("Invalid character"));
        }
        if (!continued) {
            VBToken end;
            end.kind = VBToken::EndOfStatement;
            end.line = ln;
            end.column = n;
            end.newline = true;
            push(end);
        }
    }
    // Placed at the end of the last line, so an error about a missing closing word points there.
    VBToken eot;
    eot.kind = VBToken::EndOfText;
    eot.line = int(lines.size()) - 1;
    eot.column = lines.isEmpty() ? 0 : int(lines.back().size());
    push(eot);
    return tokens;
}

// These words can't name variables or procedures. Words such as Explicit, Resume, GoTo, ByVal and
// ByRef aren't in the set; the parser knows them just where they have a meaning, and elsewhere
// they can be names.
bool IsReserved(const QString& word)
{
    static const QSet<QString> reserved = {
        QStringLiteral("and"),   QStringLiteral("call"),     QStringLiteral("case"),   QStringLiteral("dim"),
        QStringLiteral("do"),    QStringLiteral("each"),     QStringLiteral("else"),   QStringLiteral("elseif"),
        QStringLiteral("empty"), QStringLiteral("end"),      QStringLiteral("error"),  QStringLiteral("exit"),
        QStringLiteral("false"), QStringLiteral("for"),      QStringLiteral("function"), QStringLiteral("if"),
        QStringLiteral("in"),    QStringLiteral("is"),       QStringLiteral("loop"),   QStringLiteral("mod"),
        QStringLiteral("next"),  QStringLiteral("not"),      QStringLiteral("nothing"), QStringLiteral("null"),
        QStringLiteral("on"),    QStringLiteral("option"),   QStringLiteral("or"),     QStringLiteral("select"),
        QStringLiteral("set"),   QStringLiteral("step"),     QStringLiteral("sub"),    QStringLiteral("then"),
        QStringLiteral("to"),    QStringLiteral("true"),     QStringLiteral("until"),  QStringLiteral("wend"),
        QStringLiteral("while"), QStringLiteral("xor"),
    };
    return reserved.contains(word.toLower());
}

// Holds the tokens and the position in them, and fills a chunk that belongs to the caller. The
// nodes keep the chunk's address, so the chunk must stay where it is for as long as they are used.
class Parser {
public:
    Parser(std::vector<VBToken> tokens, VBChunk& chunk) : m_t(std::move(tokens)), m_chunk(chunk) {}

    void ParseAll()
    {
        SkipEnds();
        // Option Explicit is accepted only here, before any other statement; ParseStatement
        // refuses it later on.
        if (IsKw("option")) {
            Next();
            ExpectKw("explicit", QStringLiteral("Expected 'Explicit'"));
            m_chunk.optionExplicit = true;
            EndStatement();
        }
        while (Peek().kind != VBToken::EndOfText) {
            if (IsKw("sub") || IsKw("function")) {
                ParseProcedure();
                continue;
            }
            auto stmt = ParseStatement();
            if (stmt)
                m_chunk.statements.push_back(stmt);
            SkipEnds();
        }
    }

private:
    const VBToken& Peek(int ahead = 0) const
    {
        // Looking past the end gives the last token, EndOfText, so callers can look ahead without
        // testing the length.
        const size_t i = std::min(m_pos + size_t(ahead), m_t.size() - 1);
        return m_t[i];
    }
    // Stays on EndOfText once it gets there. The token list isn't changed after construction, so
    // the references returned here and by Peek stay valid while the parser moves on; callers keep
    // them for error positions.
    const VBToken& Next() { const VBToken& t = Peek(); if (m_pos < m_t.size() - 1) ++m_pos; return t; }
    bool IsKw(const char* kw, int ahead = 0) const
    {
        const VBToken& t = Peek(ahead);
        return t.kind == VBToken::Ident && t.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    bool IsSym(const char* s) const
    {
        return Peek().kind == VBToken::Symbol && Peek().text == QLatin1String(s);
    }
    bool IsEnd() const { return Peek().kind == VBToken::EndOfStatement || Peek().kind == VBToken::EndOfText; }
    void ExpectKw(const char* kw, const QString& description)
    {
        if (!IsKw(kw))
            Fail(Peek(), description);
        Next();
    }
    void ExpectSym(const char* s, const QString& description)
    {
        if (!IsSym(s))
            Fail(Peek(), description);
        Next();
    }
    void EndStatement()
    {
        // In a one-line If the line's end, Else and End If must remain for ParseIf, so they count
        // as an end without being taken. A ':' is still taken below, because it only separates
        // statements within the line.
        if (m_lineElse) {
            // Inside a one-line If the line's end and Else belong to the If.
            if (IsKw("else") || (IsKw("end") && IsKw("if", 1)) || Peek().kind == VBToken::EndOfText ||
                (Peek().kind == VBToken::EndOfStatement && Peek().newline))
                return;
        }
        if (!IsEnd())
            Fail(Peek(), QStringLiteral("Expected end of statement"));
        if (Peek().kind == VBToken::EndOfStatement)
            Next();
    }
    void SkipEnds()
    {
        while (Peek().kind == VBToken::EndOfStatement)
            Next();
    }
    QString Identifier()
    {
        // Reserved words are refused here. Member names after a dot don't pass through this
        // method, so a member may be called Next or Error.
        const VBToken& t = Peek();
        if (t.kind != VBToken::Ident || IsReserved(t.text))
            Fail(t, QStringLiteral("Expected identifier"));
        Next();
        return t.text;
    }
    std::shared_ptr<VBStmt> NewStmt(VBStmt::Kind kind, const VBToken& at)
    {
        auto s = std::make_shared<VBStmt>();
        s->kind = kind;
        s->line = at.line;
        s->column = at.column;
        // Lets a runtime error find the text, its start line and its context from the statement
        // alone.
        s->chunk = &m_chunk;
        return s;
    }

    void ParseProcedure()
    {
        const VBToken& start = Peek();
        // Procedures don't nest. ParseBlock also refuses Sub and Function, so they can't stand
        // inside a loop or an If either.
        if (m_inProcedure)
            Fail(start, QStringLiteral("Syntax error"));
        auto proc = std::make_shared<VBProcedure>();
        proc->isFunction = IsKw("function");
        Next();
        proc->name = Identifier();
        proc->chunk = &m_chunk;
        if (IsSym("(")) {
            Next();
            while (!IsSym(")")) {
                // params and byVal grow together: the flag at an index belongs to the parameter at
                // that index. ByRef is accepted and, being the default, only skipped.
                const bool byVal = IsKw("byval");
                if (byVal || IsKw("byref"))
                    Next();
                proc->params << Identifier();
                proc->byVal.push_back(byVal);
                if (!IsSym(","))
                    break;
                Next();
            }
            ExpectSym(")", QStringLiteral("Expected ')'"));
        }
        EndStatement();
        m_inProcedure = true;
        m_inFunction = proc->isFunction;
        const char* kw = proc->isFunction ? "function" : "sub";
        // The block stops in front of the closing pair without taking it, hence the two Next calls
        // after it. "End Function" doesn't close a Sub; it fails as a statement.
        proc->body = ParseBlock([&] { return IsKw("end") && IsKw(kw, 1); },
                                proc->isFunction ? "Expected 'End Function'" : "Expected 'End Sub'");
        Next();
        Next();
        EndStatement();
        m_inProcedure = false;
        // Subs and Functions share one set of names, compared without regard to case. The test
        // covers this text alone and points to the header of the later procedure.
        for (const auto& p : m_chunk.procedures)
            if (p->name.compare(proc->name, Qt::CaseInsensitive) == 0)
                Fail(start, QStringLiteral("Name redefined"));
        m_chunk.procedures.push_back(proc);
    }

    template <typename Stop>
    VBBlock ParseBlock(Stop stop, const char* missing)
    {
        // Counts the block as one level, so deeply nested loops and Ifs reach the limit before
        // they use up the stack.
        const Nest nest(*this);
        VBBlock block;
        for (;;) {
            // Empty statements are dropped before the stop test, so blank lines may stand in front
            // of the closing word. The end of the text is tested first, which gives the caller's
            // own message about what is missing. A closing word of another construct, such as Loop
            // inside a For, reaches ParseStatement and fails there as a reserved word.
            SkipEnds();
            if (Peek().kind == VBToken::EndOfText)
                Fail(Peek(), QString::fromLatin1(missing));
            if (stop())
                return block;
            if (IsKw("sub") || IsKw("function"))
                Fail(Peek(), QStringLiteral("Syntax error"));
            auto s = ParseStatement();
            if (s)
                block.push_back(s);
        }
    }

    // One statement up to and including its end.
    std::shared_ptr<VBStmt> ParseStatement()
    {
        // The first word decides the kind of statement. Whatever is neither a known statement nor
        // reserved must be an assignment or a call.
        const VBToken& start = Peek();
        if (start.kind != VBToken::Ident)
            Fail(start, QStringLiteral("Expected statement"));
        const QString kw = start.text.toLower();
        if (kw == QLatin1String("dim")) {
            Next();
            auto s = NewStmt(VBStmt::Dim, start);
            // The comma operator takes the separator and yields true. IsSym is tested first, so
            // Next runs only when there is a comma to take.
            do {
                s->names << Identifier();
            } while (IsSym(",") && (Next(), true));
            EndStatement();
            return s;
        }
        if (kw == QLatin1String("set")) {
            Next();
            // The statement's position is that of the target, not of the word Set, so runtime
            // errors point there.
            const VBToken& at = Peek();
            auto s = NewStmt(VBStmt::SetAssign, at);
            // Read as a name with its members, not as an expression, which would take the "=" for
            // a comparison.
            s->target = ParsePostfix();
            ExpectSym("=", QStringLiteral("Expected '='"));
            s->value = ParseExpression();
            EndStatement();
            return s;
        }
        if (kw == QLatin1String("call")) {
            Next();
            // The arguments stay in the Call node that ParsePostfix builds as the target; the
            // statement's own list is left empty.
            auto s = NewStmt(VBStmt::CallStmt, start);
            s->target = ParsePostfix();
            s->argsInParens = true;
            EndStatement();
            return s;
        }
        if (kw == QLatin1String("if"))
            return ParseIf();
        if (kw == QLatin1String("for"))
            return ParseFor();
        if (kw == QLatin1String("do") || kw == QLatin1String("while"))
            return ParseLoop();
        if (kw == QLatin1String("select"))
            return ParseSelect();
        if (kw == QLatin1String("on")) {
            Next();
            ExpectKw("error", QStringLiteral("Expected 'Error'"));
            if (IsKw("resume")) {
                Next();
                ExpectKw("next", QStringLiteral("Expected 'Next'"));
                auto s = NewStmt(VBStmt::OnErrorResume, start);
                EndStatement();
                return s;
            }
            ExpectKw("goto", QStringLiteral("Expected 'Resume' or 'GoTo'"));
            // Only the number 0 may follow GoTo here; labels aren't supported.
            if (!(Peek().kind == VBToken::Number && Peek().value.Number() == 0))
                Fail(Peek(), QStringLiteral("Syntax error"));
            Next();
            auto s = NewStmt(VBStmt::OnErrorGoto0, start);
            EndStatement();
            return s;
        }
        if (kw == QLatin1String("exit")) {
            Next();
            auto s = NewStmt(VBStmt::Exit, start);
            const VBToken& what = Peek();
            // The depths count the For and Do bodies being parsed around this point, so Exit For
            // is accepted in an If or a Do loop that itself stands in a For.
            if (IsKw("for") && m_forDepth > 0)
                s->exit = VBStmt::ExitFor;
            else if (IsKw("do") && m_doDepth > 0)
                s->exit = VBStmt::ExitDo;
            else if (IsKw("sub") && m_inProcedure && !m_inFunction)
                s->exit = VBStmt::ExitSub;
            else if (IsKw("function") && m_inFunction)
                s->exit = VBStmt::ExitFunction;
            else
                Fail(what, QStringLiteral("Invalid 'exit' statement"));
            Next();
            EndStatement();
            return s;
        }
        if (kw == QLatin1String("option"))
            Fail(start, QStringLiteral("Expected statement"));
        if (IsReserved(kw))
            Fail(start, QStringLiteral("Expected statement"));

        // Assignment or call.
        VBExprPtr left = ParsePostfix();
        // The first "=" assigns and a later one compares: "a = b = c" stores the result of "b = c"
        // in a.
        if (IsSym("=")) {
            Next();
            auto s = NewStmt(VBStmt::Assign, start);
            s->target = left;
            s->value = ParseExpression();
            EndStatement();
            return s;
        }
        auto s = NewStmt(VBStmt::CallStmt, start);
        s->target = left;
        // What follows the name is an argument, never an operand: "Foo -1" calls Foo with -1. The
        // arguments go into the statement's own list, unlike those given in parentheses.
        if (!IsEnd()) {
            // Arguments without parentheses.
            do {
                s->args.push_back(ParseExpression());
            } while (IsSym(",") && (Next(), true));
        } else {
            s->argsInParens = true;
            // "Inc(a)" without Call: the parentheses are the argument's own,
            // so a variable given so goes by value.
            if (left->kind == VBExpr::Call && left->args.size() == 1)
                left->args.front()->parenthesized = true;
        }
        EndStatement();
        return s;
    }

    // Each condition shares its index with a block, and the block of an Else comes last without a
    // condition. "If a ... ElseIf b ... Else ..." gives two conditions and three blocks, with
    // hasElse set.
    std::shared_ptr<VBStmt> ParseIf()
    {
        const VBToken& start = Next();
        auto s = NewStmt(VBStmt::If, start);
        s->conditions.push_back(ParseExpression());
        ExpectKw("then", QStringLiteral("Expected 'Then'"));
        // Something other than an end after Then means the one-line form, as in "If a Then b = 1
        // Else b = 2". A comment after Then yields an end token, so the block form follows.
        if (!IsEnd()) {
            // The one-line form: statements up to the line's end, an
            // optional Else with more.
            s->blocks.push_back(ParseLineStatements(true));
            if (IsKw("else")) {
                Next();
                s->hasElse = true;
                s->blocks.push_back(ParseLineStatements(false));
            }
            if (IsKw("end") && IsKw("if", 1)) {
                Next();
                Next();
            }
            EndStatement();
            return s;
        }
        // ParseBlock returns only at one of these three, so once ElseIf and Else are dealt with
        // the next two words are End If.
        auto stop = [this] { return IsKw("elseif") || IsKw("else") || (IsKw("end") && IsKw("if", 1)); };
        s->blocks.push_back(ParseBlock(stop, "Expected 'End If'"));
        while (IsKw("elseif")) {
            Next();
            s->conditions.push_back(ParseExpression());
            ExpectKw("then", QStringLiteral("Expected 'Then'"));
            EndStatement();
            s->blocks.push_back(ParseBlock(stop, "Expected 'End If'"));
        }
        if (IsKw("else")) {
            Next();
            s->hasElse = true;
            EndStatement();
            // Only End If stops this block, so a second Else or an ElseIf after Else fails as a
            // statement.
            s->blocks.push_back(ParseBlock([this] { return IsKw("end") && IsKw("if", 1); }, "Expected 'End If'"));
        }
        Next();
        Next();
        EndStatement();
        return s;
    }

    // Statements of a one-line If, separated by ':'; stops before Else (when
    // allowed) and at the line's end.
    VBBlock ParseLineStatements(bool allowElse)
    {
        VBBlock block;
        for (;;) {
            // The line break is left for ParseIf, whose EndStatement takes it; a ':' is skipped
            // just below.
            if (Peek().kind == VBToken::EndOfText || (Peek().kind == VBToken::EndOfStatement && Peek().newline))
                return block;
            if (Peek().kind == VBToken::EndOfStatement) {
                Next();
                continue;
            }
            if ((allowElse && IsKw("else")) || (IsKw("end") && IsKw("if", 1)))
                return block;
            const size_t before = m_pos;
            auto s = ParseSimpleInLine();
            block.push_back(s);
            // Every round must take at least one token, or this loop would not end.
            if (m_pos == before)
                Fail(Peek(), QStringLiteral("Syntax error"));
        }
    }

    // A statement of a one-line If: it ends at ':' , Else or the line's end
    // without consuming the line's end.
    std::shared_ptr<VBStmt> ParseSimpleInLine()
    {
        // Compound statements need line breaks that EndStatement leaves alone while m_lineElse is
        // set, so they are refused, and Dim with them. As none can nest in here, a plain flag is
        // enough. If parsing throws, the flag stays set, but the error leaves ParseVBScript and
        // the parser goes with it.
        const VBToken& start = Peek();
        const QString kw = start.text.toLower();
        if (start.kind == VBToken::Ident && (kw == QLatin1String("if") || kw == QLatin1String("for") ||
                                             kw == QLatin1String("do") || kw == QLatin1String("while") ||
                                             kw == QLatin1String("select") || kw == QLatin1String("sub") ||
                                             kw == QLatin1String("function") || kw == QLatin1String("dim")))
            Fail(start, QStringLiteral("Expected statement"));
        // Parse as usual, but end the statement at Else too.
        m_lineElse = true;
        auto s = ParseStatementNoEnd();
        m_lineElse = false;
        return s;
    }

    std::shared_ptr<VBStmt> ParseStatementNoEnd()
    {
        // ParseStatement consumes the end token; in a one-line If the
        // statement may end at Else, which EndStatement must accept.
        return ParseStatement();
    }

    // Both forms keep the loop variable in names and the body in blocks. For Each holds the
    // collection in target; the counting form holds the start in target, the limit in value, and
    // the step in step, which is null when none is given.
    std::shared_ptr<VBStmt> ParseFor()
    {
        const VBToken& start = Next();
        if (IsKw("each")) {
            Next();
            auto s = NewStmt(VBStmt::ForEach, start);
            s->names << Identifier();
            ExpectKw("in", QStringLiteral("Expected 'In'"));
            s->target = ParseExpression();
            EndStatement();
            ++m_forDepth;
            s->blocks.push_back(ParseBlock([this] { return IsKw("next"); }, "Expected 'Next'"));
            --m_forDepth;
            Next();
            // A name after Next is read and dropped; it isn't compared with the loop variable.
            if (!IsEnd())
                Identifier();
            EndStatement();
            return s;
        }
        auto s = NewStmt(VBStmt::For, start);
        s->names << Identifier();
        ExpectSym("=", QStringLiteral("Expected '='"));
        s->target = ParseExpression();
        ExpectKw("to", QStringLiteral("Expected 'To'"));
        s->value = ParseExpression();
        if (IsKw("step")) {
            Next();
            s->step = ParseExpression();
        }
        EndStatement();
        ++m_forDepth;
        s->blocks.push_back(ParseBlock([this] { return IsKw("next"); }, "Expected 'Next'"));
        --m_forDepth;
        Next();
        if (!IsEnd())
            Identifier();
        EndStatement();
        return s;
    }

    std::shared_ptr<VBStmt> ParseLoop()
    {
        const VBToken& start = Next();
        auto s = NewStmt(VBStmt::Do, start);
        // While ... Wend is stored as a Do loop tested before each round. m_doDepth has its old
        // value again when the body is parsed, so a While loop by itself doesn't admit Exit Do.
        if (start.text.compare(QLatin1String("while"), Qt::CaseInsensitive) == 0) {
            s->loop = VBStmt::PreWhile;
            s->value = ParseExpression();
            EndStatement();
            ++m_doDepth; // Exit Do is not allowed here, but the depth keeps nesting simple
            --m_doDepth;
            s->blocks.push_back(ParseBlock([this] { return IsKw("wend"); }, "Expected 'Wend'"));
            Next();
            EndStatement();
            return s;
        }
        // The condition may stand after Do or after Loop and goes into value in both cases; loop
        // tells when and how it is tested. Without a condition loop stays LoopPlain.
        if (IsKw("while") || IsKw("until")) {
            s->loop = IsKw("while") ? VBStmt::PreWhile : VBStmt::PreUntil;
            Next();
            s->value = ParseExpression();
        }
        EndStatement();
        ++m_doDepth;
        s->blocks.push_back(ParseBlock([this] { return IsKw("loop"); }, "Expected 'Loop'"));
        --m_doDepth;
        const VBToken& loopToken = Next();
        if (IsKw("while") || IsKw("until")) {
            // A condition at the top has already changed loop, so a second one at the bottom is an
            // error.
            if (s->loop != VBStmt::LoopPlain)
                Fail(Peek(), QStringLiteral("Expected end of statement"));
            s->loop = IsKw("while") ? VBStmt::PostWhile : VBStmt::PostUntil;
            Next();
            s->value = ParseExpression();
        }
        Q_UNUSED(loopToken);
        EndStatement();
        return s;
    }

    // Each list of values in cases shares its index with a block. The Case Else block is added
    // last without a list: two Case parts and a Case Else give two lists and three blocks.
    std::shared_ptr<VBStmt> ParseSelect()
    {
        const VBToken& start = Next();
        ExpectKw("case", QStringLiteral("Expected 'Case'"));
        auto s = NewStmt(VBStmt::Select, start);
        s->value = ParseExpression();
        EndStatement();
        SkipEnds();
        auto stop = [this] { return IsKw("case") || (IsKw("end") && IsKw("select", 1)); };
        while (IsKw("case")) {
            Next();
            if (IsKw("else")) {
                Next();
                EndStatement();
                s->hasElse = true;
                s->blocks.push_back(ParseBlock([this] { return IsKw("end") && IsKw("select", 1); },
                                               "Expected 'End Select'"));
                // The Else block stops only at End Select, so no Case can follow it.
                break;
            }
            std::vector<VBExprPtr> values;
            do {
                values.push_back(ParseExpression());
            } while (IsSym(",") && (Next(), true));
            EndStatement();
            s->cases.push_back(std::move(values));
            s->blocks.push_back(ParseBlock(stop, "Expected 'End Select'"));
        }
        // Reached with another token when something stands between the header and the first Case.
        // A Select without any Case is accepted.
        if (!(IsKw("end") && IsKw("select", 1)))
            Fail(Peek(), QStringLiteral("Expected 'Case'"));
        Next();
        Next();
        EndStatement();
        return s;
    }

    // One level of nesting while it lives; passing the limit fails at the
    // current token.
    class Nest {
    public:
        explicit Nest(Parser& parser) : m_parser(parser)
        {
            // The test comes before the count is raised: when the constructor throws, the
            // destructor doesn't run, so nothing would lower the count again.
            if (m_parser.m_nesting >= kVBMaxNesting)
                FailTooDeep(m_parser.Peek());
            ++m_parser.m_nesting;
        }
        ~Nest() { --m_parser.m_nesting; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;

    private:
        Parser& m_parser;
    };

    // The depth of a new node from its operands; too deep fails at the node's
    // token.
    static VBExprPtr Deepen(VBExprPtr e, const VBToken& at)
    {
        // Nest can't see long chains: "a & b & c" is read by a loop at one level of nesting, yet
        // each operator puts the tree so far beneath a new node. Code that follows the tree
        // recursively goes as deep as the tree, so its depth is limited here too. The new depth is
        // one more than that of the deepest operand or argument.
        int below = 0;
        for (const VBExprPtr* part : {&e->target, &e->right})
            if (*part)
                below = std::max(below, (*part)->depth);
        for (const VBExprPtr& arg : e->args)
            below = std::max(below, arg->depth);
        e->depth = below + 1;
        if (e->depth > kVBMaxExpressionDepth)
            FailTooDeep(at);
        return e;
    }

    // Expressions, from the loosest operator to the tightest.
    VBExprPtr ParseExpression()
    {
        // Parentheses and arguments come back through here, so each level of them counts as
        // nesting.
        const Nest nest(*this);
        return ParseBinaryLevel(0);
    }

    VBExprPtr MakeBinary(VBOp op, VBExprPtr a, VBExprPtr b, const VBToken& at)
    {
        auto e = std::make_shared<VBExpr>();
        e->kind = VBExpr::Binary;
        e->op = op;
        e->target = std::move(a);
        e->right = std::move(b);
        // The position is the operator's, not the left operand's, so errors in an operation point
        // to its sign or word.
        e->line = at.line;
        e->column = at.column;
        return Deepen(e, at);
    }

    // Levels: 0 Xor, 1 Or, 2 And, 3 Not, 4 comparison, 5 &, 6 + -, 7 Mod,
    // 8 \, 9 * /, 10 unary -, 11 ^.
    bool MatchOp(int level, VBOp& op) const
    {
        // Only looks; the caller takes the token. Levels 3, 10 and 11 aren't asked here, as
        // ParseBinaryLevel handles them itself.
        const VBToken& t = Peek();
        const bool sym = t.kind == VBToken::Symbol;
        switch (level) {
        case 0: if (IsKw("xor")) { op = VBOp::Xor; return true; } return false;
        case 1: if (IsKw("or")) { op = VBOp::Or; return true; } return false;
        case 2: if (IsKw("and")) { op = VBOp::And; return true; } return false;
        case 4:
            if (IsKw("is")) { op = VBOp::Is; return true; }
            if (!sym) return false;
            if (t.text == QLatin1String("=")) { op = VBOp::Eq; return true; }
            if (t.text == QLatin1String("<>")) { op = VBOp::Ne; return true; }
            if (t.text == QLatin1String("<")) { op = VBOp::Lt; return true; }
            if (t.text == QLatin1String(">")) { op = VBOp::Gt; return true; }
            if (t.text == QLatin1String("<=")) { op = VBOp::Le; return true; }
            if (t.text == QLatin1String(">=")) { op = VBOp::Ge; return true; }
            return false;
        case 5: if (sym && t.text == QLatin1String("&")) { op = VBOp::Concat; return true; } return false;
        case 6:
            if (sym && t.text == QLatin1String("+")) { op = VBOp::Add; return true; }
            if (sym && t.text == QLatin1String("-")) { op = VBOp::Sub; return true; }
            return false;
        case 7: if (IsKw("mod")) { op = VBOp::Mod; return true; } return false;
        case 8: if (sym && t.text == QLatin1String("\\")) { op = VBOp::IntDiv; return true; } return false;
        case 9:
            if (sym && t.text == QLatin1String("*")) { op = VBOp::Mul; return true; }
            if (sym && t.text == QLatin1String("/")) { op = VBOp::Div; return true; }
            return false;
        default:
            return false;
        }
    }

    // Each level reads its operands from the next tighter one. In "1 + 2 * 3" level 6 reads 1,
    // sees "+", and its right operand comes back from level 9 as "2 * 3", which gives 7.
    VBExprPtr ParseBinaryLevel(int level)
    {
        if (level == 3) {
            if (IsKw("not")) {
                const VBToken& at = Next();
                // A chain of Not recurses without passing ParseExpression, so it has to count its
                // own nesting; the signs below do the same.
                const Nest nest(*this);
                auto e = std::make_shared<VBExpr>();
                e->kind = VBExpr::Unary;
                // Not and the minus sign share the Unary kind; negate tells them apart. The
                // operand includes comparisons, so "Not a = b" means Not (a = b), while "Not a And
                // b" means (Not a) And b.
                e->negate = false;
                e->target = ParseBinaryLevel(3);
                e->line = at.line;
                e->column = at.column;
                return Deepen(e, at);
            }
            return ParseBinaryLevel(4);
        }
        if (level == 10) {
            if (IsSym("-") || IsSym("+")) {
                const VBToken& at = Next();
                const Nest nest(*this);
                const bool minus = at.text == QLatin1String("-");
                // The operand includes "^", so "-2 ^ 2" is -(2 ^ 2) = -4. A plus sign leaves no
                // node.
                VBExprPtr operand = ParseBinaryLevel(10);
                if (!minus)
                    return operand;
                auto e = std::make_shared<VBExpr>();
                e->kind = VBExpr::Unary;
                e->negate = true;
                e->target = operand;
                e->line = at.line;
                e->column = at.column;
                return Deepen(e, at);
            }
            return ParseBinaryLevel(11);
        }
        if (level == 11) {
            VBExprPtr left = ParsePrimary();
            // Powers group from the left: "2 ^ 3 ^ 2" is (2 ^ 3) ^ 2 = 64.
            while (IsSym("^")) {
                const VBToken& at = Next();
                VBExprPtr right;
                // A minus may follow "^" directly, as in "2 ^ -1", though signs belong to a looser
                // level. It covers just the next primary: "2 ^ -1 ^ 2" is (2 ^ -1) ^ 2 = 0.25.
                if (IsSym("-")) {
                    const VBToken& neg = Next();
                    right = std::make_shared<VBExpr>();
                    right->kind = VBExpr::Unary;
                    right->negate = true;
                    right->target = ParsePrimary();
                    right->line = neg.line;
                    right->column = neg.column;
                    // The result can be dropped, because Deepen sets the depth in the node that
                    // right points to.
                    Deepen(right, neg);
                } else {
                    right = ParsePrimary();
                }
                left = MakeBinary(VBOp::Pow, left, right, at);
            }
            return left;
        }
        // The loop makes operators of one level group from the left: "10 - 4 - 3" becomes (10 - 4)
        // - 3 = 3.
        VBExprPtr left = ParseBinaryLevel(level + 1);
        VBOp op;
        while (MatchOp(level, op)) {
            const VBToken& at = Next();
            VBExprPtr right = ParseBinaryLevel(level + 1);
            left = MakeBinary(op, left, right, at);
        }
        return left;
    }

    VBExprPtr ParsePrimary()
    {
        // Only looks at the token, so that ParsePostfix can read a name again from its start.
        const VBToken& t = Peek();
        auto e = std::make_shared<VBExpr>();
        e->line = t.line;
        e->column = t.column;
        if (t.kind == VBToken::Number || t.kind == VBToken::Text) {
            Next();
            e->kind = VBExpr::Literal;
            e->value = t.value;
            return e;
        }
        if (t.kind == VBToken::Symbol && t.text == QLatin1String("(")) {
            Next();
            VBExprPtr inner = ParseExpression();
            ExpectSym(")", QStringLiteral("Expected ')'"));
            // Kept on the node because parentheses matter beyond grouping: a variable in
            // parentheses of its own is passed by value. Members and arguments may still follow,
            // as in "(a).b".
            inner->parenthesized = true;
            return ParsePostfixFrom(inner);
        }
        if (t.kind == VBToken::Ident) {
            const QString word = t.text.toLower();
            if (word == QLatin1String("true") || word == QLatin1String("false")) {
                Next();
                e->kind = VBExpr::Literal;
                e->value = CVBValue::FromBool(word == QLatin1String("true"));
                return e;
            }
            if (word == QLatin1String("nothing") || word == QLatin1String("null") || word == QLatin1String("empty")) {
                Next();
                e->kind = VBExpr::Literal;
                e->value = word == QLatin1String("nothing") ? CVBValue::MakeNothing()
                           : word == QLatin1String("null")  ? CVBValue::MakeNull()
                                                            : CVBValue();
                return e;
            }
            if (!IsReserved(word))
                return ParsePostfix();
        }
        Fail(t, QStringLiteral("Expected expression"));
    }

    // A name followed by members and argument lists.
    VBExprPtr ParsePostfix()
    {
        const VBToken& t = Peek();
        auto e = std::make_shared<VBExpr>();
        e->kind = VBExpr::Name;
        e->line = t.line;
        e->column = t.column;
        e->name = Identifier();
        return ParsePostfixFrom(e);
    }

    VBExprPtr ParsePostfixFrom(VBExprPtr e)
    {
        // Each turn wraps what has been read so far, so the last part ends up on top: "a.b(1).c"
        // is the member c of a call whose target is the member b of a.
        for (;;) {
            if (IsSym(".")) {
                Next();
                const VBToken& t = Peek();
                // Any word will do after a dot, reserved or not.
                if (t.kind != VBToken::Ident)
                    Fail(t, QStringLiteral("Expected identifier"));
                Next();
                auto m = std::make_shared<VBExpr>();
                m->kind = VBExpr::Member;
                m->name = t.text;
                m->target = e;
                m->line = t.line;
                m->column = t.column;
                e = Deepen(m, t);
                continue;
            }
            if (IsSym("(")) {
                const VBToken& at = Next();
                auto c = std::make_shared<VBExpr>();
                c->kind = VBExpr::Call;
                c->target = e;
                // The call takes the position of what is called, so a runtime error points to the
                // name and not to the parenthesis.
                c->line = e->line;
                c->column = e->column;
                // "f()" gives a Call node with no arguments, where "f" alone stays a Name.
                if (!IsSym(")")) {
                    do {
                        c->args.push_back(ParseExpression());
                    } while (IsSym(",") && (Next(), true));
                }
                ExpectSym(")", QStringLiteral("Expected ')'"));
                e = Deepen(c, at);
                continue;
            }
            return e;
        }
    }

    std::vector<VBToken> m_t;
    size_t m_pos = 0;
    VBChunk& m_chunk;
    bool m_inProcedure = false;
    bool m_inFunction = false;
    // Set while a statement of a one-line If is parsed; EndStatement reads it.
    bool m_lineElse = false;
    int m_forDepth = 0;
    int m_doDepth = 0;
    // Counts blocks, expressions, Not and signs together against kVBMaxNesting.
    int m_nesting = 0;
};

} // namespace

std::unique_ptr<VBChunk> ParseVBScript(const QString& code)
{
    // The chunk is on the heap from the start, so the addresses its statements and procedures hold
    // stay right when ownership passes to the caller. If parsing throws, it is freed with
    // everything in it.
    auto chunk = std::make_unique<VBChunk>();
    QString text = code;
    // The pairs are replaced first; otherwise each "\r\n" would turn into two breaks and the line
    // numbers would be wrong.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The lines stay in the chunk after parsing, as run errors quote the text of their line from
    // it.
    chunk->lines = text.split(QLatin1Char('\n'));
    Parser parser(Tokenize(chunk->lines), *chunk);
    parser.ParseAll();
    return chunk;
}
