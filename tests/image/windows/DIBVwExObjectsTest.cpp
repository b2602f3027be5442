// The objects of a count in the extended image view: drawn over the image,
// picked with the mouse by mouse mode, edited through the object commands,
// highlighted from the table, and closed with the image window.

#include "tests/image/windows/ImageWindowFixture.h"

#include "analysis/engine/EllipsenObj.h"
#include "analysis/engine/ObjData.h"
#include "analysis/windows/ObjDataDoc.h"
#include "analysis/engine/ObjDataII.h"
#include "image/engine/RPolygon.h"
#include "data/windows/GridView2.h"
#include "image/windows/ObjDataCountTable.h"
#include "platform/framework/CmdUI.h"
#include "platform/messages/MessageMap.h"
#include "platform/messages/WindowMessages.h"
#include "platform/strings/StringTable.h"
#include "tests/common/TestSupport.h"

#include <QDialog>
#include <QDir>
#include <QMouseEvent>

namespace {

// Records what the view hands to the class-learning and add-object windows.
class PickingTools : public IImageToolWindows {
public:
    // Accepts every kind of tool window, so the commands that depend on one can run in the tests.
    bool CanCreate(ImageToolKind) const override { return true; }
    QWidget* Create(ImageToolKind kind, CDIBVwEx* view) override
    {
        // The view is the parent, so Qt deletes the dialog together with the view.
        auto* dlg = new QDialog(view);
        dlg->setProperty("kind", int(kind));
        return dlg;
    }
    BOOL Apply(ImageToolKind, QWidget*) override { return FALSE; }
    void LearnColor(QWidget*, COLORREF colour) override { m_colours.push_back(colour); }
    // Keeps the address and not a copy, which lets a test check that the very object of the table
    // was handed over. The address is good only as long as the table keeps the object.
    void LearnObject(QWidget*, const CObjDataBase& object) override { m_learned.push_back(&object); }
    void AddObjectPoint(QWidget*, CPoint point) override { m_points.push_back(point); }
    std::vector<COLORREF> m_colours;
    std::vector<const CObjDataBase*> m_learned;
    std::vector<CPoint> m_points;
};

// Builds a rectangular object whose outline runs from the top left corner through top right,
// bottom right and bottom left and is then closed. The centroid is the middle of the box. The
// caller gets a bare pointer and hands it to a table.
CObjData* Segmented(const CRect& box)
{
    auto* object = new CObjData;
    object->m_Rect = box;
    object->SetCentroid(box.CenterPoint().x, box.CenterPoint().y);
    for (const CPoint& p : {box.TopLeft(), CPoint(box.right, box.top), box.BottomRight(), CPoint(box.left, box.bottom)})
        object->m_Polygon.Add(p);
    object->m_Polygon.Close();
    return object;
}

class ViewObjects : public ImageWindowFixture {
protected:
    // The order matters. The table template is needed by the count table and by the opening of the
    // grid document, and the image window must exist before the grid document is attached to it.
    // The views are updated last, once the document knows its table.
    void SetUp() override
    {
        ImageWindowFixture::SetUp();
        MessageBoxRecorder::Instance().Install();
        SetSegmentationEngine(&m_engine);
        m_tableTemplate = new CMultiDocTemplate(2, QStringLiteral("\nGrid\nGrid\n\n\n\n"), RUNTIME_CLASS(CObjDataDoc),
                                                nullptr, RUNTIME_CLASS(CGridView2));
        m_app->AddDocTemplate(m_tableTemplate);
        m_tables = std::make_unique<CObjDataCountTable>(m_tableTemplate, nullptr, nullptr, nullptr);
        SetCountTable(m_tables.get());
        m_engine.m_AOIDoc.SetImageSize(100, 80, TRUE);
        m_view = OpenOneToOne(QStringLiteral("o.bmp"), RGB(90, 90, 90), RGB(160, 160, 160), m_doc);
        ASSERT_NE(m_view, nullptr);
        // An empty path asks the template for a new, empty document instead of a file.
        m_table = dynamic_cast<CObjDataDoc*>(m_tableTemplate->OpenDocumentFile(QString()));
        ASSERT_NE(m_table, nullptr);
        m_table->m_Colors = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0), RGB(0, 255, 255)};
        m_doc->m_pObjDataDoc = m_table;
        m_doc->UpdateViews();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The tests register a tool window object from their own stack, which is gone by now. It
        // is unregistered before the base class takes the windows down, so nothing can call it on
        // the way.
        SetImageToolWindows(nullptr);
        ImageWindowFixture::TearDown();
    }
    // Two segmented objects, the second one hidden.
    void AddSegmented()
    {
        m_table->AddObject(Segmented(CRect(10, 10, 30, 30)));
        m_table->AddObject(Segmented(CRect(60, 40, 80, 60)));
        m_table->GetObject(1)->m_bHidden = TRUE;
    }
    // Asks for the state of a command the way a menu does, through OnCmdMsg. The result is
    // optional: a command whose state was never set gives an empty value, which is not equal to
    // false, so the tests tell a disabled command from an unhandled one.
    std::optional<bool> Enabled(UINT id)
    {
        CCmdUI probe(id);
        m_view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe);
        return probe.Enabled();
    }
    // Takes image coordinates, so the tests need not know about margins, rulers or scrolling. It
    // sends just the press; a test that needs a drag sends the release itself. The event is
    // handled before the call returns.
    void Click(int x, int y)
    {
        const CPoint c = m_view->ImageToClient(CPoint(x, y));
        QMouseEvent press(QEvent::MouseButtonPress, QPoint(c.x, c.y), m_view->mapToGlobal(QPoint(c.x, c.y)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_view, &press);
    }
    // "HIT_OBJECT" as the table's first view hears it: (index, table).
    std::vector<std::pair<WPARAM, LPARAM>>& ListenForHits()
    {
        BindMessage(m_table->GetFirstView(), RegisterWindowMessage(LoadStringResource(IDS_HIT_OBJECT)),
                    [this](WPARAM w, LPARAM l) {
                        m_hits.emplace_back(w, l);
                        return LRESULT(0);
                    });
        return m_hits;
    }

    FakeEngine m_engine;
    CMultiDocTemplate* m_tableTemplate = nullptr;
    std::unique_ptr<CObjDataCountTable> m_tables;
    CDIBDocEx* m_doc = nullptr;
    CDIBVwEx* m_view = nullptr;
    CObjDataDoc* m_table = nullptr;
    std::vector<std::pair<WPARAM, LPARAM>> m_hits;
};

TEST_F(ViewObjects, ObjectCommandsAreEnabledByTheTablesCurrentObject)
{
    AddSegmented();
    // The order of the commands has to match the six columns of the cases below, as both are read
    // with the same index.
    const UINT ids[] = {ID_DIBVIEW_ADD_OBJECT,     ID_DIBVIEW_DELETE_OBJECT, ID_DIBVIEW_EXCLUDE_OBJECT,
                        ID_DIBVIEW_INCLUDE_OBJECT, ID_DIBVIEW_INSERT_CUT,    ID_DIBVIEW_REMOVE_CUT};
    struct Case {
        const char* name;
        int current;
        int hovered;
        std::array<bool, 6> enabled; // add, delete, exclude, include, cut, remove cut
    };
    // A visible object can be deleted or excluded, a hidden one added or included, and both can be
    // cut. Removing a cut also needs m_nCutObject to name an object, as in the last row; being
    // current is not enough.
    for (const Case& c : {Case{"none", -1, -1, {false, false, false, false, false, false}},
                          Case{"visible", 0, -1, {false, true, true, false, true, false}},
                          Case{"hidden", 1, -1, {true, false, false, true, true, false}},
                          Case{"hovered", 0, 0, {false, true, true, false, true, true}}}) {
        SCOPED_TRACE(c.name);
        m_table->SetCurrentIndex(c.current);
        m_table->m_nCutObject = c.hovered;
        for (std::size_t i = 0; i < std::size(ids); ++i)
            EXPECT_EQ(Enabled(ids[i]), std::optional<bool>(c.enabled[i])) << ids[i];
    }

    // An ellipse table adds through the add-object window and cuts nothing.
    m_table->DeleteContents();
    auto* ellipse = new CEllipsenObj;
    ellipse->m_Rect = CRect(5, 5, 25, 25);
    m_table->AddObject(ellipse);
    m_table->SetCurrentIndex(0);
    EXPECT_EQ(Enabled(ID_DIBVIEW_ADD_OBJECT), std::optional<bool>(true));
    EXPECT_EQ(Enabled(ID_DIBVIEW_INSERT_CUT), std::optional<bool>(false));

    // Without a table (closed or never counted) all are disabled.
    m_doc->m_pObjDataDoc = nullptr;
    // The handlers must still answer without a table: an explicit false is expected, not an empty
    // state.
    for (UINT id : ids)
        EXPECT_EQ(Enabled(id), std::optional<bool>(false)) << id;
}

TEST_F(ViewObjects, ExcludeIncludeAndDeleteEditTheTable)
{
    AddSegmented();
    m_table->SetCurrentIndex(0);
    m_view->ExecuteCommand(ID_DIBVIEW_EXCLUDE_OBJECT);
    EXPECT_TRUE(m_table->GetObject(0)->m_bHidden);
    m_view->ExecuteCommand(ID_DIBVIEW_INCLUDE_OBJECT);
    EXPECT_FALSE(m_table->GetObject(0)->m_bHidden);
    m_view->ExecuteCommand(ID_DIBVIEW_DELETE_OBJECT); // segmented objects are only hidden
    EXPECT_TRUE(m_table->GetObject(0)->m_bHidden);
    EXPECT_EQ(m_table->GetObjectCount(), 2);

    // Ellipses are removed, and the program's windows hear which is current.
    struct Listener : QWidget {
        explicit Listener(QWidget* parent) : QWidget(parent)
        {
            map.On(RegisterWindowMessage(LoadStringResource(IDS_HIT_OBJECT)), [this](WPARAM w, LPARAM l) {
                heard.emplace_back(int(w), l);
                return LRESULT(0);
            });
        }
        std::vector<std::pair<int, LPARAM>> heard;
        CMessageMap map{this};
    };
    // A child of the main frame, so it is reached by a message sent to the program's windows and
    // is deleted by its parent.
    auto* listener = new Listener(m_frame);
    m_table->DeleteContents();
    for (int i = 0; i < 2; ++i) {
        auto* ellipse = new CEllipsenObj;
        // The boxes lie side by side, at x from 5 to 25 and from 45 to 65.
        ellipse->m_Rect = CRect(5 + 40 * i, 5, 25 + 40 * i, 25);
        m_table->AddObject(ellipse);
    }
    // The last of the two is deleted, so the index 1 no longer exists and the current object has
    // to fall back to 0.
    m_table->SetCurrentIndex(1);
    m_view->ExecuteCommand(ID_DIBVIEW_DELETE_OBJECT);
    EXPECT_EQ(m_table->GetObjectCount(), 1);
    ASSERT_EQ(listener->heard.size(), 1u);
    // Here the second value is the view that deleted the object, whereas a mouse click on an
    // object sends the table.
    EXPECT_EQ(listener->heard[0], std::make_pair(0, reinterpret_cast<LPARAM>(m_view)));

    // "Add Object" on ellipses opens one add-object window, mouse mode 64.
    PickingTools tools;
    SetImageToolWindows(&tools);
    m_view->ExecuteCommand(ID_DIBVIEW_ADD_OBJECT);
    QPointer<QWidget> adding = m_view->GetToolWindow(IMAGE_TOOL_ADD_OBJECT);
    ASSERT_FALSE(adding.isNull());
    EXPECT_EQ(m_doc->m_nMouseMode, int(DIBDOC_MOUSE_ADD_OBJECT));
    m_view->ExecuteCommand(ID_DIBVIEW_ADD_OBJECT);
    EXPECT_EQ(m_view->GetToolWindow(IMAGE_TOOL_ADD_OBJECT), adding.data());
}

TEST_F(ViewObjects, HighlightMarksTheObjectAndScrollsItIntoTheMiddle)
{
    CDIBDocEx* large = Open(WriteImage(QStringLiteral("large.bmp"), 640, 480, RGB(0, 0, 0), RGB(9, 9, 9)));
    ASSERT_NE(large, nullptr);
    CDIBVwEx* view = ViewOf(large);
    // Without rulers the client area belongs to the image alone, which keeps the expected scroll
    // positions simple.
    view->m_bDrawRulers = FALSE;
    view->SetShrinkToFit(FALSE);
    view->resize(200, 150);
    large->UpdateViews();
    QApplication::processEvents();
    large->m_pObjDataDoc = m_table;
    m_table->AddObject(Segmented(CRect(10, 10, 30, 30)));
    m_table->AddObject(Segmented(CRect(300, 240, 340, 280)));

    // The box from 10 to 30 lies wholly inside the 200 by 150 window, so it is marked where it is.
    view->HighlightObject(0); // in view: no scrolling
    EXPECT_EQ(view->m_rcMark, CRect(10, 10, 30, 30));
    EXPECT_EQ(view->GetDeviceScrollPosition(), CPoint(0, 0));

    view->HighlightObject(1);
    EXPECT_EQ(m_table->GetCurrentIndex(), 1);
    EXPECT_EQ(view->m_rcMark, CRect(300, 240, 340, 280));
    // In the middle, give or take the scroll bars' width.
    const CPoint centre = view->ImageToClient(CPoint(320, 260));
    EXPECT_NEAR(centre.x, view->width() / 2, 10);
    EXPECT_NEAR(centre.y, view->height() / 2, 10);

    // An index of -1 takes back both effects of a highlight, the mark in the view and the current
    // object in the table.
    view->HighlightObject(-1);
    EXPECT_TRUE(view->m_rcMark.IsRectNull());
    EXPECT_EQ(m_table->GetCurrentIndex(), -1);
    // The table belongs to the fixture's own image. Closing an image window closes the table
    // attached to it, so this one is detached first.
    large->m_pObjDataDoc = nullptr;
}

TEST_F(ViewObjects, CountedObjectsAreDrawnOverTheImage)
{
    AddSegmented();
    // With a region under the tracker, the image axis and the rulers, as
    // the user sees a counted image.
    m_engine.m_AOIDoc.AddAOI(std::make_unique<CAOI2>(CRect(40, 3, 95, 22)));
    m_engine.m_AOIDoc.SetActiveAOI(0);
    m_engine.m_AOIDoc.m_ImageAxis.m_bEnabled = TRUE;
    m_engine.m_AOIDoc.m_ImageAxis.m_x = 50;
    m_engine.m_AOIDoc.m_ImageAxis.m_y = 70;
    // With a slope of 0 the axis runs level through y = 70, below both objects, so it cannot cover
    // a pixel probed later. The region, with its lower edge at y = 22 and its left one at x = 40,
    // is clear of them too.
    m_engine.m_AOIDoc.m_ImageAxis.m_dSlope = 0.0;
    ASSERT_TRUE(m_view->m_bDrawRulers);
    m_doc->UpdateViews();
    QApplication::processEvents();
    QImage shot = m_view->grab().toImage();
    QDir().mkpath(testsupport::OutputFolder());
    shot.save(QDir(testsupport::OutputFolder()).filePath(QStringLiteral("image-view-objects.png")));
    // Both probes are in the middle of a box's upper edge, where the outline is drawn: x = 20 for
    // the box from 10 to 30, and x = 70 for the one from 60 to 80.
    const CPoint visibleEdge = m_view->ImageToClient(CPoint(20, 10));
    const CPoint hiddenEdge = m_view->ImageToClient(CPoint(70, 40));
    EXPECT_EQ(shot.pixelColor(visibleEdge.x, visibleEdge.y), QColor(255, 0, 0)); // contour colour
    // A COLORREF keeps blue in the highest byte, so 0x808000 means red 0, green 128 and blue 128.
    EXPECT_EQ(shot.pixelColor(hiddenEdge.x, hiddenEdge.y), QColor(0, 128, 128)); // excluded: 0x808000

    m_view->ExecuteCommand(ID_DIBVIEW_SHOW_OBJECTS); // off
    shot = m_view->grab().toImage();
    // With the objects switched off the pixel shows the image's left colour again, which proves
    // that the red came from the overlay and not from the picture.
    EXPECT_EQ(shot.pixelColor(visibleEdge.x, visibleEdge.y), QColor(90, 90, 90));
}

// The same click means something different in each mouse mode, so the steps switch the mode and
// clear the recorded messages in between. The mode also decides whether the table, the tool window
// or the view's mark is affected.
TEST_F(ViewObjects, PickingByMouseMode)
{
    AddSegmented();
    PickingTools tools;
    SetImageToolWindows(&tools);
    auto& hits = ListenForHits();
    const auto tableId = reinterpret_cast<LPARAM>(m_table);

    // Learning classes: the clicked object is learned and the table told.
    m_view->ExecuteCommand(ID_DIBVWEX_CLASSES);
    ASSERT_EQ(m_doc->m_nMouseMode, int(DIBDOC_MOUSE_LEARN_CLASS));
    Click(20, 20);
    ASSERT_EQ(tools.m_learned.size(), 1u);
    EXPECT_EQ(tools.m_learned[0], m_table->GetObject(0));
    EXPECT_EQ(hits, (std::vector<std::pair<WPARAM, LPARAM>>{{0, tableId}}));
    Click(50, 5); // nothing there
    EXPECT_EQ(hits.size(), 1u);

    // Editing: a visible object is hit-tested and told; a hidden one is
    // highlighted.
    m_view->ExecuteCommand(ID_DIBVIEW_ESCAPE);
    m_doc->m_nMouseMode = DIBDOC_MOUSE_EDIT_OBJECTS;
    hits.clear();
    // (70, 50) is inside the hidden object. It becomes marked and current, but the table's view
    // gets no message about it.
    Click(70, 50);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(m_view->m_rcMark, CRect(60, 40, 80, 60));
    EXPECT_EQ(m_table->GetCurrentIndex(), 1);
    Click(15, 15);
    EXPECT_EQ(hits, (std::vector<std::pair<WPARAM, LPARAM>>{{0, tableId}}));

    // Adding: the point goes to the add-object window; an added object is
    // told by its index.
    m_doc->m_nMouseMode = DIBDOC_MOUSE_ADD_OBJECT;
    hits.clear();
    // (45, 70) is outside both boxes. PickingTools merely records the point, so the third object
    // is not its doing; its index is 2.
    Click(45, 70);
    EXPECT_EQ(m_table->GetObjectCount(), 3);
    EXPECT_EQ(hits, (std::vector<std::pair<WPARAM, LPARAM>>{{2, tableId}}));

    // Without a table, class learning learns the clicked colour.
    m_doc->m_pObjDataDoc = nullptr;
    m_doc->m_nMouseMode = DIBDOC_MOUSE_NORMAL;
    m_view->ExecuteCommand(ID_DIBVWEX_CLASSES);
    // Column 80 is in the right half of the image, which has the second colour, 160.
    Click(80, 20);
    EXPECT_EQ(tools.m_colours, std::vector<COLORREF>({RGB(160, 160, 160)}));
}

TEST_F(ViewObjects, ClosingTheImageWindowClosesTheTableOfItsCount)
{
    AddSegmented();
    ASSERT_EQ(m_tableTemplate->GetDocuments().size(), 1u);
    m_doc->OnCloseDocument();
    QApplication::processEvents();
    // Qt deletes an object marked with deleteLater through a DeferredDelete event, which
    // processEvents does not deliver when no event loop is running. They are sent here so that the
    // closed windows are really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_tableTemplate->GetDocuments().empty());
}


TEST_F(ViewObjects, InsertCutAndRemoveCutThroughTheView)
{
    auto* object = new CObjDataII; // the outline of (2, 2)-(20, 10)
    object->m_Polygon = CRPolygon(std::vector<CPoint>{{2, 2}, {20, 2}, {20, 10}, {2, 10}});
    object->m_Rect = CRect(2, 2, 21, 11);
    object->SetCentroid(11, 6);
    m_table->AddObject(object);
    m_table->GetObject(0)->m_Type = 0x0C;
    m_table->SetCurrentIndex(0);
    ASSERT_EQ(Enabled(ID_DIBVIEW_INSERT_CUT), std::optional<bool>(true));

    // The cut is one drag across the object.
    m_view->ExecuteCommand(ID_DIBVIEW_INSERT_CUT);
    // The press sets the first point of the cut at the upper edge; the release at (11, 10) sets
    // the second at the lower edge and ends the loop.
    Click(11, 2);
    const CPoint end = m_view->ImageToClient(CPoint(11, 10));
    // A release names the left button as the one that changed, but no button is held any more,
    // hence NoButton.
    QMouseEvent release(QEvent::MouseButtonRelease, QPoint(end.x, end.y), m_view->mapToGlobal(QPoint(end.x, end.y)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_view, &release);
    ASSERT_EQ(m_table->GetObjectCount(), 2);
    EXPECT_EQ(m_doc->m_nMouseMode, int(DIBDOC_MOUSE_EDIT_OBJECTS));
    // The new cut is not hovered yet, so there is nothing to remove until it has been clicked.
    EXPECT_EQ(Enabled(ID_DIBVIEW_REMOVE_CUT), std::optional<bool>(false));

    // Clicking on the cut hovers it; removing it joins the halves again.
    Click(11, 6);
    // (11, 6) is halfway along the cut, which runs from y = 2 to y = 10. The click works because
    // the cut has left the document in the object editing mode.
    ASSERT_EQ(Enabled(ID_DIBVIEW_REMOVE_CUT), std::optional<bool>(true));
    m_view->ExecuteCommand(ID_DIBVIEW_REMOVE_CUT);
    EXPECT_EQ(m_table->GetObjectCount(), 1);
    // The rejoined object is marked in the view, so the mark must not be left empty after the two
    // halves are gone.
    EXPECT_FALSE(m_view->m_rcMark.IsRectEmpty());
}

} // namespace
