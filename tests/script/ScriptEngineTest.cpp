// The engine host: engine names and class ids, the life of an engine, named
// items and event handlers, run through the JScript engine on host objects.
#include "tests/script/ScriptTestItem.h"

#include "script/ScriptEngine.h"
#include "script/ScriptMessages.h"

#include "platform/framework/FrameworkExceptions.h"
#include "platform/messages/RegisteredMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/tools/OleError.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Takes CScriptEngine through its life and checks each state from outside, by the notes and
// caption scripts leave on a ScriptTestItem, by the engine's state and last error, and by recorded
// message boxes. The usual path is SetEngine, Open, Attach, ConnectEvents and AddItem, then code
// or signals, then DisconnectEvents, Attach(nullptr) and Close. StartJScript covers the first
// steps; tests about the order of calls make them one by one. Global code given before the
// connection waits for it, while a signal sent before it is lost.
const CContCLSID kTabelleClsid("{A4403587-7D6E-4373-B278-FB31F7E19E0A}");

// Opened, attached to owner and connected, as the program runs macros.
std::unique_ptr<CScriptEngine> StartJScript(QWidget* owner)
{
    // The engine must be chosen before it opens, because Open creates whatever the class id names
    // at that time.
    auto engine = std::make_unique<CScriptEngine>();
    engine->SetEngine("JScript Language");
    if (!engine->IsOpen())
        engine->Open();
    // owner may be null, as several tests pass it; code still runs then.
    engine->Attach(owner);
    engine->ConnectEvents();
    return engine;
}

} // namespace

TEST(ScriptEngine, EngineNamesAreExactAndAnUnknownNameKeepsTheClassId)
{
    struct Case {
        const char* name;
        bool accepted;
        const char* clsidAfter;
    };
    // Names are compared with their letter case, and "JScript" alone is not a name of the JScript
    // engine.
    const Case cases[] = {
        {"VBScript", true, kVBScriptClsid},
        {"JScript Language", true, kJScriptClsid},
        {"vbscript", false, kJScriptClsid},
        {"JScript", false, kJScriptClsid},
        {"", false, kJScriptClsid},
    };
    for (const Case& c : cases) {
        CScriptEngine engine;
        EXPECT_EQ(engine.GetEngineClsid(), CContCLSID(kVBScriptClsid)) << "the default engine";
        // Starts from JScript, not from the default, so a refused name that fell back to VBScript
        // would show in the class id below.
        engine.SetEngine(CContCLSID(kJScriptClsid));
        if (c.accepted)
            EXPECT_NO_THROW(engine.SetEngine(c.name)) << c.name;
        else
            EXPECT_THROW(engine.SetEngine(c.name), CNotSupportedException) << c.name;
        EXPECT_EQ(engine.GetEngineClsid(), CContCLSID(c.clsidAfter)) << c.name;
    }
}

TEST(ScriptEngine, UnknownClassIdIsReportedAndThrownAsClassNotRegistered)
{
    CScriptEngine engine;
    // Setting an unregistered class id raises nothing; the failure comes only when Open needs the
    // class.
    engine.SetEngine(CContCLSID("{00000000-1111-2222-3333-444444444444}"));
    try {
        engine.Open();
        FAIL() << "Open must throw";
    } catch (const COleException& e) {
        EXPECT_EQ(e.m_sc, REGDB_E_CLASSNOTREG);
    }
    // Open both shows the failure to the user and throws it, so a caller that catches the
    // exception need not show it again.
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(QStringLiteral("0x80040154")));
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(QStringLiteral("Class not registered")));
    // The type also holds the button bits, so the icon is masked out before the comparison.
    EXPECT_EQ(MessageBoxRecorder::Instance().Requests().back().type & MB_ICONMASK, unsigned(MB_ICONSTOP));
    EXPECT_FALSE(engine.IsOpen());
}

TEST(ScriptEngine, ProgramOrderRunsGlobalCodeOnTheItemAndLeavesTheItemAlive)
{
    auto item = std::make_unique<ScriptTestItem>();
    QPointer<ScriptTestItem> watch(item.get());
    NoticeOwner owner;
    {
        std::unique_ptr<CScriptEngine> engine = StartJScript(&owner);
        EXPECT_EQ(engine->GetScriptState(), SCRIPTSTATE_CONNECTED);
        engine->AddItem(QStringLiteral("Tabelle"), kTabelleClsid, item.get());
        // The engine is connected, so both statements have run when the call returns.
        engine->AddGlobalCode(QStringLiteral("Tabelle.Note(Tabelle.Title(1));\r\nTabelle.Caption = 'set';"), 0, 1);
        EXPECT_EQ(item->notes, QStringList{QStringLiteral("Title 1")});
        EXPECT_EQ(item->Caption(), QStringLiteral("set"));
        engine->DisconnectEvents();
        engine->Attach(nullptr);
        // Letting go of the owner does not close the engine; that takes the Close below.
        EXPECT_EQ(engine->GetOwner(), nullptr);
        engine->Close(); // collects the engine's garbage
        EXPECT_FALSE(engine->IsOpen());
    }
    // Runs the events still posted before the pointer is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(watch.isNull()) << "the engine must not own the host's object";
    EXPECT_TRUE(owner.errors.empty());
}

TEST(ScriptEngine, CloseIsHarmlessWhenNeverOpenedAndTwice)
{
    CScriptEngine engine;
    EXPECT_NO_THROW(engine.Close());
    std::unique_ptr<CScriptEngine> open = StartJScript(nullptr);
    open->Close();
    // The second Close finds nothing left to close and must leave the state at SCRIPTSTATE_CLOSED.
    EXPECT_NO_THROW(open->Close());
    EXPECT_FALSE(open->IsOpen());
    EXPECT_EQ(open->GetScriptState(), SCRIPTSTATE_CLOSED);
}

TEST(ScriptEngine, AttachAfterCloseGivesAFreshEngineWithoutItems)
{
    ScriptTestItem first(QStringLiteral("First"));
    ScriptTestItem second(QStringLiteral("Second"));
    NoticeOwner owner;
    CScriptEngine engine;
    engine.SetEngine("JScript Language");
    engine.Open();
    engine.AddItem(QStringLiteral("Tabelle"), kTabelleClsid, &first);
    engine.Close();
    EXPECT_FALSE(engine.IsOpen());

    // Attach opens a closed engine by itself, so no second Open is needed. It brings back neither
    // the items nor the connection, which are set up again below.
    engine.Attach(&owner);
    EXPECT_TRUE(engine.IsOpen());
    // The old item is gone, so the name takes the new object.
    engine.AddItem(QStringLiteral("Tabelle"), kTabelleClsid, &second);
    engine.ConnectEvents();
    engine.AddGlobalCode(QStringLiteral("Tabelle.Note(Tabelle.Title(2))"));
    EXPECT_TRUE(first.notes.isEmpty());
    // Title puts the object's own name before the number, so "Second 2" tells which object the
    // script reached.
    EXPECT_EQ(second.notes, QStringList{QStringLiteral("Second 2")});
}

TEST(ScriptEngine, AttachBeforeAnyOpenOpensTheEngine)
{
    NoticeOwner owner;
    ScriptTestItem item;
    CScriptEngine engine;
    engine.SetEngine("JScript Language");
    // Attach opens the engine here, which is why the engine name has to be set before it.
    engine.Attach(&owner);
    ASSERT_TRUE(engine.IsOpen());
    engine.AddItem(QStringLiteral("Bild"), kTabelleClsid, &item);
    engine.ConnectEvents();
    engine.AddGlobalCode(QStringLiteral("Bild.Note('ran')"));
    EXPECT_EQ(item.notes, QStringList{QStringLiteral("ran")});
}

TEST(ScriptEngine, SecondItemOfTheSameNameKeepsTheFirstObject)
{
    ScriptTestItem first(QStringLiteral("First"));
    ScriptTestItem second(QStringLiteral("Second"));
    std::unique_ptr<CScriptEngine> engine = StartJScript(nullptr);
    engine->AddItem(QStringLiteral("Tabelle"), kTabelleClsid, &first);
    engine->AddItem(QStringLiteral("Tabelle"), kTabelleClsid, &second);
    // While the engine stays open the name is taken: the second AddItem changes nothing and raises
    // no error. Only a Close frees the name for another object.
    engine->AddGlobalCode(QStringLiteral("Tabelle.Note(Tabelle.Title(3))"));
    EXPECT_EQ(first.notes, QStringList{QStringLiteral("First 3")});
    EXPECT_TRUE(second.notes.isEmpty());
}

TEST(ScriptEngine, CodeAddedBeforeConnectRunsWhenTheEngineConnects)
{
    ScriptTestItem item;
    CScriptEngine engine;
    engine.SetEngine("JScript Language");
    engine.Open();
    engine.AddItem(QStringLiteral("Tabelle"), kTabelleClsid, &item);
    // Kept by the engine and not run yet; ConnectEvents runs it.
    engine.AddGlobalCode(QStringLiteral("Tabelle.Note('early')"));
    EXPECT_TRUE(item.notes.isEmpty());
    engine.ConnectEvents();
    EXPECT_EQ(item.notes, QStringList{QStringLiteral("early")});
    engine.AddGlobalCode(QString()); // empty code calls nothing
    EXPECT_EQ(item.notes.size(), 1);
}

TEST(ScriptEngine, EventHandlerRunsOnTheSignalWithItsArgumentsWhileConnected)
{
    ScriptTestItem item;
    CScriptEngine engine;
    engine.SetEngine("JScript Language");
    engine.Open();
    engine.AddItem(QStringLiteral("Tabelle"), kTabelleClsid, &item, TRUE);
    // Parameter names from the signal, and from the event name.
    engine.AddEventHandler(QStringLiteral("Tabelle"), QStringLiteral("Changed"),
                           QStringLiteral("Tabelle.Note(count + ':' + text)"));
    // Names in the event text replace those of the signal, so the handler reads its arguments as n
    // and t instead of count and text.
    engine.AddEventHandler(QStringLiteral("Tabelle"), QStringLiteral("Changed(n, t)"),
                           QStringLiteral("Tabelle.Note('named ' + n + t)"));
    // Empty code adds no handler, so one signal gives two notes below and not three.
    engine.AddEventHandler(QStringLiteral("Tabelle"), QStringLiteral("Changed"), QString());

    // Unlike global code, a signal sent before the connection is not kept: no note with "before"
    // turns up after ConnectEvents.
    emit item.Changed(1, QStringLiteral("before"));
    EXPECT_TRUE(item.notes.isEmpty()) << "handlers fire only while connected";

    engine.ConnectEvents();
    emit item.Changed(3, QStringLiteral("x"));
    // The handlers run in the order they were added: 3 + ':' + 'x' gives "3:x", then 'named ' + 3
    // + 'x' gives "named 3x".
    EXPECT_EQ(item.notes, (QStringList{QStringLiteral("3:x"), QStringLiteral("named 3x")}));

    engine.DisconnectEvents();
    emit item.Changed(4, QStringLiteral("after"));
    EXPECT_EQ(item.notes.size(), 2);
}

TEST(ScriptEngine, CallThroughAnItemWhoseObjectWasDeletedIsAScriptError)
{
    auto item = std::make_unique<ScriptTestItem>();
    std::unique_ptr<CScriptEngine> engine = StartJScript(nullptr);
    engine->AddItem(QStringLiteral("Tabelle"), kTabelleClsid, item.get());
    // The host deletes its object while the engine still holds the name. The call must end as a
    // script error on its own line, not reach the freed object.
    item.reset();
    engine->AddGlobalCode(QStringLiteral("var a = 1;\nTabelle.Title(1);"));
    EXPECT_EQ(engine->GetLastError().GetSourceLine(), 2u);
    EXPECT_FALSE(engine->GetLastError().GetDescription().isEmpty());
}

TEST(ScriptEngine, EventHandlerNamesSplitAtTheFirstUnderscore)
{
    struct Case {
        const char* name;
        BOOL result;
        const char* object;
        const char* event;
    };
    // An underscore at the start gives an empty object name and still counts as a split. Without
    // one the result is FALSE, the whole name goes into object and event is not written.
    const Case cases[] = {
        {"Tabelle_Changed", TRUE, "Tabelle", "Changed"},
        {"A_B_C", TRUE, "A", "B_C"},
        {"_Event", TRUE, "", "Event"},
        {"NoUnderscore", FALSE, "NoUnderscore", "unchanged"},
    };
    for (const Case& c : cases) {
        QString object;
        // Set to a known text so that the FALSE case can show that event was left alone.
        QString event = QStringLiteral("unchanged");
        EXPECT_EQ(CScriptEngine::ParseEventHandlerName(QString::fromLatin1(c.name), object, event), c.result) << c.name;
        EXPECT_EQ(object, QString::fromLatin1(c.object)) << c.name;
        EXPECT_EQ(event, QString::fromLatin1(c.event)) << c.name;
    }
    // Joining is undone by the split only if the object name has no underscore: "A_B" and "C" join
    // to "A_B_C", which splits into "A" and "B_C".
    EXPECT_EQ(CScriptEngine::MakeEventHandlerName(QStringLiteral("B"), QStringLiteral("C")), QStringLiteral("B_C"));
}

TEST(ScriptEngine, LibrarySharesTheProgramsMessageIds)
{
    // RegisterWindowMessage returns 0 when it fails, which the comparison below could not tell
    // from a match.
    EXPECT_NE(wm_ScriptError, 0u);
    // The same text gives the same id wherever it is registered, so these strings are the contract
    // between library and program: changing one on one side only would leave its messages
    // unanswered.
    EXPECT_EQ(wm_ScriptError, RegisterWindowMessage(QStringLiteral("MESSAGE_SCRIPT_ERROR")));
    EXPECT_EQ(wm_EditClose, RegisterWindowMessage(QStringLiteral("MESSAGE_EDIT_CLOSE")));
    EXPECT_EQ(wm_StartPage, RegisterWindowMessage(QStringLiteral("MESSAGE_START_PAGE")));
    EXPECT_EQ(wm_GoToPage, RegisterWindowMessage(QStringLiteral("MESSAGE_GO_TO_PAGE")));
    EXPECT_EQ(wm_CallPage, RegisterWindowMessage(QStringLiteral("MESSAGE_CALL_PAGE")));
    EXPECT_EQ(wm_DestroyControlContainer, RegisterWindowMessage(QStringLiteral("MESSAGE_DESTROY_CONTROL_CONTAINER")));
}
