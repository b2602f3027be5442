// The VBScript engine run through the script host as the program runs it:
// coercions, control flow, declarations, error handling, syntax errors at
// their positions, host members by any case, MsgBox and CreateObject.
#include "tests/script/ScriptTestItem.h"

#include "script/ScriptEngine.h"

#include "platform/msgbox/MessageBox.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs short VBScript texts through the script engine against a host object named Tabelle and
// reads the outcome back from that object. The table tests go through Result, which builds a new
// VBRun for each text, so no variable, procedure or error carries over from one row to the next. A
// row's outcome is the Caption the text left, or "error: " and the description. Tests that need
// positions, signals or several steps hold a VBRun themselves and look at its engine and item.
// Errors are read from the engine's last-error record, as the event loop is not run here.
const CContCLSID kItemClsid("{A4403587-7D6E-4373-B278-FB31F7E19E0A}");

// Members are destroyed in reverse order, so the engine goes before the owner and the item it was
// given pointers to. Keep it declared last.
struct VBRun {
    ScriptTestItem item;
    NoticeOwner owner;
    std::unique_ptr<CScriptEngine> engine;

    VBRun()
    {
        engine = std::make_unique<CScriptEngine>();
        engine->SetEngine("VBScript");
        // SetEngine may already leave the engine open, so Open is called only when it is not.
        if (!engine->IsOpen())
            engine->Open();
        engine->Attach(&owner);
        engine->ConnectEvents();
        engine->AddItem(QStringLiteral("Tabelle"), kItemClsid, &item, TRUE);
    }
    // Signals are cut first, then the owner, then the engine is closed, all while item and owner
    // still exist. Some tests have already disconnected or closed the engine by then, so these
    // calls must bear being repeated.
    ~VBRun()
    {
        engine->DisconnectEvents();
        engine->Attach(nullptr);
        engine->Close();
    }
    void Run(const QString& code) { engine->AddGlobalCode(code, 7, 1); }
    // Success is judged by an empty description alone, so an error without a text would pass as
    // success.
    bool Failed() { return !engine->GetLastError().GetDescription().isEmpty(); }
};

// What a text leaves in Tabelle.Caption.
QString Result(const QString& code)
{
    VBRun run;
    run.Run(code);
    // The error wins over the Caption: a text that sets Caption and then fails gives the error.
    // One that neither fails nor sets it gives an empty string.
    if (run.Failed())
        return QStringLiteral("error: ") + run.engine->GetLastError().GetDescription();
    return run.item.Caption();
}

struct Case {
    const char* code;
    const char* expected;
};

// EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the printed code
// tells which row it was.
void ExpectCases(std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(Result(QString::fromUtf8(c.code)), QString::fromUtf8(c.expected)) << c.code;
}

} // namespace

TEST(VBScript, OperatorsCoerceAsTheLanguageDoes)
{
    // With + a number on one side makes "1" + 2 add up to 3, while two strings are joined. And
    // works on bits for numbers: 5 And 3 is 101 and 011, giving 1. Halves round to the even
    // neighbour, so CInt("2.5") is 2 and CInt(3.5) is 4, and with CLng("12") the row reads 2412.
    // Int goes down to -3 where Fix cuts to -2. Several results are joined in one row, so a
    // mismatch has to be split up by hand.
    ExpectCases({
        {"Tabelle.Caption = \"1\" + 2", "3"},
        {"Tabelle.Caption = \"1\" & 2", "12"},
        {"Tabelle.Caption = \"a\" + \"b\"", "ab"},
        {"Tabelle.Caption = 7 \\ 2", "3"},
        {"Tabelle.Caption = 7 Mod 3", "1"},
        {"Tabelle.Caption = 2 ^ 10", "1024"},
        {"Tabelle.Caption = 7 / 2", "3.5"},
        {"Tabelle.Caption = 1 + 2 * 3 - -1", "8"},
        {"Tabelle.Caption = 1 = 1 And 2 < 3", "True"},
        {"Tabelle.Caption = Not True Or False", "False"},
        {"Tabelle.Caption = True Xor True", "False"},
        {"Tabelle.Caption = 5 And 3", "1"},
        {"Tabelle.Caption = \"10\" > 9", "True"},
        {"Tabelle.Caption = Empty + 1", "1"},
        {"Tabelle.Caption = \"x\" & Null", "x"},
        {"Tabelle.Caption = 1 / 0", "error: Division by zero"},
        {"Tabelle.Caption = \"abc\" * 2", "error: Type mismatch"},
        {"Tabelle.Caption = CInt(\"2.5\") & CInt(3.5) & CLng(\"12\")", "2412"},
        {"Tabelle.Caption = CDbl(\"1.5e2\") & \"|\" & CBool(0) & \"|\" & CStr(0.25)", "150|False|0.25"},
        {"Tabelle.Caption = Len(\"abc\") & Left(\"abcd\", 2) & Right(\"abcd\", 1) & Mid(\"abcd\", 2, 2) & Mid(\"abcd\", 3)",
         "3abdbccd"},
        {"Tabelle.Caption = \"[\" & Trim(\"  a \") & LTrim(\" b\") & RTrim(\"c \") & \"]\"", "[abc]"},
        {"Tabelle.Caption = UCase(\"aB\") & LCase(\"aB\") & InStr(\"abcabc\", \"c\") & InStr(4, \"abcabc\", \"c\")",
         "ABab36"},
        {"Tabelle.Caption = Replace(\"a.b.c\", \".\", \",\") & Chr(65) & Asc(\"a\")", "a,b,cA97"},
        {"Tabelle.Caption = Int(-2.5) & Fix(-2.5) & Abs(-3) & Round(2.5) & Round(1.256, 2)", "-3-2321.26"},
        {"Tabelle.Caption = IsNumeric(\"1.5\") & IsNumeric(\"1,5\") & IsEmpty(x) & IsObject(Tabelle)",
         "TrueFalseTrueTrue"},
        {"Tabelle.Caption = Mid(\"abc\", 0)", "error: Invalid procedure call or argument"},
        {"Tabelle.Caption = IsObject(Now) & (Date <= Now)", "FalseTrue"},
    });
}

TEST(VBScript, ControlFlowRunsAllItsForms)
{
    // The loop variable keeps its value after the loop: 4 after Exit For at 4, and 1 when For 1 To
    // 0 never enters its body. Do While adds 2 from 0 and stops at 6, the first value not below 5.
    // Loop Until tests at the end, so n = 10 still gets one pass and becomes 11. Show is called
    // above its own definition, which works only if procedures are known before the first
    // statement runs.
    ExpectCases({
        {"s = \"\"\nFor i = 3 To 1 Step -1\n  s = s & i\nNext\nTabelle.Caption = s", "321"},
        {"For i = 1 To 10\n  If i = 4 Then Exit For\nNext\nTabelle.Caption = i", "4"},
        {"For i = 1 To 0\nNext\nTabelle.Caption = i", "1"},
        {"Select Case 3\nCase 1, 2\n  r = \"low\"\nCase 3\n  r = \"three\"\nCase Else\n  r = \"else\"\nEnd Select\n"
         "Tabelle.Caption = r",
         "three"},
        {"Select Case \"q\"\nCase \"a\"\n r = 1\nCase Else\n r = 2\nEnd Select\nTabelle.Caption = r", "2"},
        {"n = 0\nDo While n < 5\n  n = n + 2\nLoop\nTabelle.Caption = n", "6"},
        {"n = 10\nDo\n  n = n + 1\nLoop Until n > 3\nTabelle.Caption = n", "11"},
        {"n = 0\nDo\n  n = n + 1\n  If n = 3 Then Exit Do\nLoop\nTabelle.Caption = n", "3"},
        {"n = 0\nWhile n < 3\n n = n + 1\nWend\nTabelle.Caption = n", "3"},
        {"x = 5\nIf x < 3 Then\n r = \"a\"\nElseIf x < 6 Then\n r = \"b\"\nElse\n r = \"c\"\nEnd If\nTabelle.Caption = r",
         "b"},
        {"If 1 > 2 Then r = \"yes\" Else r = \"no\" : r = r & \"!\"\nTabelle.Caption = r", "no!"},
        {"Function Twice(v)\n  Twice = v * 2\nEnd Function\nSub Put(v)\n  Tabelle.Caption = v\n  Exit Sub\n"
         "  Tabelle.Caption = \"not here\"\nEnd Sub\nPut Twice(21)",
         "42"},
        {"Call Show(\"a\", \"b\")\nSub Show(a, b) : Tabelle.Caption = a & b : End Sub", "ab"},
        {"x = 1 + _\n  2 ' a comment\nRem another\nTabelle.Caption = x", "3"},
        {"n = 0\nFor Each v In Tabelle\nNext", "error: Object doesn't support this property or method"},
    });
}

TEST(VBScript, VariablesGoToProceduresByReferenceUnlessByValOrParenthesized)
{
    const char* inc = "Sub Inc(n) : n = n + 1 : End Sub\n";
    // Returns a std::string, because the text is joined at run time. Case holds bare pointers, so
    // this test keeps its own table and loop.
    auto with = [](const char* procedures, const char* code) { return std::string(procedures) + code; };
    // Inc(a) as a statement has no argument list: the parentheses make an expression, a copy is
    // passed and a stays 1, while Call Inc(a) gives 2. Both a, a must reach one variable twice, 1
    // + 1 + 10 = 12; copying values in and out would lose one of the additions. F(x) + x is 14
    // because F sets x to 7 before the right side is read. A host property goes in as a value, so
    // Caption stays 4.
    const std::pair<std::string, const char*> cases[] = {
        {with(inc, "a = 1\nInc a\nTabelle.Caption = a"), "2"},
        {with(inc, "a = 1\nCall Inc(a)\nTabelle.Caption = a"), "2"},
        {with(inc, "a = 1\nInc(a)\nTabelle.Caption = a"), "1"},
        {with(inc, "a = 1\nInc (a)\nTabelle.Caption = a"), "1"},
        {with(inc, "a = 1\nInc a + 0\nTabelle.Caption = a"), "1"},
        {with(inc, "Inc 5\nTabelle.Caption = \"constant kept\""), "constant kept"},
        {with(inc, "Inc x\nTabelle.Caption = x"), "1"},
        {with(inc, "Tabelle.Caption = \"4\"\nInc Tabelle.Caption"), "4"},
        {with(inc, "Sub Outer() : Dim v : v = 1 : Inc v : Tabelle.Caption = v : End Sub\nOuter"), "2"},
        {with(inc, "a = 1\nSub Bump() : Inc a : End Sub\nBump\nTabelle.Caption = a"), "2"},
        {"Sub Inc(ByVal n) : n = n + 1 : End Sub\na = 1\nInc a\nTabelle.Caption = a", "1"},
        {"Sub Inc(ByRef n) : n = n + 1 : End Sub\na = 1\nInc a\nTabelle.Caption = a", "2"},
        {"Sub Two(ByVal a, b) : a = 0 : b = 0 : End Sub\nx = 1 : y = 1\nTwo x, y\nTabelle.Caption = x & y", "10"},
        {"Sub Swap(a, b) : t = a : a = b : b = t : End Sub\nx = 1 : y = 2\nSwap x, y\nTabelle.Caption = x & y", "21"},
        {"Sub Both(p, q) : p = p + 1 : q = q + 10 : End Sub\na = 1\nBoth a, a\nTabelle.Caption = a", "12"},
        {"Function Twice(n) : n = n * 2 : Twice = n : End Function\na = 3\nb = Twice(a)\n"
         "Tabelle.Caption = a & \" \" & b",
         "6 6"},
        {"Function Twice(n) : n = n * 2 : Twice = n : End Function\na = 3\nb = Twice((a))\n"
         "Tabelle.Caption = a & \" \" & b",
         "3 6"},
        {"Function F(n) : n = 7 : F = n : End Function\nx = 1\ny = F(x) + x\nTabelle.Caption = y", "14"},
        {"Option Explicit\nSub Inc(n) : n = n + 1 : End Sub\nInc zz", "error: Variable is undefined: 'zz'"},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(Result(QString::fromStdString(code)), QString::fromUtf8(expected)) << code;
}

TEST(VBScript, OptionExplicitRejectsAnUndeclaredNameAtItsLine)
{
    VBRun run;
    run.Run(QStringLiteral("Option Explicit\r\nDim a\r\na = 1\r\n  b = 2\r\n"));
    EXPECT_EQ(run.engine->GetLastError().GetSourceLine(), 4u);
    EXPECT_EQ(run.engine->GetLastError().GetCharPos(), 2);
    EXPECT_EQ(run.engine->GetLastError().GetDescription(), QStringLiteral("Variable is undefined: 'b'"));
    EXPECT_EQ(run.owner.errors.size(), 0u) << "notices are posted, not sent";
    // Without Option Explicit the assignment itself creates b, so the same kind of text runs
    // through and gives 1 + 1 = 2.
    EXPECT_EQ(Result(QStringLiteral("Dim a\na = 1\nb = a + 1\nTabelle.Caption = b")), QStringLiteral("2"));
}

TEST(VBScript, OnErrorResumeNextGoesOnWithErr)
{
    // Sub Fail has no error handling of its own, so the failing line ends the Sub and the caller
    // goes on after the call. That is why its "not here" is skipped and "after 13" is written. Err
    // without a member reads as its number: 11 for division by zero, 13 for a type mismatch. On
    // Error GoTo 0 switches the handling off again, and the division stops the text.
    ExpectCases({
        {"On Error Resume Next\nx = 1 / 0\nTabelle.Caption = Err.Number & \" \" & Err.Description",
         "11 Division by zero"},
        {"On Error Resume Next\nx = 1 / 0\nErr.Clear\nTabelle.Caption = Err.Number", "0"},
        {"On Error Resume Next\nSub Fail\n  y = \"a\" * 1\n  Tabelle.Caption = \"not here\"\nEnd Sub\nFail\n"
         "Tabelle.Caption = \"after \" & Err",
         "after 13"},
        {"On Error Resume Next\nOn Error GoTo 0\nx = 1 / 0\nTabelle.Caption = \"not here\"", "error: Division by zero"},
    });
}

TEST(VBScript, SyntaxErrorsGiveLineColumnAndDescriptionAndNothingRuns)
{
    struct Bad {
        const char* code;
        ULONG line;
        LONG column;
        const char* description;
    };
    const Bad cases[] = {
        {"Tabelle.Note \"ran\"\nx = (1 + 2\n", 2, 10, "Expected ')'"},
        {"Tabelle.Note \"ran\"\nx = 1 2", 2, 6, "Expected end of statement"},
        {"If x Then\n  y = 1\n", 3, 0, "Expected 'End If'"},
        {"If x\n", 1, 4, "Expected 'Then'"},
        {"For i = 1 5\nNext", 1, 10, "Expected 'To'"},
        {"x = \"open\n", 1, 4, "Unterminated string constant"},
        {"x = 1 +\n", 1, 7, "Expected expression"},
        {"Dim 1\n", 1, 4, "Expected identifier"},
        {"x = 1 $ 2\n", 1, 6, "Invalid character"},
        {"Exit For\n", 1, 5, "Invalid 'exit' statement"},
        {"Do\nx = 1\n", 3, 0, "Expected 'Loop'"},
    };
    for (const Bad& c : cases) {
        // A new run for each text, so that the last error and the notes can only come from this
        // one.
        VBRun run;
        run.engine->AddGlobalCode(QString::fromUtf8(c.code), 7, 1);
        const CScriptError& error = run.engine->GetLastError();
        EXPECT_EQ(error.GetSourceLine(), c.line) << c.code;
        EXPECT_EQ(error.GetCharPos(), c.column) << c.code;
        EXPECT_EQ(error.GetDescription(), QString::fromUtf8(c.description)) << c.code;
        EXPECT_EQ(error.GetSourceContext(), ScriptContext(7));
        // The first two texts begin with a valid Note call. It would leave "ran" here if
        // statements were executed while the rest was still being parsed.
        EXPECT_TRUE(run.item.notes.isEmpty()) << "nothing runs before the whole text parsed: " << c.code;
    }
    // Lines count from the start line, and the line's text comes along.
    VBRun run;
    // The first line counts as 10, so the error on the second is at 11.
    run.engine->AddGlobalCode(QStringLiteral("a = 1\r\nb = )"), 7, 10);
    EXPECT_EQ(run.engine->GetLastError().GetSourceLine(), 11u);
    EXPECT_EQ(run.engine->GetLastError().GetSourceText(), QStringLiteral("b = )"));
}

TEST(VBScript, HostMembersAnswerInAnyCaseAndWithoutParentheses)
{
    VBRun run;
    // The item's answer is "Title", so TITLE(2) gives "Title 2" and t.Title(3) gives "Title 3".
    // Caption is still empty when it is read, which leaves just "c". The Is comparison holds only
    // if t and Tabelle stand for the same object, and "same" is noted only then.
    run.Run(QStringLiteral("TABELLE.note tabelle.TITLE(2)\n"
                           "tabelle.Note \"x\"\n"
                           "Call Tabelle.Note(\"y\")\n"
                           "tabelle.caption = \"c\" & Tabelle.CAPTION\n"
                           "Set t = Tabelle\n"
                           "t.Note t.Title(3)\n"
                           "If t Is Tabelle Then t.Note \"same\""));
    EXPECT_FALSE(run.Failed()) << run.engine->GetLastError().GetDescription().toStdString();
    EXPECT_EQ(run.item.notes, (QStringList{QStringLiteral("Title 2"), QStringLiteral("x"), QStringLiteral("y"),
                                           QStringLiteral("Title 3"), QStringLiteral("same")}));
    EXPECT_EQ(run.item.Caption(), QStringLiteral("c"));

    run.Run(QStringLiteral("x = 1\nTabelle.Missing"));
    EXPECT_EQ(run.engine->GetLastError().GetSourceLine(), 2u);
    EXPECT_EQ(run.engine->GetLastError().GetDescription(),
              QStringLiteral("Object doesn't support this property or method"));
}

TEST(VBScript, MsgBoxGoesThroughTheMessageBoxLayerAndReturnsTheAnswer)
{
    // The recorder is shared by the whole process, so requests left by other tests must go before
    // the count below means anything.
    MessageBoxRecorder::Instance().Clear();
    // The answer has to be queued before the text runs, because MsgBox returns it in the middle of
    // the statement.
    MessageBoxRecorder::Instance().QueueAnswer(IDNO);
    const QString result = Result(QStringLiteral("Tabelle.Caption = MsgBox(\"Weiter?\", vbYesNo + vbQuestion, \"Frage\")"));
    // The answer passes through Caption, a string property, so the number is compared as text.
    EXPECT_EQ(result, QString::number(IDNO));
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    const MessageBoxRequest& request = MessageBoxRecorder::Instance().Requests().back();
    EXPECT_EQ(request.text, QStringLiteral("Weiter?"));
    EXPECT_EQ(request.caption, QStringLiteral("Frage"));
    // The script adds its two constants and the host combines flags with Or. Both give the same
    // value because the flags share no bits.
    EXPECT_EQ(request.type, unsigned(MB_YESNO | MB_ICONQUESTION));
}

TEST(VBScript, CreateObjectMakesOnlyRegisteredObjects)
{
    int made = 0;
    // The factory counts its calls through a reference to the local variable, so it must not stay
    // registered beyond this test.
    RegisterScriptObject(QStringLiteral("Test.Item"), [&made] {
        ++made;
        return new ScriptTestItem(QStringLiteral("Made"));
    });
    {
        VBRun run;
        run.Run(QStringLiteral("Set o = CreateObject(\"test.item\")\nTabelle.Caption = o.Title(1)\n"
                               "Set w = CreateObject(\"WScript.Shell\")\nTabelle.Caption = \"not here\""));
        EXPECT_EQ(made, 1);
        EXPECT_EQ(run.item.Caption(), QStringLiteral("Made 1"));
        EXPECT_EQ(run.engine->GetLastError().GetSourceLine(), 3u);
        // Only the beginning is compared; what follows in the description is left open.
        EXPECT_TRUE(run.engine->GetLastError().GetDescription().startsWith(
            QStringLiteral("ActiveX component can't create object")));
    }
    // Replaces the factory with an empty function before the counter goes out of scope. The inner
    // block has ended the run by then.
    RegisterScriptObject(QStringLiteral("Test.Item"), {});
}

TEST(VBScript, EventHandlersAreSubsOnTheItemsSignal)
{
    VBRun run;
    // The code is only the body of the handler; count and text are the names of the signal's
    // arguments. Emitting 3 and "x" therefore notes "3:x".
    run.engine->AddEventHandler(QStringLiteral("Tabelle"), QStringLiteral("Changed"),
                                QStringLiteral("Tabelle.Note count & \":\" & text"));
    emit run.item.Changed(3, QStringLiteral("x"));
    // Checked straight after the emit with no event loop between, so the handler has to run within
    // the emit.
    EXPECT_EQ(run.item.notes, QStringList{QStringLiteral("3:x")});
    run.engine->DisconnectEvents();
    emit run.item.Changed(4, QStringLiteral("y"));
    // The count stays at 1: after DisconnectEvents the second signal no longer reaches the script.
    EXPECT_EQ(run.item.notes.size(), 1);
}

TEST(VBScript, CloseDuringARunEndsItAtTheNextStatement)
{
    // The item's signal arrives during the run; its handler closes the
    // engine, as a document closing under a macro does.
    VBRun run;
    run.engine->AddEventHandler(QStringLiteral("Tabelle"), QStringLiteral("Changed"),
                                QStringLiteral("Tabelle.Note \"event\""));
    // Connected after the engine's handler was added. Qt calls slots in the order of their
    // connection, so "event" is noted before the engine closes.
    QObject::connect(&run.item, &ScriptTestItem::Changed, &run.item, [&run] { run.engine->Close(); });
    // Fire emits Changed from inside the running text, so Close is called while the engine is
    // still executing this statement. The statement must return cleanly, and "after" must not be
    // noted.
    run.Run(QStringLiteral("Tabelle.Note \"before\"\nTabelle.Fire 1, \"x\"\nTabelle.Note \"after\""));
    EXPECT_FALSE(run.engine->IsOpen());
    EXPECT_EQ(run.item.notes, (QStringList{QStringLiteral("before"), QStringLiteral("event")}));
}

TEST(VBScript, EveryBuiltInIsCalledByItsNameInAnyCase)
{
    // Results are joined without separators: ABS(-2), asc("A"), CBool(1), CDbl("1.5") and chr(66)
    // give 2, 65, True, 1.5 and B, read as "265True1.5B". Time is a fraction of a day and so below
    // 1. The last two rows separate a known function with too few arguments from an unknown name;
    // both errors name the function.
    ExpectCases({
        {"Tabelle.Caption = ABS(-2) & asc(\"A\") & CBool(1) & CDbl(\"1.5\") & chr(66)", "265True1.5B"},
        {"Tabelle.Caption = CInt(2.5) & CLng(3.5) & CStr(7) & Fix(-1.5) & Int(-1.5)", "247-1-2"},
        {"Tabelle.Caption = InStr(\"abc\", \"c\") & IsEmpty(e) & IsNumeric(\"1e3\") & IsObject(Tabelle)",
         "3TrueTrueTrue"},
        {"Tabelle.Caption = LCase(\"AB\") & Left(\"abc\", 1) & Len(\"abc\") & \"[\" & LTrim(\" a \") & \"]\"",
         "aba3[a ]"},
        {"Tabelle.Caption = Mid(\"abcd\", 2, 2) & Replace(\"aXa\", \"X\", \"-\") & Right(\"abc\", 2) & Round(2.567, 2)",
         "bca-abc2.57"},
        {"Tabelle.Caption = \"[\" & RTrim(\" a \") & Trim(\" b \") & \"]\" & UCase(\"x\")", "[ ab]X"},
        {"Tabelle.Caption = (Now >= Date) & (Time < 1)", "TrueTrue"},
        {"Tabelle.Caption = Len()", "error: Wrong number of arguments or invalid property assignment: 'Len'"},
        {"Tabelle.Caption = UnknownFunction(1)", "error: Type mismatch: 'UnknownFunction'"},
    });
}

// Inside a function its own name is the return value, so Trim = sets the result. Dim len hides the
// built-in, and Mark then changes that variable by reference. Caption is passed as a value, so
// Mark leaves it empty and only "!" remains. In the vbCrLf row the first = assigns and the second
// compares.
TEST(VBScript, ANameMeansTheSameWhetherItIsReadCalledOrPassed)
{
    // The macro's own procedure comes before the built-in of its name, read,
    // called with arguments, called as a statement and passed on.
    ExpectCases({
        {"Function Trim(s)\nTrim = \"mine:\" & s\nEnd Function\nTabelle.Caption = Trim(\" x \")", "mine: x "},
        {"Function Trim(s)\nTrim = \"mine\"\nEnd Function\nCall Trim(1)\nTabelle.Caption = Trim(1)", "mine"},
        {"Sub Mark(v)\nv = \"marked\"\nEnd Sub\nDim len\nMark len\nTabelle.Caption = len", "marked"},
        {"Sub Mark(v)\nv = \"marked\"\nEnd Sub\nMark Tabelle.Caption\nTabelle.Caption = Tabelle.Caption & \"!\"",
         "!"},
        {"Tabelle.Caption = vbCrLf = Chr(13) & Chr(10)", "True"},
        {"Dim vbTab\nvbTab = \"mine\"\nTabelle.Caption = vbTab", "mine"},
    });
}
