// Code containers: names and types, code edits, handing code to an engine,
// and the archive layout.
#include "tests/common/ArchiveBytes.h"
#include "tests/script/ScriptTestItem.h"

#include "script/ContScript.h"
#include "script/ScriptEngine.h"

#include "platform/archive/Archive.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

TEST(ContScript, NamesAndTypeFollowItemAndEvent)
{
    struct Case {
        const char* what;
        std::function<CContScript()> make;
        const char* name;
        tagSCRIPTTYPE type;
    };
    const Case cases[] = {
        {"default", [] { return CContScript(); }, "", SCRIPTTYPE_NONE},
        {"item, event, params", [] { return CContScript("B", "C", "P"); }, "B_C", SCRIPTTYPE_EVENTHANDLER},
        {"item before event",
         [] {
             // SetItemName builds the name from the item and the event known at that moment, here
             // still empty, which gives "B_". SetEventName then changes the type but leaves the
             // name alone, so the order of the two calls matters.
             CContScript s;
             s.SetItemName("B");
             s.SetEventName("C");
             return s;
         },
         "B_", SCRIPTTYPE_EVENTHANDLER},
        {"empty event is global code",
         [] {
             // Starts as an event handler. Clearing the event makes it global code, while the name
             // built by the constructor stays.
             CContScript s("B", "C", "");
             s.SetEventName("");
             return s;
         },
         "B_C", SCRIPTTYPE_GLOBALCODE},
        {"set name",
         [] {
             CContScript s;
             s.SetName("vortal");
             return s;
         },
         "vortal", SCRIPTTYPE_NONE},
    };
    for (const Case& c : cases) {
        const CContScript script = c.make();
        EXPECT_EQ(script.GetName(), QString::fromLatin1(c.name)) << c.what;
        EXPECT_EQ(script.GetType(), c.type) << c.what;
        EXPECT_TRUE(script.IsSelected()) << c.what;
    }
    const CContScript handler("B", "C", "(a)");
    EXPECT_EQ(handler.GetItemName(), QStringLiteral("B"));
    EXPECT_EQ(handler.GetEventName(), QStringLiteral("C"));
    EXPECT_EQ(handler.GetParams(), QStringLiteral("(a)"));
}

TEST(ContScript, CodeIsAppendedAndPrependedWithLineBreaks)
{
    CContScript script;
    script.AppendCode("a");
    // The line break is added even when there is no code yet, so appending to an empty container
    // leaves an empty first line.
    EXPECT_EQ(script.GetCode(), QStringLiteral("\r\na"));
    script.SetCode("");
    script.AddCodeAtTop("a");
    EXPECT_EQ(script.GetCode(), QStringLiteral("a\r\n"));
    script.SetCode("mid");
    script.AddCodeAtTop("top");
    script.AppendCode("end");
    EXPECT_EQ(script.GetCode(), QStringLiteral("top\r\nmid\r\nend"));
}

TEST(ContScript, AddToRunsGlobalCodeAndEventHandlersWithTheCookie)
{
    NoticeOwner owner;
    ScriptTestItem item;
    CScriptEngine engine;
    engine.SetEngine("JScript Language");
    engine.Open();
    engine.Attach(&owner);
    engine.AddItem(QStringLiteral("B"), CContCLSID(), &item, TRUE);

    CContScript handler("B", "Changed", "(n, t)");
    // The script sees the signal's arguments under the names given in the params: with n = 2 and t
    // = "x", t + n joins them to "x2".
    handler.SetCode("B.Note(t + n);");
    handler.AddTo(&engine);
    CContScript global;
    global.SetEventName("");
    // The unfinished call is a syntax error, and a script is parsed as a whole before it runs. So
    // the first line does not run either, and "global" is missing from the notes.
    global.SetCode("B.Note('global');\r\nbroken(");
    global.AddTo(&engine);
    CContScript none;
    // Neither an item nor an event was set, so the type is still SCRIPTTYPE_NONE, and AddTo
    // neither runs the code nor reports an error.
    none.SetCode("B.Note('never');");
    none.AddTo(&engine);

    // Must come before the emit, as a signal reaches only what is connected at that moment.
    engine.ConnectEvents();
    emit item.Changed(2, QStringLiteral("x"));
    EXPECT_EQ(item.notes, QStringList{QStringLiteral("x2")});
    QCoreApplication::processEvents();
    ASSERT_EQ(owner.errors.size(), 1u);
    // The cookie is how the owner learns which container failed, so two containers must not share
    // one.
    EXPECT_EQ(owner.errors[0].lParam, LPARAM(global.GetCookie()));
    EXPECT_NE(global.GetCookie(), handler.GetCookie());
}

TEST(ContScript, StoredThroughAPointerMatchesTheByteLayout)
{
    CContScript script("A", "B", "(x)");
    // A new container is selected, so the flag is switched off to make a store that ignores it
    // show up.
    script.Select(FALSE);
    script.SetCode("y");
    const QByteArray expected = Hex("FF FF 00 00 0B 00") + QByteArray("CContScript") +
                                Hex("03 41 5F 42  01 41  01 42  03 28 78 29  02 00 00 00  00 00 00 00  01 79");
    // Storing through a pointer puts the class name in front of the members. Renaming the class or
    // reordering its members would change the format of stored data.
    EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteObject(&script); }).toHex(' '), expected.toHex(' '));
}

TEST(ContScript, HandWrittenRecordLoadsAndRoundTripsWithoutEditor)
{
    QByteArray bytes = Hex("FF FF 00 00 0B 00") + QByteArray("CContScript") +
                       Hex("06 76 6F 72 74 61 6C  00  00  00  01 00 00 00  01 00 00 00  05 61 0D 0A 62 FC");
    CContScript* loaded = nullptr;
    {
        CArchive ar(&bytes, CArchive::load);
        ar >> loaded;
    }
    // Loading through a pointer creates the object, and the caller has to delete it.
    std::unique_ptr<CContScript> owned(loaded);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->GetName(), QStringLiteral("vortal"));
    EXPECT_EQ(owned->GetType(), SCRIPTTYPE_GLOBALCODE);
    EXPECT_TRUE(owned->IsSelected());
    EXPECT_EQ(owned->GetCode(), QStringLiteral("a\r\nb\u00FC"));
    EXPECT_FALSE(owned->IsInEditor());

    const QByteArray again = Store([&](CArchive& ar) { ar.WriteObject(owned.get()); });
    // The last character of the code, read from a single byte, must also go back as that byte, not
    // as UTF-8.
    EXPECT_EQ(again, bytes);
}

TEST(ContScript, CopyKeepsEverythingButTheEditor)
{
    CContScript original("B", "C", "P");
    original.SetCode("code");
    original.Select(FALSE);
    QWidget parent;
    original.Edit(&parent);
    ASSERT_TRUE(original.IsInEditor());

    const CContScript copy(original);
    EXPECT_EQ(copy.GetName(), QStringLiteral("B_C"));
    EXPECT_EQ(copy.GetParams(), QStringLiteral("P"));
    EXPECT_EQ(copy.GetCode(), QStringLiteral("code"));
    EXPECT_EQ(copy.GetType(), SCRIPTTYPE_EVENTHANDLER);
    EXPECT_FALSE(copy.IsSelected());
    EXPECT_FALSE(copy.IsInEditor());
    // The parent is declared after the container and so is destroyed first, along with its child
    // widgets. Ending the edit here closes the editor while both still exist.
    original.StopEdit();
}
