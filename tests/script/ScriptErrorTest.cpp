// Script errors: the record the engine keeps, the notice posted to the owner
// (one per error, each with its own record) and the message-output line when
// there is no owner.
#include "tests/script/ScriptTestItem.h"

#include "script/ScriptEngine.h"

#include "platform/tools/MessageOutput.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Feeds failing JScript text to an engine and checks where the error shows up: in the engine's
// last-error record, in a notice to the owner window, or in the message output. A test makes the
// owner first, then a connected engine, adds bad code and lets the event loop run, because a
// notice arrives only there. NoticeOwner copies line and description while it handles the notice,
// so those copies can still be checked after the engine is gone.
std::unique_ptr<CScriptEngine> ConnectedEngine(QWidget* owner)
{
    auto engine = std::make_unique<CScriptEngine>();
    engine->SetEngine("JScript Language");
    engine->Open();
    engine->Attach(owner);
    engine->ConnectEvents();
    return engine;
}

// Collects message-output lines while it lives.
struct OutputLines {
    OutputLines()
    {
        // The sink holds a pointer to this object, so the object has to stay in place until the
        // destructor puts the previous sink back.
        previous = SetOutMessageSink([this](const OutMessageLine& line) { lines.push_back(line); });
    }
    ~OutputLines() { SetOutMessageSink(previous); }
    std::vector<OutMessageLine> lines;
    OutMessageSink previous;
};

} // namespace

TEST(ScriptError, SyntaxErrorPostsOneNoticeWithLineColumnAndText)
{
    NoticeOwner owner;
    std::unique_ptr<CScriptEngine> engine = ConnectedEngine(&owner);
    engine->AddGlobalCode(QStringLiteral("var a = 1;\r\nvar b = 2;\r\nvar c = (;\r\n"), 0, 1);
    EXPECT_TRUE(owner.errors.empty()) << "the notice is posted, not sent";
    QCoreApplication::processEvents();

    ASSERT_EQ(owner.errors.size(), 1u);
    EXPECT_EQ(owner.errors[0].wParam, 0u);
    EXPECT_EQ(owner.errors[0].lParam, 0);
    const CScriptError& error = engine->GetLastError();
    EXPECT_EQ(error.GetSourceLine(), 3u);
    EXPECT_EQ(error.GetCharPos(), 9) << "0-based: the ';' after '('";
    EXPECT_TRUE(error.GetDescription().contains(QStringLiteral("SyntaxError"))) << error.GetDescription().toStdString();
    EXPECT_EQ(error.GetSourceText(), QStringLiteral("var c = (;"));
    EXPECT_EQ(error.GetSourceContext(), 0u);
}

TEST(ScriptError, RuntimeErrorHasColumnZeroAndLinesCountFromTheStartLine)
{
    NoticeOwner owner;
    std::unique_ptr<CScriptEngine> engine = ConnectedEngine(&owner);
    // A context beyond 32 bits arrives whole.
    const ScriptContext context = ScriptContext(0x123456789Aull);
    engine->AddGlobalCode(QStringLiteral("var a = 1;\nfoo.bar();"), context, 10);
    QCoreApplication::processEvents();

    ASSERT_EQ(owner.errors.size(), 1u);
    // The context travels as the notice's lParam. Cut to 32 bits, 0x123456789A would arrive as
    // 0x3456789A.
    EXPECT_EQ(owner.errors[0].lParam, LPARAM(context));
    const CScriptError& error = engine->GetLastError();
    EXPECT_EQ(error.GetSourceLine(), 11u);
    EXPECT_EQ(error.GetCharPos(), 0);
    EXPECT_EQ(error.GetSourceText(), QStringLiteral("foo.bar();"));
    EXPECT_EQ(error.GetSourceContext(), context);
}

TEST(ScriptError, EachNoticeCarriesItsOwnRecord)
{
    NoticeOwner owner;
    std::unique_ptr<CScriptEngine> engine = ConnectedEngine(&owner);
    engine->AddGlobalCode(QStringLiteral("first();"), 1, 1);
    engine->AddGlobalCode(QStringLiteral("\n\nsecond();"), 2, 1);
    // The engine may be gone before the notices are handled.
    engine.reset();
    QCoreApplication::processEvents();

    ASSERT_EQ(owner.errors.size(), 2u);
    EXPECT_EQ(owner.errors[0].lParam, 1);
    EXPECT_EQ(owner.errors[0].line, 1u);
    EXPECT_TRUE(owner.errors[0].description.contains(QStringLiteral("first")));
    EXPECT_EQ(owner.errors[1].lParam, 2);
    EXPECT_EQ(owner.errors[1].line, 3u);
    EXPECT_TRUE(owner.errors[1].description.contains(QStringLiteral("second")));
    EXPECT_EQ(CScriptEngine::GetNoticeError(), nullptr) << "only while a notice is handled";
}

TEST(ScriptError, ANoticeWhoseHandlerFailsLeavesNoRecordBehind)
{
    NoticeOwner owner;
    // The owner's newest handler fails; the event loop's boundary tells it.
    BindMessage(&owner, wm_ScriptError, [](WPARAM, LPARAM) -> LRESULT {
        // The lambda has to name LRESULT as its return type: its body only throws, and void would
        // be deduced.
        throw std::runtime_error("The editor cannot be opened");
    });
    std::unique_ptr<CScriptEngine> engine = ConnectedEngine(&owner);
    engine->AddGlobalCode(QStringLiteral("broken();"), 1, 1);
    // This call has to return normally. An exception that got through would end the test before
    // the check below.
    QCoreApplication::processEvents();
    EXPECT_EQ(CScriptEngine::GetNoticeError(), nullptr) << "the failed notice's record is gone with it";
}

TEST(ScriptError, WithoutOwnerOneOutputLineIsWrittenAndNothingPosted)
{
    NoticeOwner bystander;
    OutputLines output;
    std::unique_ptr<CScriptEngine> engine = ConnectedEngine(&bystander);
    // The bystander was the owner until here, so an empty list shows that detaching really took it
    // out.
    engine->Attach(nullptr);
    engine->AddGlobalCode(QStringLiteral("var a = 1;\nfoo.bar();"));
    QCoreApplication::processEvents();

    EXPECT_TRUE(bystander.errors.empty());
    // An ASSERT, because the lines below index the first entry.
    ASSERT_EQ(output.lines.size(), 1u);
    EXPECT_EQ(output.lines[0].text,
              QStringLiteral("Scriptfehler ReferenceError: foo is not defined in Zeile: 2: foo.bar();"));
    EXPECT_EQ(output.lines[0].sourceFile, QStringLiteral("ScriptEngine"));
    // Both source fields are compared as literals, so a change in what the engine passes with the
    // line must be repeated here.
    EXPECT_EQ(output.lines[0].sourceLine, 613);
}

TEST(ScriptError, ErrorInsideAnEventHandlerIsReportedWithTheHandlersContext)
{
    NoticeOwner owner;
    ScriptTestItem item;
    std::unique_ptr<CScriptEngine> engine = ConnectedEngine(&owner);
    engine->AddItem(QStringLiteral("Tabelle"), CContCLSID(), &item, TRUE);
    engine->AddEventHandler(QStringLiteral("Tabelle"), QStringLiteral("Changed"),
                            QStringLiteral("var x = count;\nmissing(x);"), 77);
    emit item.Changed(5, QStringLiteral("t"));
    QCoreApplication::processEvents();

    ASSERT_EQ(owner.errors.size(), 1u);
    EXPECT_EQ(owner.errors[0].lParam, 77);
    EXPECT_EQ(engine->GetLastError().GetSourceLine(), 2u);
    EXPECT_EQ(engine->GetLastError().GetSourceText(), QStringLiteral("missing(x);"));
}

TEST(ScriptError, UnknownEventIsAScriptErrorNotAFailure)
{
    NoticeOwner owner;
    ScriptTestItem item;
    std::unique_ptr<CScriptEngine> engine = ConnectedEngine(&owner);
    engine->AddItem(QStringLiteral("Tabelle"), CContCLSID(), &item, TRUE);
    // ScriptTestItem has no signal called Nothing. The call must return all the same and report
    // the mistake like any other script error, by notice and record.
    EXPECT_NO_THROW(engine->AddEventHandler(QStringLiteral("Tabelle"), QStringLiteral("Nothing"),
                                            QStringLiteral("x();"), 5));
    QCoreApplication::processEvents();
    ASSERT_EQ(owner.errors.size(), 1u);
    EXPECT_TRUE(engine->GetLastError().GetDescription().contains(QStringLiteral("Nothing")));
}
