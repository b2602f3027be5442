/*
 * Exercises the object-data document from its stored state to its editing commands: the drawing
 * mask in the configuration file, saving and reopening, hit testing, adding by click, hiding,
 * cutting and merging, and the watershed, histogram and curvature displays. The last test covers
 * the class statistic of the plain grid document. Small builders make objects by setting their
 * fields directly, so the expected numbers can be worked out by hand. State outlives a single
 * document in the configuration file, the static classifier and watershed hooks, the message
 * recorder and the main window, so tests reset what they depend on or install.
 */
#include "analysis/engine/AOIStat.h"
#include "analysis/engine/EllipsenObj.h"
#include "analysis/engine/Kontur8.h"
#include "analysis/engine/KonturSegment.h"
#include "controls/host/DZRChart.h"
#include "analysis/windows/ObjDataDoc.h"
#include "analysis/engine/ObjDataII.h"
#include "data/windows/ChartDoc.h"
#include "data/windows/ChartView.h"
#include "data/windows/StatDlg.h"

#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/WinApp.h"
#include "platform/image/DIB.h"
#include "platform/messages/MessageMap.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/profile/IniFile.h"
#include "platform/strings/StringTable.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QFileInfo>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Points = std::vector<CPoint>;

// A segmented object with its bounding rectangle and centroid.
CObjDataII* Segmented(CRect rect, CPoint centroid, LONG area = 50)
{
    auto* obj = new CObjDataII;
    obj->SetRect(rect);
    obj->SetCentroid(centroid.x, centroid.y);
    // The area is stored as given and need not agree with the rectangle, which lets a test tell
    // objects apart by area alone.
    obj->m_lArea = area;
    return obj;
}

// A segmented object whose contour is the outline of the rectangle
// (x1, y1)-(x2, y2), measured as tracing measures it.
CObjDataII* Outlined(int x1, int y1, int x2, int y2)
{
    auto* obj = new CObjDataII;
    obj->m_Polygon = CRPolygon(Points{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}});
    // The corners lie on the contour itself while the rectangle's right and bottom are exclusive,
    // hence the + 1. Outlined(2, 2, 20, 10) gets the rectangle (2, 2, 21, 11).
    obj->m_Rect = CRect(x1, y1, x2 + 1, y2 + 1);
    obj->SetCentroid((x1 + x2) / 2, (y1 + y2) / 2);
    return obj;
}

CEllipsenObj* Ellipse(CRect rect)
{
    // Only the rectangle is set, and that is enough for hit testing and hiding.
    auto* obj = new CEllipsenObj;
    obj->m_Rect = rect;
    return obj;
}

void WriteObjDraw(const QString& path, const QString& value)
{
    CIniFile ini;
    // The existing file is loaded first so that its other entries are still there after saving.
    ini.Load(path);
    ini.SetString(QStringLiteral("SegObj"), QStringLiteral("ObjDraw"), value);
    QDir().mkpath(QFileInfo(path).absolutePath());
    ini.Save(path);
}

} // namespace

TEST(ObjDataDoc, DrawMaskComesFromGridConfigOr71AndIsWrittenBack)
{
    QString path;
    {
        CObjDataDoc doc;
        // The path is asked from a document so the test follows the same file the document uses.
        path = doc.GetConfigPath();
        QFile::remove(path);
    }
    QFile::remove(path); // the first document wrote its mask back
    {
        // With no file present the mask falls back to 71 and the five colours to their defaults.
        CObjDataDoc doc;
        EXPECT_EQ(doc.m_dwWhatToDraw, 71u);
        ASSERT_EQ(doc.m_Colors.size(), 5u);
        EXPECT_EQ(doc.m_Colors[0], RGB(255, 0, 0));
        EXPECT_EQ(doc.m_Colors[4], RGB(255, 0, 255));
        // The document writes its mask when it is destroyed, so the 3 reaches the file at the
        // closing brace.
        doc.m_dwWhatToDraw = 3;
    }
    CObjDataDoc reread;
    EXPECT_EQ(reread.m_dwWhatToDraw, 3u);
    // The document reread is still alive here, so its own write-back cannot replace the 130 before
    // the next document reads it.
    WriteObjDraw(path, QStringLiteral("130"));
    CObjDataDoc set;
    EXPECT_EQ(set.m_dwWhatToDraw, 130u);
}

TEST(ObjDataDoc, SavedFileReopensWithItsObjectsAndMask)
{
    const QString file = QDir(testsupport::HomeFolder()).filePath(QStringLiteral("objects.xml"));
    {
        CObjDataDoc doc;
        doc.AddObject(Segmented(CRect(0, 0, 10, 10), CPoint(5, 5), 77));
        doc.AddObject(Segmented(CRect(20, 0, 30, 10), CPoint(25, 5), 33));
        doc.m_dwWhatToDraw = 5;
        doc.SetModifiedFlag(TRUE);
        ASSERT_TRUE(doc.OnSaveDocument(file));
        EXPECT_FALSE(doc.IsModified());
        // The destructor will put 71 into the configuration file, so the 5 expected below can only
        // have come from the saved XML.
        doc.m_dwWhatToDraw = 71; // what GridConfig.ini keeps is not what the file keeps
    }
    CObjDataDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(file));
    EXPECT_EQ(doc.m_dwWhatToDraw, 5u);
    ASSERT_EQ(doc.GetObjectCount(), 2);
    auto* second = dynamic_cast<CObjDataII*>(doc.GetObject(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_lArea, 33);
    EXPECT_EQ(second->GetCentroid(), CPoint(25, 5));
    EXPECT_EQ(doc.m_nRowKind, 5);
}

TEST(ObjDataDoc, DamagedFileOpensEmptyUntitledAndIsNeverOverwritten)
{
    const QString file = QDir(testsupport::HomeFolder()).filePath(QStringLiteral("damaged.xml"));
    // The text breaks off inside a closing tag, so no XML parser can finish it.
    const QByteArray damaged("<CObjDataDoc><WhatToDraw>7</What");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    MessageBoxRecorder::Instance().Clear();
    CObjDataDoc doc;
    // An object is present beforehand to show that a failed load also clears what the document
    // held.
    doc.AddObject(Segmented(CRect(0, 0, 10, 10), CPoint(5, 5)));
    // Opening still reports success: the user sees one message and gets an empty document instead
    // of no document.
    EXPECT_TRUE(doc.OnOpenDocument(file));
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(doc.GetObjectCount(), 0);
    EXPECT_FALSE(doc.IsModified());
    doc.SetPathName(file); // as the template does after a successful open
    // The document refuses the path after a failed load. With no path, a save cannot go straight
    // back to the damaged file and has to ask for a name.
    EXPECT_TRUE(doc.GetPathName().isEmpty());

    // Save now asks for a name; cancelling it leaves the damaged file alone.
    CommonDialogRecorder::Instance().QueueCancel(CommonDialogRecorder::Kind::File);
    EXPECT_FALSE(doc.DoFileSave());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), damaged);
}

TEST(ObjDataDoc, FindObjectAtPrefersTheNearerCentroidAndTheEarlierOnTies)
{
    // The point (14, 10) lies in all three rectangles. Its distances to the centroids are 10, 2
    // and about 7.2, so object 1 wins. At (10, 10) all three distances are 6, and the lowest index
    // is returned.
    CObjDataDoc doc;
    doc.AddObject(Segmented(CRect(0, 0, 20, 20), CPoint(4, 10)));
    doc.AddObject(Segmented(CRect(5, 0, 25, 20), CPoint(16, 10)));
    doc.AddObject(Segmented(CRect(0, 0, 20, 20), CPoint(10, 4)));
    CRect rect;
    EXPECT_EQ(doc.FindObjectAt(14, 10, &rect), 1);
    EXPECT_EQ(rect, CRect(5, 0, 25, 20));
    // (10, 10) is 6 from object 0's and object 2's centroid: the earlier wins.
    EXPECT_EQ(doc.FindObjectAt(10, 10, &rect), 0);
    EXPECT_EQ(rect, CRect(0, 0, 20, 20));
    doc.HideObject(1); // hidden objects are found too
    // At x = 22 only object 1's rectangle, which reaches to 25, contains the point, so a hidden
    // object is the sole candidate. The null argument shows that the rectangle is optional.
    EXPECT_EQ(doc.FindObjectAt(22, 10, nullptr), 1);
    EXPECT_EQ(doc.FindObjectAt(40, 40, nullptr), -1);

    CObjDataDoc ellipses;
    ellipses.AddObject(Ellipse(CRect(0, 0, 10, 10)));
    ellipses.AddObject(Ellipse(CRect(5, 5, 15, 15)));
    // Recognisable values are put in first, so that an untouched rectangle can be told from one
    // that was written. The point (7, 7) lies in both ellipses' rectangles.
    rect = CRect(1, 2, 3, 4);
    EXPECT_EQ(ellipses.FindObjectAt(7, 7, &rect), 1); // the later ellipse, no distance test
    EXPECT_EQ(rect, CRect(1, 2, 3, 4));               // an ellipse writes no rect
}

TEST(ObjDataDoc, ClicksAddEllipsesOnTheFourthPointAndSegmentedObjectsAtOnce)
{
    CObjDataDoc ellipses;
    // The object already in the table decides what a click creates, so each half of the test
    // starts with one of its kind.
    ellipses.AddObject(Ellipse(CRect(0, 0, 4, 4)));
    int classified = 0;
    // The classifier is a static hook shared by all documents. This one only counts its calls, and
    // it is taken out again below because it refers to a local variable.
    CObjDataDoc::SetEllipseClassifier([&](CEllipsenObj&, CBV*) { ++classified; });
    const Points clicks{{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(ellipses.AddObjectAtPoint(clicks[i].x, clicks[i].y, nullptr));
    // Three clicks are only collected. The table grows when the fourth completes the ellipse, and
    // the collected points are then cleared for the next one.
    EXPECT_EQ(ellipses.GetObjectCount(), 1);
    EXPECT_TRUE(ellipses.AddObjectAtPoint(clicks[3].x, clicks[3].y, nullptr));
    CObjDataDoc::SetEllipseClassifier({});
    ASSERT_EQ(ellipses.GetObjectCount(), 2);
    EXPECT_EQ(dynamic_cast<CEllipsenObj*>(ellipses.GetObject(1))->m_Points, clicks);
    EXPECT_TRUE(ellipses.m_ClickPoints.empty());
    EXPECT_EQ(classified, 1);

    CObjDataDoc segmented;
    segmented.AddObject(Segmented(CRect(0, 0, 4, 4), CPoint(2, 2)));
    EXPECT_TRUE(segmented.AddObjectAtPoint(30, 40, nullptr));
    ASSERT_EQ(segmented.GetObjectCount(), 2);
    auto* added = dynamic_cast<CObjDataII*>(segmented.GetObject(1));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_lArea, 100);
    EXPECT_EQ(added->GetCentroid(), CPoint(30, 40));
    // The new object is a square of side 10 centred on the click: 30 - 5 to 30 + 5 across and 40 -
    // 5 to 40 + 5 down, which matches the area of 100.
    EXPECT_EQ(added->m_Rect, CRect(25, 35, 35, 45));
    ASSERT_EQ(added->GetMemberTotal(), 1);
    EXPECT_EQ(added->GetMember(0)->m_lArea, 10);
    EXPECT_TRUE(segmented.IsModified());
}

TEST(ObjDataDoc, HidingKeepsSegmentedObjectsButDeletesEllipses)
{
    CObjDataDoc empty;
    CRect rect;
    // With no objects there is no current one, so the call reports failure.
    EXPECT_FALSE(empty.HideCurrentObject(rect));

    CObjDataDoc doc;
    doc.AddObject(Segmented(CRect(0, 0, 4, 4), CPoint(2, 2)));
    doc.AddObject(Segmented(CRect(10, 10, 14, 14), CPoint(12, 12)));
    doc.SetCurrentIndex(1);
    EXPECT_TRUE(doc.HideCurrentObject(rect));
    EXPECT_EQ(rect, CRect(10, 10, 14, 14));
    EXPECT_EQ(doc.GetObjectCount(), 2);
    EXPECT_EQ(doc.GetVisibleCount(), 1);
    // The hidden object stays current, which is why showing works without selecting it again.
    EXPECT_TRUE(doc.ShowCurrentObject(rect));
    EXPECT_EQ(doc.GetVisibleCount(), 2);

    CObjDataDoc ellipses;
    ellipses.AddObject(Ellipse(CRect(0, 0, 4, 4)));
    ellipses.AddObject(Ellipse(CRect(5, 5, 9, 9)));
    ellipses.SetCurrentIndex(0);
    // Showing an ellipse succeeds but changes nothing, since ellipses are never kept in a hidden
    // state.
    EXPECT_TRUE(ellipses.ShowCurrentObject(rect));
    EXPECT_EQ(ellipses.GetObjectCount(), 2);
    EXPECT_TRUE(ellipses.HideCurrentObject(rect));
    // The rectangle of the deleted ellipse is still handed back, so the caller can use the area it
    // covered. The second ellipse moves up to index 0.
    EXPECT_EQ(rect, CRect(0, 0, 4, 4));
    ASSERT_EQ(ellipses.GetObjectCount(), 1);
    EXPECT_EQ(dynamic_cast<CEllipsenObj*>(ellipses.GetObject(0))->m_Rect, CRect(5, 5, 9, 9));
}

TEST(ObjDataDoc, CutSplitsTheObjectAndTheCutJoinsItAgain)
{
    QWidget main;
    // The broadcast is heard by a child of the main window, so a main window has to be registered
    // first. It is a local object and is unregistered at the end of the test.
    AfxSetMainWnd(&main);
    QWidget listener(&main);
    std::vector<WPARAM> heard;
    const UINT gridSelected = RegisterWindowMessage(LoadStringResource(IDS_GRIDSELECTED));
    BindMessage(&listener, gridSelected, [&](WPARAM wp, LPARAM) {
        heard.push_back(wp);
        return LRESULT(0);
    });

    CObjDataDoc doc;
    doc.AddObject(Outlined(2, 2, 20, 10));
    // These type bits are set so that the check further down can show the cut-off part inherits
    // them.
    doc.GetObject(0)->m_Type = 0x0C;
    // The line runs from the top edge to the bottom edge of the outline at x = 11. It would be a
    // valid cut, so the refusal is due only to the missing current object.
    EXPECT_FALSE(doc.CutCurrentObject({{11, 2}, {11, 10}})); // no current object
    doc.SetCurrentIndex(0);
    EXPECT_FALSE(doc.CutCurrentObject({{11, 5}, {11, 6}})); // ends not on the contour
    EXPECT_EQ(doc.GetObjectCount(), 1);

    ASSERT_TRUE(doc.CutCurrentObject({{11, 2}, {11, 10}}));
    ASSERT_EQ(doc.GetObjectCount(), 2);
    auto* left = dynamic_cast<CObjData*>(doc.GetObject(0));
    auto* right = dynamic_cast<CObjData*>(doc.GetObject(1));
    ASSERT_NE(right, nullptr);
    EXPECT_NE(dynamic_cast<CObjDataII*>(right), nullptr);
    EXPECT_EQ(right->m_Type & 0x0C, 0x0Cu);
    // Both parts keep the cut at x = 11 as their border. The left one may therefore end at 12, its
    // right side being exclusive, and the other starts no earlier than 11.
    EXPECT_LE(left->m_Rect.right, 12);
    EXPECT_GE(right->m_Rect.left, 11);
    EXPECT_GT(left->m_lArea, 0);
    EXPECT_GT(right->m_lArea, 0);
    // The polygon passed in is left out of the search, so the other side of the cut is found.
    // Without it the first object matches, and the order of the two end points does not matter.
    EXPECT_EQ(doc.FindObjectWithCut(CPoint(11, 2), CPoint(11, 10), &left->m_Polygon), 1);
    EXPECT_EQ(doc.FindObjectWithCut(CPoint(11, 10), CPoint(11, 2), nullptr), 0);
    // Both points are on the left part's contour, but together they are not a cut, so nothing is
    // found.
    EXPECT_EQ(doc.FindObjectWithCut(CPoint(2, 2), CPoint(11, 10), nullptr), -1);

    // Mouse on the cut, then off it: one broadcast each time the cut object
    // changes, with the object's index.
    doc.HitTestObject(11, 6, 0);
    EXPECT_EQ(doc.m_nCutObject, 0);
    // Moving along the same cut changes nothing and sends no second message.
    doc.HitTestObject(11, 7, 0);
    EXPECT_EQ(heard, (std::vector<WPARAM>{0}));
    doc.HitTestObject(3, 6, 0);
    EXPECT_EQ(doc.m_nCutObject, -1);
    EXPECT_EQ(doc.m_ptCutStart, CPoint(0, 0));
    // Leaving the cut also sends 0, the index of the object just left, and not the new value -1.
    EXPECT_EQ(heard, (std::vector<WPARAM>{0, 0}));

    // Merging takes no arguments and works on the cut found by the last hit test, so the mouse has
    // to be put back on it first.
    doc.HitTestObject(11, 6, 0);
    ASSERT_TRUE(doc.MergeObjectAt());
    ASSERT_EQ(doc.GetObjectCount(), 1);
    auto* joined = dynamic_cast<CObjData*>(doc.GetObject(0));
    // The right and bottom are 20 and 10 here, not the exclusive 21 and 11 that Outlined stored.
    EXPECT_EQ(joined->m_Rect, CRect(2, 2, 20, 10)); // the traced contour's bounds, as before the cut
    EXPECT_EQ(doc.m_ptCutStart, CPoint(0, 0));
    AfxSetMainWnd(nullptr);
}

TEST(ObjDataDoc, MergeWantsASegmentedTable)
{
    CObjDataDoc empty;
    EXPECT_FALSE(empty.MergeObjectAt());
    CObjDataDoc ellipses;
    ellipses.AddObject(Ellipse(CRect(0, 0, 4, 4)));
    EXPECT_FALSE(ellipses.MergeObjectAt());
    // An ellipse is made current so that the refusal comes from the kind of object and not from a
    // missing selection.
    ellipses.SetCurrentIndex(0);
    EXPECT_FALSE(ellipses.CutCurrentObject({{0, 0}, {3, 3}}));
}

TEST(ObjDataDoc, WatershedImageHoldsTheObjectInGrey254WithABorder)
{
    CObjDataDoc doc;
    MessageBoxRecorder::Instance().Clear();
    // Without a current object the command shows a message and no image.
    doc.OnShowWatershed();
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("No Konturinformation"));

    CObjDataII* obj = Outlined(10, 20, 15, 24);
    obj->m_Chain = CChain8();
    // The chain of the same rectangle, as tracing leaves it.
    {
        // The contour is measured from the polygon and copied back into the object, because the
        // watershed image needs the chain and not just the polygon.
        CKontur8 contour(obj->m_Polygon);
        contour.MeasureChainCode();
        obj->SetFromContour(contour);
    }
    doc.AddObject(obj);
    doc.SetCurrentIndex(0);
    CDIB shown;
    // The static hook takes the place of the dialog and copies the image out. It is cleared right
    // after use because it captures a local variable.
    CObjDataDoc::SetWatershedDialog([&](CDIB& image) { shown = image; });
    doc.OnShowWatershed();
    CObjDataDoc::SetWatershedDialog({});
    // The rectangle is read only now because SetFromContour may have replaced the one Outlined
    // set.
    const CRect box = obj->m_Rect;
    // The image is three pixels larger than the box in each direction. A box 5 wide gives 8
    // columns, with the object beginning at column 1 and the outermost columns left black.
    ASSERT_EQ(int(shown.GetWidth()), box.right - box.left + 3);
    ASSERT_EQ(int(shown.GetHeight()), box.bottom - box.top + 3);
    EXPECT_EQ(shown.GetPixel(0, 0), 0u);
    const DWORD grey254 = RGB(254, 254, 254); // an 8-bit pixel reads as its grey
    EXPECT_EQ(shown.GetPixel(1, 1), grey254);
    EXPECT_EQ(shown.GetPixel(3, 3), grey254);
    EXPECT_EQ(shown.GetPixel(int(shown.GetWidth()) - 1, 3), 0u);
}

// A main window and the chart template the histogram commands open from.
struct ChartWindows {
    // Members are built in this order and destroyed in reverse, so the application object exists
    // for the whole life of the frame and the template.
    CWinApp app;
    CMDIFrameWnd mainFrame;
    CMultiDocTemplate charts{43, QStringLiteral("\nTorvex\nTorvex Document\nChart Files (*.cht)\n.cht\n\n"),
                             RUNTIME_CLASS(CChartDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CChartView)};
    ChartWindows() { app.SetMainFrame(&mainFrame); }
    ~ChartWindows()
    {
        // Open chart windows are closed while the application and main frame still exist. The
        // frame is then unregistered before it is destroyed.
        charts.CloseAllDocuments(TRUE);
        app.SetMainFrame(nullptr);
    }
};

TEST(ObjDataDoc, HistogramOpensAChartWindowOfTheAreas)
{
    // Declared before the document so that it is destroyed after it; the document keeps using the
    // template it is given.
    ChartWindows windows;
    CMultiDocTemplate& charts = windows.charts;
    CObjDataDoc doc;
    doc.OnShowHistogram(); // no objects, no template: nothing
    doc.AddObject(Segmented(CRect(0, 0, 4, 4), CPoint(2, 2), 10));
    doc.AddObject(Segmented(CRect(0, 0, 4, 4), CPoint(2, 2), 30));
    // There are areas to count now, but still no template to open a window from, so nothing
    // happens.
    doc.OnShowHistogram();
    EXPECT_TRUE(charts.GetDocuments().empty());
    doc.SetCountValues(&charts, nullptr, nullptr);
    // The menu command takes the same route as the direct call above, this time with a template.
    doc.ExecuteCommand(32847);
    ASSERT_EQ(charts.GetDocuments().size(), 1u);
    auto* chart = dynamic_cast<CChartDoc*>(charts.GetFirstDocument());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetTitle(), QStringLiteral("Histogramm"));
    // A histogram leaves this flag off, while the curvature display in the next test turns it on.
    EXPECT_FALSE(chart->m_bChart);
}

// The ring of pixels round the square (x0, y0)-(x0 + side, y0 + side), as a
// chain walks it.
CRPointArray SquareRing(int x0, int y0, int side)
{
    // Each side adds its starting corner but not its end, which belongs to the next side. The ring
    // therefore has 4 * side points with no duplicates, for example 24 for a side of 6.
    CRPointArray ring;
    for (int i = 0; i < side; ++i)
        ring.Add(CPoint(x0 + i, y0));
    for (int i = 0; i < side; ++i)
        ring.Add(CPoint(x0 + side, y0 + i));
    for (int i = 0; i < side; ++i)
        ring.Add(CPoint(x0 + side - i, y0 + side));
    for (int i = 0; i < side; ++i)
        ring.Add(CPoint(x0, y0 + side - i));
    return ring;
}

TEST(ObjDataDocCurvature, ChartsTheCurrentObjectsFirstHoleOrItsOutline)
{
    ChartWindows windows;
    CMultiDocTemplate& charts = windows.charts;
    CObjDataDoc doc;
    doc.SetCountValues(&charts, nullptr, nullptr);
    // Putting another kind of object first shows that the command goes by the current object and
    // not by the first one in the table.
    doc.AddObject(new CKonturSegment); // object 0 not a segmented object
    auto* withHole = Segmented(CRect(0, 0, 21, 21), CPoint(10, 10));
    withHole->m_Chain = CChain8(SquareRing(0, 0, 20));
    // The outline has 80 points and the hole 24, so the number of charted points tells which of
    // the two was used.
    withHole->AddHole(CChain8(SquareRing(5, 5, 6)), 25);
    doc.AddObject(withHole);
    auto* plain = Segmented(CRect(0, 0, 11, 11), CPoint(5, 5));
    plain->m_Chain = CChain8(SquareRing(0, 0, 10));
    doc.AddObject(plain);

    // The contour segment without a curvature series: nothing opens.
    doc.SetCurrentIndex(0);
    doc.ExecuteCommand(32847);
    EXPECT_TRUE(charts.GetDocuments().empty());

    const struct {
        int current;
        long points; // of the contour the curvature runs along
    } cases[] = {{1, 24}, {2, 40}};
    // Object 1 has a hole and charts its 24 points; object 2 has none and charts its own outline
    // of 40.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        doc.SetCurrentIndex(c.current);
        doc.ExecuteCommand(32847);
        ASSERT_EQ(charts.GetDocuments().size(), 1u);
        auto* chart = dynamic_cast<CChartDoc*>(charts.GetFirstDocument());
        ASSERT_NE(chart, nullptr);
        EXPECT_TRUE(chart->m_bChart);
        _DZRChart* ctrl = chart->GetChartCtrl();
        ASSERT_NE(ctrl, nullptr);
        EXPECT_EQ(ctrl->GetYTitle(), QStringLiteral("Intensity"));
        ASSERT_EQ(ctrl->GetDataItemCount(), 1);
        EXPECT_EQ(ctrl->GetTitle(0), QStringLiteral("--y--"));
        EXPECT_EQ(ctrl->GetDataSize(0, FALSE), c.points);
        // Closing the window lets the next round again expect exactly one document.
        charts.CloseAllDocuments(TRUE);
    }
}

TEST(GridClassStatistic, SumsEachClassOverTheRegionsWithTheRestLast)
{
    CGridDoc2 doc;
    for (int region = 0; region < 2; ++region) {
        auto* stat = new CAOIStat;
        // The last argument of AddPixel picks the class. Pixels given 0 belong to neither named
        // class and are counted as the rest.
        stat->AddColorClass(1, QStringLiteral("Red"));
        stat->AddColorClass(2, QStringLiteral("Blue"));
        // Region 0: 2 red, 1 blue, 3 rest; region 1: 1 red, 0 blue, 1 rest.
        const int red = region == 0 ? 2 : 1;
        for (int i = 0; i < red; ++i)
            stat->AddPixel(i, 0, 0, 1);
        if (region == 0)
            stat->AddPixel(0, 1, 0, 2);
        for (int i = 0; i < (region == 0 ? 3 : 1); ++i)
            stat->AddPixel(i, 2, 0, 0);
        doc.AddObject(stat);
    }
    std::vector<LONG> values;
    QStringList labels;
    QString title;
    // The dialog is modal, so the timer is set before the command. Its data is copied out before
    // reject, since the dialog may be gone once the command returns.
    QTimer::singleShot(0, [&] {
        if (auto* dlg = qobject_cast<CStatDlg*>(QApplication::activeModalWidget())) {
            values = dlg->m_Values;
            labels = dlg->m_Labels;
            title = dlg->m_strTitle;
            dlg->reject();
        }
    });
    ASSERT_TRUE(doc.ExecuteCommand(32847));
    EXPECT_EQ(title, QStringLiteral("Class Statistic"));
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Red"), QStringLiteral("Blue"), QStringLiteral("Normal")}));
    // Red is 2 + 1 = 3, Blue is 1 + 0 = 1 and the rest is 3 + 1 = 4. The rest comes last under the
    // label Normal.
    EXPECT_EQ(values, (std::vector<LONG>{3, 1, 4}));

    // Any other table: no dialog.
    CGridDoc2 other;
    other.AddObject(Segmented(CRect(0, 0, 4, 4), CPoint(2, 2)));
    other.OnShowHistogram();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
