// What a macro can do to the program: every host call of the shipped export
// macro runs on live type names, a macro reaches only the members its objects
// declare, text nested too deep is refused with "Out of stack space" at its
// position, and a running macro lets the host poll and stop it.
#include "tests/platform/excel/XlsxReader.h"
#include "tests/script/ScriptTestItem.h"

#include "script/ScriptEngine.h"
#include "script/VBSyntax.h"
#include "script/VBValue.h"

#include "platform/excel/ExcelApplication.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Feeds VBScript text to a CScriptEngine and judges it from two places: the engine's last error,
// with its line, column and source text, and the notes the text leaves on a ScriptTestItem through
// "Tabelle.Note". A note placed after the suspect code works as a probe, because it must be
// missing when the text is refused or stopped. MacroEngine does the setup and teardown for each
// run, and the host objects are declared before it so that they outlive the engine. The Excel
// hooks are static state, so the test that sets them also clears them.
const CContCLSID kMacroItemClsid("{A4403587-7D6E-4373-B278-FB31F7E19E0A}");

// The grid document's members as the export macro uses them, on two rows of
// three columns.
class ExportTable : public QObject {
    Q_OBJECT
public:
    // Rows and columns count from 1: the test finds row 1, column 1 as "r1c1" in the sheet.
    Q_INVOKABLE short Count() { return 2; }
    Q_INVOKABLE short Columns() { return 3; }
    Q_INVOKABLE QString Title(short n) { return QStringLiteral("Spalte %1").arg(n); }
    Q_INVOKABLE QVariant Value(short row, short col)
    {
        // Column 2 gives numeric text, "1.5" for row 1 and "2.5" for row 2, so the test can check
        // a number in the sheet beside plain text.
        if (col == 2)
            return QStringLiteral("%1.5").arg(row);
        return QStringLiteral("r%1c%2").arg(row).arg(col);
    }
};

// An engine as the main frame runs one, with the items given.
struct MacroEngine {
    // Declared before the engine, so it is destroyed after it: the engine never outlives the owner
    // it was attached to.
    NoticeOwner owner;
    std::unique_ptr<CScriptEngine> engine = std::make_unique<CScriptEngine>();

    explicit MacroEngine(std::initializer_list<std::pair<const char*, QObject*>> items)
    {
        // No SetEngine call comes first, so this runs the default engine, VBScript.
        engine->Open();
        engine->Attach(&owner);
        engine->ConnectEvents();
        // Items join an engine that is already connected; the next Run can use their names at
        // once.
        for (const auto& [name, object] : items)
            engine->AddItem(QString::fromLatin1(name), kMacroItemClsid, object, TRUE);
    }
    ~MacroEngine()
    {
        // Teardown runs against the setup: events stop first, then the owner is let go, and only
        // then does the engine close.
        engine->DisconnectEvents();
        engine->Attach(nullptr);
        engine->Close();
    }
    // The engine is connected, so the text has run when this returns. A script failure does not
    // come out as an exception; the tests read it from Error().
    void Run(const QString& code) { engine->AddGlobalCode(code, 7, 1); }
    const CScriptError& Error() { return engine->GetLastError(); }
};

// The export macro the program ships, read from the literal its source
// holds it in.
QString ShippedExportMacro()
{
    QFile source(QStringLiteral(TORVEX_SOURCE_DIR "/app/shell/MainFrameMacro.cpp"));
    // An empty result, here or when the definition is not found, fails the caller's first
    // assertion instead of passing as a macro that does nothing.
    if (!source.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(source.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("CMainFrame::kExportMacro ="));
    if (start < 0)
        return {};
    // Cuts at the first quote followed by a semicolon. The + 1 keeps that quote, without which the
    // last literal would have no end for the pattern below. The macro text must therefore not hold
    // that pair of characters itself.
    const QString definition = text.mid(start, text.indexOf(QStringLiteral("\";"), start) + 1 - start);
    // Matches one string literal and takes a backslash together with the character after it, so an
    // escaped quote does not end the match. The raw string needs its "re" delimiter because the
    // pattern itself contains a parenthesis followed by a quote.
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QString macro;
    // Joins the adjacent literals into one text, as the C++ compiler does.
    for (auto it = literal.globalMatch(definition); it.hasNext();)
        macro += it.next().captured(1);
    // Only the escapes for carriage return, line feed and quote are turned back. A macro that uses
    // another escape needs it added here, or the backslash stays in the text.
    return macro.replace(QStringLiteral("\\r"), QStringLiteral("\r"))
        .replace(QStringLiteral("\\n"), QStringLiteral("\n"))
        .replace(QStringLiteral("\\\""), QStringLiteral("\""));
}

} // namespace

TEST(MacroSafety, EveryHostCallOfTheShippedExportMacroRunsOnLiveTypeNames)
{
    // Every host call of the shipped export macro has arguments, and so has
    // Err.Raise: a sanitizer build sees any read of a freed type name here.
    const QString macro = ShippedExportMacro();
    // Makes sure the real macro was found and its escapes undone; an empty text would run without
    // an error and prove nothing.
    ASSERT_TRUE(macro.contains(QStringLiteral("ws.Cells(r + 1, c) = Tabelle.Value(r, c)"))) << macro.toStdString();
    QTemporaryDir dir;
    std::vector<QUrl> opened;
    CExcelApplication::SetDataFolder(dir.path());
    // Collects the address of the finished workbook, so the test learns the file's path and can
    // count how often it was opened.
    CExcelApplication::SetOpener([&opened](const QUrl& url) { opened.push_back(url); });
    RegisterScriptObject(QStringLiteral("Excel.Application"), [] { return new CExcelApplication; });
    ExportTable table;
    {
        // The inner scope ends the engine before the Excel factory and hooks are taken away.
        MacroEngine run({{"Tabelle", &table}});
        run.Run(macro);
        EXPECT_TRUE(run.Error().GetDescription().isEmpty()) << run.Error().GetDescription().toStdString();
    }
    RegisterScriptObject(QStringLiteral("Excel.Application"), {});
    CExcelApplication::SetOpener({});
    CExcelApplication::SetDataFolder({});
    ASSERT_EQ(opened.size(), 1u);
    // Read while dir still exists, since QTemporaryDir removes the folder when it is destroyed.
    const QMap<QString, XlsxCell> cells = ReadXlsxSheet(opened.front().toLocalFile());
    EXPECT_EQ(cells.value(QStringLiteral("C1")).value, QStringLiteral("Spalte 3"));
    EXPECT_EQ(cells.value(QStringLiteral("A2")).value, QStringLiteral("r1c1"));
    // The titles fill sheet row 1, so table row r lands in row r + 1: row 2, column 2 is "2.5" and
    // arrives at B3.
    EXPECT_EQ(cells.value(QStringLiteral("B3")).value.toDouble(), 2.5);
    EXPECT_EQ(cells.value(QStringLiteral("C3")).value, QStringLiteral("r2c3"));

    ScriptTestItem item;
    MacroEngine run({{"Tabelle", &item}});
    run.Run(QStringLiteral("On Error Resume Next\r\nErr.Raise 5\r\nTabelle.Note Err.Number & \" \" & Err.Description"));
    EXPECT_EQ(item.notes, QStringList{QStringLiteral("5 Invalid procedure call or argument")});
}

TEST(MacroSafety, AMacroReachesOnlyTheMembersItsObjectsDeclare)
{
    struct Case {
        const char* code;
        const char* description; // empty: runs
    };
    // Covers slots, properties and signals, in other letter case too, and the engine's own Err
    // object. The last two cases show that declared members still work.
    const Case cases[] = {
        {"Tabelle.deleteLater", "Object doesn't support this property or method"},
        {"Tabelle.DeleteLater()", "Object doesn't support this property or method"},
        {"x = Tabelle.objectName", "Object doesn't support this property or method"},
        {"Tabelle.objectName = \"x\"", "Object doesn't support this property or method"},
        {"Tabelle.destroyed", "Object doesn't support this property or method"},
        {"Tabelle.Changed 1, \"x\"", "Object doesn't support this property or method"},
        {"Tabelle.Refresh", "Object doesn't support this property or method"},
        {"Err.deleteLater", "Object doesn't support this property or method"},
        {"Tabelle.Note Tabelle.Title(2)", ""},
        {"Tabelle.Caption = \"declared\"", ""},
    };
    for (const Case& c : cases) {
        auto item = std::make_unique<ScriptTestItem>();
        QPointer<ScriptTestItem> alive(item.get());
        {
            MacroEngine run({{"Tabelle", item.get()}});
            run.Run(QStringLiteral("x = 1\n") + QString::fromUtf8(c.code));
            EXPECT_EQ(run.Error().GetDescription(), QString::fromUtf8(c.description)) << c.code;
            if (*c.description) {
                EXPECT_EQ(run.Error().GetSourceLine(), 2u) << c.code;
            }
        }
        // Deferred deletes wait for an event loop, which the test does not run. Without this call
        // a deleteLater that got through would go unnoticed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(alive.isNull()) << "the host's object outlives the macro: " << c.code;
        EXPECT_EQ(item->refreshed, 0) << c.code;
    }
}

TEST(MacroSafety, TextNestedTooDeepIsOutOfStackSpaceAtItsPosition)
{
    // Each would recurse thousands of levels deep: refused where the limit is
    // passed, the same way a syntax error is.
    const int deep = 8000;
    // 4 + 8000 + 1 + 8000 = 16005 characters.
    const QString parens = QStringLiteral("x = ") + QString(deep, QLatin1Char('(')) + QStringLiteral("1") +
                           QString(deep, QLatin1Char(')'));
    ASSERT_LT(parens.size(), 32767) << "within the export macro's limit";
    QString calls = QStringLiteral("x = ");
    for (int i = 0; i < deep / 4; ++i)
        calls += QStringLiteral("f(");
    calls += QStringLiteral("1") + QString(deep / 4, QLatin1Char(')'));
    QString blocks;
    for (int i = 0; i < deep / 10; ++i)
        blocks += QStringLiteral("If 1 Then\n");
    QString chain = QStringLiteral("x = 1");
    for (int i = 0; i < deep; ++i)
        chain += QStringLiteral("+1");
    QString members = QStringLiteral("x = Tabelle");
    for (int i = 0; i < deep / 2; ++i)
        members += QStringLiteral(".a");

    struct Case {
        const char* what;
        QString code;
        ULONG line;
        LONG column;
    };
    // Columns count from 0, so the text after "x = " starts at 4. For nested forms the position is
    // that of level kVBMaxNesting + 1: its parenthesis at 4 + kVBMaxNesting, or its name at 4 + 2
    // * kVBMaxNesting, as "f(" takes two characters. For blocks it is the condition, column 3 of
    // "If 1 Then". In the operator chain the first "+" is at 5 and the one numbered
    // kVBMaxExpressionDepth is refused; in the member chain the first "a" is at 12.
    const Case cases[] = {
        {"parentheses", parens, 1, 4 + kVBMaxNesting},
        {"argument lists", calls, 1, 4 + 2 * kVBMaxNesting},
        {"Not", QStringLiteral("x = ") + QStringLiteral("Not ").repeated(deep) + QStringLiteral("1"), 1,
         4 + 4 * kVBMaxNesting},
        {"unary minus", QStringLiteral("x = ") + QStringLiteral("-").repeated(deep) + QStringLiteral("1"), 1,
         4 + kVBMaxNesting},
        {"blocks", blocks, ULONG(kVBMaxNesting) + 1, 3},
        {"operator chain", chain, 1, 5 + 2 * (kVBMaxExpressionDepth - 1)},
        {"member chain", members, 1, 12 + 2 * (kVBMaxExpressionDepth - 1)},
    };
    for (const Case& c : cases) {
        ScriptTestItem item;
        MacroEngine run({{"Tabelle", &item}});
        // The text is refused as a whole before it runs, so the note must not appear, and the
        // member chain fails by its depth and not because Tabelle has no member "a".
        run.Run(c.code + QStringLiteral("\nTabelle.Note \"ran\""));
        EXPECT_EQ(run.Error().GetDescription(), QStringLiteral("Out of stack space")) << c.what;
        EXPECT_EQ(run.Error().GetSourceLine(), c.line) << c.what;
        EXPECT_EQ(run.Error().GetCharPos(), c.column) << c.what;
        EXPECT_TRUE(item.notes.isEmpty()) << "nothing of the text runs: " << c.what;
    }

    // Within the limits the same forms run.
    ScriptTestItem item;
    MacroEngine run({{"Tabelle", &item}});
    // One parenthesis below the limit, then 2 + 1 + 500 times 1 gives 503.
    run.Run(QStringLiteral("x = ") + QString(kVBMaxNesting - 1, QLatin1Char('(')) + QStringLiteral("2") +
            QString(kVBMaxNesting - 1, QLatin1Char(')')) + QStringLiteral(" + 1") + QStringLiteral("+1").repeated(500) +
            QStringLiteral("\nTabelle.Note x"));
    EXPECT_TRUE(run.Error().GetDescription().isEmpty()) << run.Error().GetDescription().toStdString();
    EXPECT_EQ(item.notes, QStringList{QStringLiteral("503")});
}

TEST(MacroSafety, RecursionRunsOutOfStackSpaceInsteadOfOverflowingTheStack)
{
    // Each call level also walks a long expression: thousands of frames
    // below every call, so only the stack used, not the call count, tells.
    const QString longTail = QStringLiteral("+1").repeated(kVBMaxExpressionDepth - 2);
    // Recursion through a statement, inside an expression and within nested blocks. f and g have
    // no end of their own; h would end at 1000000 without an error and so fail the test.
    const QString cases[] = {
        QStringLiteral("Sub f(d) : f d + 1 : End Sub\nf 0"),
        QStringLiteral("Function g(d) : g = g(d + 1)") + longTail + QStringLiteral(" : End Function\nx = g(0)"),
        QStringLiteral("Sub h(d)\nIf d < 1000000 Then\nIf True Then\nIf True Then\nh d + 1\nEnd If\nEnd If\nEnd If\n"
                       "End Sub\nh 0"),
    };
    for (const QString& code : cases) {
        ScriptTestItem item;
        MacroEngine run({{"Tabelle", &item}});
        run.Run(code + QStringLiteral("\nTabelle.Note \"not here\""));
        EXPECT_EQ(run.Error().GetDescription(), QStringLiteral("Out of stack space")) << code.left(60).toStdString();
        EXPECT_TRUE(item.notes.isEmpty());
    }
    // A recursion of a few hundred levels is an ordinary macro, in every build.
    ScriptTestItem item;
    MacroEngine run({{"Tabelle", &item}});
    run.Run(QStringLiteral("Function Sum(n)\nIf n = 0 Then Sum = 0 Else Sum = n + Sum(n - 1)\nEnd Function\n"
                           "Tabelle.Note Sum(300)"));
    EXPECT_TRUE(run.Error().GetDescription().isEmpty()) << run.Error().GetDescription().toStdString();
    // 300 * 301 / 2 = 45150, which is also above 32767, so the sum must not be held to 16 bits.
    EXPECT_EQ(item.notes, QStringList{QStringLiteral("45150")});
}

TEST(MacroSafety, AStringBeyondTheLimitIsOutOfMemoryAtItsStatementAndTheEngineGoesOn)
{
    struct Case {
        const char* what;
        const char* code;
        ULONG line;
    };
    const Case cases[] = {
        {"doubling", "x = \"a\"\nFor i = 1 To 40\n  x = x & x\nNext\nTabelle.Note \"not here\"", 3},
        {"replacing", "x = String2\nFor i = 1 To 40\n  x = Replace(x & \"a\", \"a\", \"aa\")\nNext", 3},
    };
    for (const Case& c : cases) {
        ScriptTestItem item;
        MacroEngine run({{"Tabelle", &item}});
        run.Run(QString::fromUtf8(c.code));
        EXPECT_EQ(run.Error().GetDescription(), QStringLiteral("Out of memory")) << c.what;
        EXPECT_EQ(run.Error().GetSourceLine(), c.line) << c.what;
        EXPECT_TRUE(item.notes.isEmpty()) << c.what;
        // The engine runs the next text; the long text is gone.
        run.Run(QStringLiteral("Tabelle.Note Len(x) < 100000000"));
        // x is a global that lives on from the text before. The failed assignment left it with the
        // last value that fit.
        EXPECT_EQ(item.notes, QStringList{QStringLiteral("True")}) << c.what;
    }
    // On Error Resume Next goes on after it with Err 7.
    ScriptTestItem item;
    MacroEngine run({{"Tabelle", &item}});
    run.Run(QStringLiteral("On Error Resume Next\nx = \"a\"\nFor i = 1 To 40 : x = x & x : Next\n"
                           "Tabelle.Note Err.Number & \" \" & Len(x)"));
    // Each failing round leaves x unchanged and the loop goes on, so x stops at the longest length
    // doubling can reach. This equals kVBMaxStringLength only while that limit is a power of two.
    EXPECT_EQ(item.notes, QStringList{QStringLiteral("7 %1").arg(kVBMaxStringLength)});
}

TEST(MacroSafety, ARunawayMacroPollsTheHostAndStopsWhereItIsInterrupted)
{
    ScriptTestItem item;
    MacroEngine run({{"Tabelle", &item}});
    int polls = 0;
    // The loop below calls no host member, so the polls have to come from the engine's own running
    // of statements.
    run.engine->SetRunPoll([&] {
        ++polls;
        if (polls == 3)
            run.engine->Interrupt();
    });
    run.Run(QStringLiteral("Tabelle.Note \"start\"\r\n  Do While True : Loop\r\nTabelle.Note \"not here\""));
    // Also shows that no further poll follows the interrupt.
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(item.notes, QStringList{QStringLiteral("start")});
    EXPECT_EQ(run.Error().GetDescription(), QStringLiteral("User interrupt occurred"));
    EXPECT_EQ(run.Error().GetSourceLine(), 2u);
    // Columns count from 0: two spaces stand before "Do". The source text below keeps them but not
    // the line break.
    EXPECT_EQ(run.Error().GetCharPos(), 2);
    EXPECT_EQ(run.Error().GetSourceText(), QStringLiteral("  Do While True : Loop"));

    // The engine runs the next text as usual.
    run.engine->SetRunPoll({});
    // The interrupt must not carry over into this run. A For counter ends one step past its limit,
    // hence 4.
    run.Run(QStringLiteral("For i = 1 To 3 : Next : Tabelle.Note i"));
    EXPECT_EQ(item.notes.last(), QStringLiteral("4"));
}

TEST(MacroSafety, APollThatRunsScriptCodeIsNotPolledAgainFromInside)
{
    ScriptTestItem item;
    MacroEngine run({{"Tabelle", &item}});
    // Added to an engine that is already connected, the handler is live at once.
    run.engine->AddEventHandler(QStringLiteral("Tabelle"), QStringLiteral("Changed"),
                                QStringLiteral("Tabelle.Pause 100 : Tabelle.Note \"handler\""));
    int depth = 0;
    int deepest = 0;
    int polls = 0;
    // depth counts the polls open at the same time. If the handler started by the first poll were
    // polled too, deepest would become 2.
    run.engine->SetRunPoll([&] {
        ++depth;
        deepest = std::max(deepest, depth);
        if (++polls == 1)
            emit item.Changed(1, QStringLiteral("x")); // the host's event runs script code
        else if (polls == 3)
            run.engine->Interrupt();
        --depth;
    });
    run.Run(QStringLiteral("Do : Loop"));
    EXPECT_EQ(deepest, 1);
    // One note: only the first poll emits the signal, and its handler ran to its end inside that
    // poll.
    EXPECT_EQ(item.notes, QStringList{QStringLiteral("handler")});
    EXPECT_EQ(run.Error().GetDescription(), QStringLiteral("User interrupt occurred"));
}

#include "MacroSafetyTest.moc"
