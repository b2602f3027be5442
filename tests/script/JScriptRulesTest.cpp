// The JScript engine under the rules of the VBScript engine: a script
// reaches only the members its host objects declare, also on objects that
// members return, and Interrupt ends a running script, from the host's poll
// or from another thread, reported where it stopped.
#include "tests/script/ScriptTestItem.h"

#include "script/ScriptEngine.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

const CContCLSID kJSItemClsid("{A4403587-7D6E-4373-B278-FB31F7E19E0A}");

// A host object whose member returns another host object, and that tells
// other threads when a script has started.
class ParentItem : public ScriptTestItem {
    Q_OBJECT
public:
    Q_INVOKABLE QObject* Child() { return &child; }
    Q_INVOKABLE void Started() { started = true; }
    ScriptTestItem child{QStringLiteral("Child")};
    std::atomic<bool> started{false};
};

// A JScript engine as a host runs one, with the item "Tabelle".
struct JSRun {
    NoticeOwner owner;
    std::unique_ptr<CScriptEngine> engine = std::make_unique<CScriptEngine>();

    explicit JSRun(QObject* item)
    {
        engine->SetEngine("JScript Language");
        engine->Open();
        engine->Attach(&owner);
        engine->ConnectEvents();
        engine->AddItem(QStringLiteral("Tabelle"), kJSItemClsid, item, TRUE);
    }
    ~JSRun()
    {
        engine->DisconnectEvents();
        engine->Attach(nullptr);
        engine->Close();
    }
    void Run(const QString& code) { engine->AddGlobalCode(code, 7, 1); }
    const CScriptError& Error() { return engine->GetLastError(); }
};

} // namespace

TEST(JScriptRules, AScriptReachesOnlyTheMembersItsObjectsDeclare)
{
    struct Case {
        const char* code;
        bool fails;
        const char* note; // what the script noted, if anything
    };
    const Case cases[] = {
        {"Tabelle.deleteLater();", true, ""},
        {"Tabelle.Refresh();", true, ""},
        {"Tabelle.Changed(1, 'x');", true, ""},
        {"Tabelle.destroyed.connect(function() {});", true, ""},
        {"Tabelle.Child().deleteLater();", true, ""},
        {"Tabelle.Note(String(Tabelle.objectName) + ' ' + ('deleteLater' in Tabelle));", false, "undefined false"},
        {"Tabelle.objectName = 'renamed';", true, ""},
        {"Tabelle.Note(Tabelle.Title(2));", false, "Title 2"},
        {"Tabelle.note(Tabelle.TITLE(3));", false, "Title 3"},
        {"Tabelle.Caption = 'declared'; Tabelle.Note(Tabelle.Caption);", false, "declared"},
        {"var c = Tabelle.Child(); c.Note(c.Title(1)); Tabelle.Note(String(c === Tabelle.Child()));", false, "true"},
    };
    for (const Case& c : cases) {
        auto item = std::make_unique<ParentItem>();
        QPointer<ParentItem> alive(item.get());
        QPointer<ScriptTestItem> child(&item->child);
        {
            JSRun run(item.get());
            run.Run(QStringLiteral("var x = 1;\n") + QString::fromUtf8(c.code));
            EXPECT_EQ(!run.Error().GetDescription().isEmpty(), c.fails)
                << c.code << ": " << run.Error().GetDescription().toStdString();
            if (c.fails) {
                EXPECT_EQ(run.Error().GetSourceLine(), 2u) << c.code;
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(alive.isNull()) << "the host's object outlives the script: " << c.code;
        EXPECT_FALSE(child.isNull()) << c.code;
        EXPECT_EQ(item->refreshed, 0) << c.code;
        EXPECT_TRUE(item->objectName().isEmpty()) << c.code;
        const QStringList notes = item->notes + item->child.notes;
        EXPECT_EQ(notes.join(QLatin1Char('|')).contains(QString::fromUtf8(c.note)), true)
            << c.code << ": " << notes.join(QLatin1Char('|')).toStdString();
    }
}

TEST(JScriptRules, ARunawayScriptPollsTheHostAtItsCallsAndStopsWhereItIsInterrupted)
{
    ParentItem item;
    JSRun run(&item);
    int polls = 0;
    run.engine->SetRunPoll([&] {
        if (++polls == 3)
            run.engine->Interrupt();
    });
    run.Run(QStringLiteral("Tabelle.Note('start');\nwhile (true) { Tabelle.Pause(5); }\nTabelle.Note('not here');"));
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(item.notes, QStringList{QStringLiteral("start")});
    EXPECT_EQ(run.Error().GetDescription(), QStringLiteral("User interrupt occurred"));
    EXPECT_EQ(run.Error().GetSourceLine(), 2u);
    EXPECT_EQ(run.Error().GetSourceText(), QStringLiteral("while (true) { Tabelle.Pause(5); }"));

    // The engine runs the next text as usual.
    run.engine->SetRunPoll({});
    run.Run(QStringLiteral("for (var i = 0; i < 3; ++i) {}\nTabelle.Note(String(i));"));
    EXPECT_EQ(item.notes.last(), QStringLiteral("3"));
}

TEST(JScriptRules, InterruptFromAnotherThreadEndsALoopThatNeverCallsTheHost)
{
    ParentItem item;
    JSRun run(&item);
    std::thread stopper([&] {
        while (!item.started)
            std::this_thread::yield();
        run.engine->Interrupt();
    });
    run.Run(QStringLiteral("Tabelle.Started();\nvar n = 0; while (true) { ++n; }\nTabelle.Note('not here');"));
    stopper.join();
    EXPECT_TRUE(item.notes.isEmpty());
    EXPECT_EQ(run.Error().GetDescription(), QStringLiteral("User interrupt occurred"));

    // Closed during its run, the engine stops it and goes afterwards
    // without a report.
    ParentItem other;
    auto engine = std::make_unique<JSRun>(&other);
    QObject::connect(&other, &ScriptTestItem::Changed, &other, [&] { engine->engine->Close(); });
    engine->Run(QStringLiteral("Tabelle.Fire(1, 'x');\nTabelle.Note('not here');"));
    EXPECT_TRUE(other.notes.isEmpty());
    EXPECT_FALSE(engine->engine->IsOpen());
    EXPECT_TRUE(engine->Error().GetDescription().isEmpty()) << engine->Error().GetDescription().toStdString();
    engine.reset();
}

#include "JScriptRulesTest.moc"
