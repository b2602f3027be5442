// Commands travel active view -> document -> template -> frame ->
// application; update handlers set the state of the command's items.
#include "tests/platform/framework/FrameworkFixture.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/StatusBar.h"
#include "platform/framework/ToolBar.h"

#include <QAction>
#include <QApplication>
#include <QTest>

namespace {

// The log holds one "taker:id" line per handler that ran, so comparing the whole list also shows
// that nobody after the taker got the command. ID_TEST_VIEW_DOC_FRAME must leave "view:1001"
// alone, with no line from the document or the frame.
TEST_F(FrameworkFixture, CommandReachesTheFirstTargetOnTheRoute)
{
    NewDoc();
    const struct {
        UINT id;
        const char* taker; // null: nobody
    } cases[] = {
        {ID_TEST_VIEW_DOC_FRAME, "view:1001"}, {ID_TEST_DOC_FRAME, "doc:1002"},
        {ID_TEST_TEMPLATE, "template:1006"},   {ID_TEST_FRAME, "frame:1003"},
        {ID_TEST_APP, "app:1004"},             {ID_TEST_NOBODY, nullptr},
    };
    for (const auto& c : cases) {
        // The log outlives a single command; without this the second row would still find
        // "view:1001" in it.
        CommandLog().clear();
        const BOOL handled = m_frame->ExecuteCommand(c.id);
        EXPECT_EQ(handled != FALSE, c.taker != nullptr) << c.id;
        EXPECT_EQ(CommandLog(), c.taker ? QStringList{QString::fromLatin1(c.taker)} : QStringList()) << c.id;
    }
}

TEST_F(FrameworkFixture, WithoutActiveDocumentTheFrameTakesTheCommand)
{
    // The view took 1001 while a document was open; with the document closed, the same id must
    // reach the frame.
    CTextDoc* doc = NewDoc();
    doc->OnCloseDocument();
    FlushDeletes();
    ASSERT_EQ(m_frame->MDIGetActive(), nullptr);
    m_frame->ExecuteCommand(ID_TEST_VIEW_DOC_FRAME);
    EXPECT_EQ(CommandLog(), QStringList{QStringLiteral("frame:1001")});
}

TEST_F(FrameworkFixture, CommandFollowsTheActiveChild)
{
    CTextDoc* first = NewDoc();
    CTextDoc* second = NewDoc();
    m_frame->MDIActivate(FrameOf(first));
    EXPECT_EQ(m_frame->GetActiveDocument(), first);
    m_frame->MDIActivate(FrameOf(second));
    EXPECT_EQ(m_frame->GetActiveDocument(), second);
    // Nothing stands before the dash: the title is " - " and then the active document's own title,
    // so it has to change with the child too.
    EXPECT_EQ(m_frame->windowTitle(), QString(QStringLiteral(" - ") + second->GetTitle()));
}

TEST_F(FrameworkFixture, UpdateHandlersEnableCheckAndRename)
{
    QAction* nobody = m_frame->CommandAction(ID_TEST_NOBODY, QStringLiteral("Nobody"));
    QAction* frameOnly = m_frame->CommandAction(ID_TEST_FRAME, QStringLiteral("Frame"));
    QAction* updated = m_frame->CommandAction(ID_TEST_UPDATE, QStringLiteral("Update"));
    // Disabled by hand so that the check for enabled below proves the update did it.
    updated->setEnabled(false); // as an earlier update without its target left it
    m_frame->UpdateCommandUI();
    EXPECT_FALSE(nobody->isEnabled());     // no handler anywhere
    EXPECT_TRUE(frameOnly->isEnabled());   // a command handler, no update handler
    // Its update handler only checks and renames: the command handler on
    // the route enables it.
    EXPECT_TRUE(updated->isEnabled());
    EXPECT_TRUE(updated->isChecked());
    EXPECT_EQ(updated->text(), QStringLiteral("Renamed"));
    // The id is kept as a decimal objectName, here "1005", so findChild gets the action while
    // GetControlId answers 0 for it.
    EXPECT_EQ(GetControlId(nobody), 0u) << "actions are found by objectName";
    EXPECT_EQ(m_frame->findChild<QAction*>(QStringLiteral("1005")), nobody);
}

TEST_F(FrameworkFixture, TriggeredActionRunsItsCommand)
{
    m_frame->CommandAction(ID_TEST_APP)->trigger();
    EXPECT_EQ(CommandLog(), QStringList{QStringLiteral("app:1004")});
}

// One class plays both a base and a derived class by opening two command layers in its
// constructor. A layer opened later is searched before the earlier ones, and within a layer the
// entries are tried in the order they were added.
class CLayered : public CCmdTarget {
public:
    CLayered()
    {
        BeginCommandMap(); // "base class"
        OnCommand(7, [this] { m_taker = QStringLiteral("base"); });
        OnCommand(8, [this] { m_taker = QStringLiteral("base"); });
        BeginCommandMap(); // "derived class": first match wins within it
        // A range from 7 to 7 covers that one id; being added first, it wins over the exact entry
        // after it.
        OnCommandRange(7, 7, [this](UINT) { m_taker = QStringLiteral("derived-first"); });
        OnCommand(7, [this] { m_taker = QStringLiteral("derived-second"); });
    }
    QString m_taker;
};

TEST(CommandMap, DerivedLayerAnswersFirstAndFirstEntryWinsWithinIt)
{
    CLayered target;
    target.ExecuteCommand(7);
    EXPECT_EQ(target.m_taker, QStringLiteral("derived-first"));
    // The later layer has no entry for 8, so the search falls through to the first one.
    target.ExecuteCommand(8);
    EXPECT_EQ(target.m_taker, QStringLiteral("base"));
    EXPECT_FALSE(target.HasCommandHandler(9));
}

TEST_F(FrameworkFixture, AcceleratorRunsEnabledCommandsOnly)
{
    m_frame->LoadAccelTable({{QKeySequence(Qt::CTRL | Qt::Key_T), ID_TEST_FRAME},
                             {QKeySequence(Qt::CTRL | Qt::Key_U), ID_TEST_NOBODY}});
    // Qt fires a window's shortcuts only while that window is active.
    QApplication::setActiveWindow(m_frame);
    QTest::keyClick(m_frame, Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(m_frame, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(CommandLog(), QStringList{QStringLiteral("frame:1003")});
    // The key still resolves to its id; the command is held back because nothing on the route
    // handles it.
    EXPECT_EQ(m_frame->AcceleratorCommand(QKeySequence(Qt::CTRL | Qt::Key_U)), ID_TEST_NOBODY);
}

TEST_F(FrameworkFixture, ToolbarVisibilityIsToggledCheckedAndKeptInTheProfile)
{
    auto* bar = new CToolBar;
    ASSERT_TRUE(bar->Create(m_frame, AFX_IDW_TOOLBAR));
    ASSERT_TRUE(bar->SetButtons({ID_TEST_FRAME, 0, ID_TEST_APP}, QSize(16, 16)));
    m_frame->addToolBar(Qt::LeftToolBarArea, bar);
    bar->show(); // added after the frame was shown
    QAction* toggle = m_frame->CommandAction(ID_VIEW_TOOLBAR);

    m_frame->UpdateCommandUI();
    EXPECT_TRUE(toggle->isChecked());
    m_frame->ExecuteCommand(ID_VIEW_TOOLBAR);
    m_frame->UpdateCommandUI();
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(toggle->isChecked());
    m_frame->SaveBarState(QStringLiteral("Bars"));

    // A new frame with the same bar comes back as it was left.
    auto* again = new CTestFrame;
    auto* bar2 = new CToolBar;
    bar2->Create(again, AFX_IDW_TOOLBAR);
    // Put at the top on purpose: finding it on the left afterwards shows that the place came from
    // the saved state.
    again->addToolBar(Qt::TopToolBarArea, bar2);
    again->LoadBarState(QStringLiteral("Bars"));
    EXPECT_TRUE(bar2->isHidden());
    EXPECT_EQ(again->toolBarArea(bar2), Qt::LeftToolBarArea);
    delete again;
}

class CRecordingStatusBar : public CStatusBar {
public:
    void DrawItem(QPainter*, int index, const QRect&, const QString& itemData) override
    {
        m_drawn << QStringLiteral("%1:%2").arg(index).arg(itemData);
    }
    QStringList m_drawn;
};

TEST(StatusBar, IndicatorPanesShowTheirTextsAndOwnerDrawnPanesGoThroughDrawItem)
{
    CRecordingStatusBar bar;
    ASSERT_FALSE(bar.SetIndicators({}));
    // Panes are counted from 0 in the order of this list, so 59138 is at index 2.
    ASSERT_TRUE(bar.SetIndicators({ID_SEPARATOR, 59137, 59138, 59139}));
    EXPECT_EQ(bar.GetCount(), 4);
    EXPECT_EQ(bar.GetPaneText(1), QStringLiteral("CAP"));
    EXPECT_EQ(bar.GetPaneText(3), QStringLiteral("SCRL"));
    EXPECT_EQ(bar.CommandToIndex(59138), 2);
    EXPECT_EQ(FindControl(&bar, 59139), bar.GetPane(3));

    bar.SetPaneOwnerDraw(0, QStringLiteral("frame 12"));
    bar.resize(400, 24);
    // Grabbing renders the bar at once without showing it, which makes the owner-drawn pane call
    // DrawItem.
    bar.grab();
    EXPECT_EQ(bar.m_drawn, QStringList{QStringLiteral("0:frame 12")});
}

} // namespace
