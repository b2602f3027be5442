// The image document driven as the user drives it: open, Load..., filters
// with undo, Save As by extension, failing loads and saves, the threshold
// mask, the count against a fake engine and the "Bild" automation object.
#include "tests/image/windows/ImageWindowFixture.h"

#include "analysis/engine/ObjDataBase.h"
#include "analysis/engine/ObjectIds.h"
#include "analysis/engine/VectorNormal.h"
#include "analysis/windows/ObjDataDoc.h"
#include "controls/host/DZRChart.h"
#include "data/windows/ChartDoc.h"
#include "data/windows/ChartView.h"
#include "data/windows/HistDlg.h"
#include "data/windows/GridView2.h"
#include "image/windows/ObjDataCountTable.h"
#include "image/engine/SegThresTests.h"

#include <QFile>
#include <QTimer>
#include <QMetaObject>
#include <QVariant>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGrey = RGB(100, 100, 100);

using ImageDocument = ImageWindowFixture;

// An unreadable file gives an empty array, which fails the comparisons below because they expect
// some content.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(ImageDocument, OpenLoadSoftenUndoAndSaveAsByExtension)
{
    CDIBDocEx* doc = Open(WriteImage(QStringLiteral("first.bmp"), 64, 48, kRed, kBlue));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetImageCount(), 1);
    EXPECT_EQ(doc->GetCurrentImage()->GetPixel(0, 0), kRed);

    // Load... adds the second image, which becomes current.
    CommonDialogRecorder::Instance().QueueFile(WriteImage(QStringLiteral("second.bmp"), 32, 32, kGrey, kBlue));
    // The file name has to be queued before the command runs, since the command asks for it while
    // executing.
    ASSERT_TRUE(doc->ExecuteCommand(ID_DIB_LOAD));
    ASSERT_EQ(doc->GetImageCount(), 2);
    EXPECT_EQ(doc->GetCurrentIndex(), 1);
    EXPECT_EQ(doc->GetCurrentImage()->GetWidth(), 32u);
    EXPECT_EQ(CommonDialogRecorder::Instance().FileRequests().back().title, QStringLiteral("Load"));

    // Soften blurs the edge; Undo (0) gives back the pixels before it.
    const CDIB before(*doc->GetCurrentImage());
    doc->ExecuteCommand(ID_DIB_SOFTEN);
    // The image is 32 wide with grey on the left and blue from x = 16, so x = 15 touches the edge.
    // Further out the colour is even and a blur would change nothing.
    EXPECT_NE(doc->GetCurrentImage()->GetPixel(15, 10), before.GetPixel(15, 10));
    doc->Undo(0);
    EXPECT_EQ(doc->GetUndoCount(), 0);
    // Checks both sides of the edge and the outermost columns, so a partial restore shows up.
    for (int x : {0, 15, 16, 31})
        EXPECT_EQ(doc->GetCurrentImage()->GetPixel(x, 10), before.GetPixel(x, 10)) << x;

    // ".Tif" in any case is a TIFF; "x.tiff" goes by its extension (also TIFF).
    const QString tif = m_dir.filePath(QStringLiteral("out.Tif"));
    CommonDialogRecorder::Instance().QueueFile(tif);
    doc->ExecuteCommand(ID_DIB_FILE_SAVE_AS);
    EXPECT_EQ(CommonDialogRecorder::Instance().FileRequests().back().title, QStringLiteral("Speichern unter"));
    // A TIFF file begins with "II" or "MM", depending on its byte order.
    const QByteArray head = FileBytes(tif).left(2);
    EXPECT_TRUE(head == "II" || head == "MM") << head.toHex().constData();
    const QString tiff = m_dir.filePath(QStringLiteral("x.tiff"));
    EXPECT_TRUE(doc->OnSaveDocument(tiff));
    CDIB back;
    ASSERT_TRUE(back.Read(tiff));
    EXPECT_EQ(back.GetWidth(), 32u);
    EXPECT_EQ(back.GetPixel(0, 0), kGrey);
}

TEST_F(ImageDocument, FailingLoadKeepsImagesAndFailingSaveKeepsTheFile)
{
    CDIBDocEx* doc = Open(WriteImage(QStringLiteral("a.bmp"), 20, 10, kRed, kBlue));
    ASSERT_NE(doc, nullptr);
    const QString broken = m_dir.filePath(QStringLiteral("broken.bmp"));
    {
        // The inner block closes the file, so its contents are on disk before the document tries
        // to read them.
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not an image");
    }
    EXPECT_FALSE(doc->OnOpenDocument(broken));
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Couldn't load Image: ") + broken);
    // The document already held an image when the load failed, and neither the list nor the pixels
    // may change.
    ASSERT_EQ(doc->GetImageCount(), 1);
    EXPECT_EQ(doc->GetCurrentImage()->GetWidth(), 20u);
    EXPECT_EQ(doc->GetCurrentImage()->GetPixel(19, 0), kBlue);

    // An extension the image library cannot write: the earlier file stays.
    const QString target = m_dir.filePath(QStringLiteral("keep.xyz"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier contents");
    }
    EXPECT_FALSE(doc->OnSaveDocument(target));
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().startsWith(QStringLiteral("Couldn't save DIB ")));
    // Comparing the contents, not just the existence, shows that the target was not truncated
    // before the format was found to be unsupported.
    EXPECT_EQ(FileBytes(target), QByteArray("earlier contents"));
}

// Undo(0) restores and drops a copy, Undo(1) restores and keeps it, Undo(2) drops the copies
// without restoring. SaveUndo(FALSE) keeps a copy that already exists, SaveUndo(TRUE) adds
// another.
TEST_F(ImageDocument, UndoModes)
{
    CDIBDocEx* doc = Open(WriteImage(QStringLiteral("u.bmp"), 8, 8, kRed, kRed));
    ASSERT_NE(doc, nullptr);
    // This pointer is used across the undos, so the test relies on Undo putting the pixels back
    // into the same image object.
    CDIB* image = doc->GetCurrentImage();
    doc->SaveUndo(FALSE);
    image->SetPixel(0, 0, kBlue);
    doc->SaveUndo(FALSE); // keeps the first copy
    EXPECT_EQ(doc->GetUndoCount(), 1);
    image->SetPixel(1, 0, kBlue);

    doc->Undo(1); // takes the copy and keeps it, twice
    // Red proves that the first copy survived: the second SaveUndo ran when this pixel was already
    // blue.
    EXPECT_EQ(image->GetPixel(0, 0), kRed);
    image->SetPixel(0, 0, kBlue);
    doc->Undo(1);
    EXPECT_EQ(image->GetPixel(0, 0), kRed);
    EXPECT_EQ(doc->GetUndoCount(), 1);

    image->SetPixel(0, 0, kBlue);
    doc->Undo(2); // drops the copies, image unchanged
    EXPECT_EQ(doc->GetUndoCount(), 0);
    EXPECT_EQ(image->GetPixel(0, 0), kBlue);
    doc->Undo(0); // nothing to undo
    EXPECT_EQ(image->GetPixel(0, 0), kBlue);

    doc->SaveUndo(TRUE);
    doc->SaveUndo(TRUE);
    // Two saves give two copies here, where two calls with FALSE gave one.
    EXPECT_EQ(doc->GetUndoCount(), 2);
}

TEST_F(ImageDocument, LastImageCannotBeDeletedAndIndexIsClamped)
{
    CDIBDocEx* doc = Open(WriteImage(QStringLiteral("d.bmp"), 8, 8, kRed, kRed));
    ASSERT_NE(doc, nullptr);
    doc->DeleteImage(0);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("You cannot delete the last image"));
    EXPECT_EQ(doc->GetImageCount(), 1);
    // Index 7 is past the end of a list of one, so it falls back to 0 and a current image remains.
    doc->SetCurrentIndex(7);
    EXPECT_EQ(doc->GetCurrentIndex(), 0);
    EXPECT_NE(doc->GetCurrentImage(), nullptr);
}

TEST_F(ImageDocument, ThresholdMaskMarksPassingPixelsZero)
{
    CDIBDocEx* doc = Open(WriteImage(QStringLiteral("m.bmp"), 13, 5, RGB(10, 10, 10), RGB(200, 200, 200)));
    ASSERT_NE(doc, nullptr);
    // The mask must exist before ThresholdPreview, which writes its result there.
    doc->CreateWorkImage();
    ASSERT_NE(doc->GetWorkImage(), nullptr);
    EXPECT_EQ(doc->GetWorkImage()->GetBitCount(), 8u);
    sSegThresLimits limits;
    limits.mode = 0; // dark objects: every channel at most the lower limit
    limits.lower = RGB(50, 50, 50);
    // Inline limits and the virtual test give the same mask.
    for (bool handOut : {true, false}) {
        doc->ThresholdPreview(CSegThresLimitsTests(limits, handOut));
        // The left half has 10 in each channel, at most 50, so it passes and becomes 0. The right
        // half has 200 and becomes 255. At 13 pixels an 8-bit row needs padding to 16 bytes, so
        // opposite corners also catch a wrong row step.
        EXPECT_EQ(doc->GetWorkImage()->GetPixel(0, 4) & 0xFF, 0u) << handOut;
        EXPECT_EQ(doc->GetWorkImage()->GetPixel(12, 0) & 0xFF, 255u) << handOut;
    }
    doc->DeleteWorkImage();
    EXPECT_EQ(doc->GetWorkImage(), nullptr);
}

TEST_F(ImageDocument, CountTwiceRefillsOneTableAndSmoothsOncePerLoad)
{
    FakeEngine engine;
    FakeCountTable table;
    CDIBDocEx* doc = Open(WriteImage(QStringLiteral("c.bmp"), 40, 20, kRed, kBlue));
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->Count()); // no engine: nothing runs
    SetSegmentationEngine(&engine);
    SetCountTable(&table);
    // This profile entry turns on smoothing before the count.
    m_app->WriteProfileInt(QStringLiteral("Tracking"), QStringLiteral("Smooth"), 1);

    // A real copy is needed, as the count smooths the document's image in place.
    const CDIB original(*doc->GetCurrentImage());
    ASSERT_TRUE(doc->ExecuteCommand(ID_DIB_COUNT));
    const CDIB afterFirst(*doc->GetCurrentImage());
    EXPECT_NE(afterFirst.GetPixel(19, 5), original.GetPixel(19, 5)); // smoothed
    EXPECT_EQ(doc->m_nMouseMode, int(DIBDOC_MOUSE_EDIT_OBJECTS));

    // The second count goes through the automation object, so both routes have to share the note
    // that this image is already smoothed.
    doc->GetAutomation()->Count();
    EXPECT_EQ(doc->GetCurrentImage()->GetPixel(17, 5), afterFirst.GetPixel(17, 5)); // not again
    EXPECT_EQ(table.m_nCreated, 1);
    // The table is emptied for each count but created just for the first.
    EXPECT_EQ(table.m_nEmptied, 2);
    EXPECT_EQ(engine.m_nMeasures, 2);
    EXPECT_EQ(table.m_shown, (std::vector<bool>{true, false}));

    // A load allows smoothing again.
    CommonDialogRecorder::Instance().QueueFile(WriteImage(QStringLiteral("c2.bmp"), 40, 20, kRed, kBlue));
    doc->OnFileLoad(0);
    const CDIB loaded(*doc->GetCurrentImage());
    // The copy above is taken between load and count, so a difference at the colour edge can come
    // only from this count.
    doc->Count();
    EXPECT_NE(doc->GetCurrentImage()->GetPixel(19, 5), loaded.GetPixel(19, 5));
}

// An object with nothing but an area.
class AreaObject : public CObjDataBase {
public:
    // The column mask names Area alone, matching the one getter overridden here.
    explicit AreaObject(double area) : m_dArea(area) { m_Type = ObjectColumnMask::Area; }
    double GetArea() const override { return m_dArea; }
    double m_dArea;
};

TEST_F(ImageDocument, ClassifyRejectsAClassAtDistanceOne)
{
    CClasses classes;
    CVectorNormal near;
    near.m_nClass = 3;
    near.m_strName = QStringLiteral("Near");
    near.m_Color = 0x00FF00;
    near.AddFeature(QStringLiteral("Area"), int(ObjectFeatureId::Area), 0.0, 100.0);
    for (double v : {10.0, 20.0})
        near.AddValue(v, 0);
    const double mean = near.GetFeatureStat(0, 3);
    const double sd = near.GetFeatureStat(0, 4);
    classes.Add(near);

    // One standard deviation from the mean is well inside the class, so its number, name and
    // colour are all copied to the object.
    AreaObject inside(mean + sd);
    ClassifyObjectByFeatures(classes, inside);
    EXPECT_EQ(inside.m_dClass, 3);
    EXPECT_EQ(inside.m_strClassName, QStringLiteral("Near"));
    EXPECT_EQ(inside.m_ClassColor, COLORREF(0x00FF00));

    AreaObject edge(mean + 3.0 * sd);
    // Three standard deviations give a normalised distance of 1. This is asserted first because
    // the rejection below says nothing about the limit unless the object sits exactly on it.
    ASSERT_DOUBLE_EQ(near.GetNormDistance(edge.m_dArea, 0), 1.0);
    ClassifyObjectByFeatures(classes, edge);
    // A rejected object gets class 0, the name "NC" and the colour 255, which is pure red as a
    // COLORREF.
    EXPECT_EQ(edge.m_dClass, 0);
    EXPECT_EQ(edge.m_strClassName, QStringLiteral("NC"));
    EXPECT_EQ(edge.m_ClassColor, COLORREF(255));
}

TEST_F(ImageDocument, BildMembersAnswerByName)
{
    CDIBDocEx* doc = Open(WriteImage(QStringLiteral("b.bmp"), 30, 20, kRed, kBlue));
    ASSERT_NE(doc, nullptr);
    QObject* bild = doc->GetAutomation();
    const QVariant id = bild->property("Bild");
    EXPECT_EQ(id.toLongLong(), 1); // an id, not an address
    // Writing the property has no effect: it still reads 1 afterwards.
    bild->setProperty("Bild", 12345);
    EXPECT_EQ(bild->property("Bild").toLongLong(), 1);
    // Walks the published list, so a member added there is tested without touching this code.
    // "Bild" is skipped because it is a property, and invokeMethod finds methods only.
    for (const auto& member : CDIBDocAutomation::DispatchIds()) {
        if (QByteArray(member.name) == "Bild")
            continue;
        EXPECT_TRUE(QMetaObject::invokeMethod(bild, member.name)) << member.name;
    }
    // "Erode" ran the Erode command: an undo copy now exists.
    EXPECT_EQ(doc->GetUndoCount(), 1);
}

} // namespace

namespace {

using AutoThreshold = ImageWindowFixture;

// Objects that never reach the target: the search runs until the limits
// reach their end, searches the clipped 800 x 600 rectangle of a wide, low
// image, and leaves the image as it was.
TEST_F(AutoThreshold, RunsToTheEndOfTheLimitsAndKeepsTheImage)
{
    FakeEngine engine;
    engine.m_Thres.m_wMode = 0;
    SetSegmentationEngine(&engine);
    CDIBDocEx* doc = Open(WriteImage(QStringLiteral("big.bmp"), 1000, 500, RGB(9, 9, 9), RGB(99, 99, 99)));
    ASSERT_NE(doc, nullptr);
    // Without an active region the search has to choose its own rectangle.
    engine.m_AOIDoc.ResetActiveAOI();
    const CDIB before(*doc->GetCurrentImage());

    const sSegThresLimits limits = doc->AutoThresholdByArea();
    // Lower limit from 1 in steps of 5 up to 255: 51 shifts that change it.
    EXPECT_EQ(engine.m_nSegments, 51);
    // The width of 1000 is cut to 800 around the middle, from 100 to 900. The height of 500 is
    // below 600 and stays whole.
    EXPECT_EQ(engine.m_lastRegion, CRect(100, 0, 900, 500));
    // Every run ties with the first, which stays the best.
    EXPECT_EQ(limits.lower, COLORREF(0x060606));
    // The winning limit, 1 + 5 = 6 in each channel, is both returned and left set in the engine.
    EXPECT_EQ(engine.m_Thres.m_crLower, COLORREF(0x060606));
    EXPECT_EQ(doc->GetCurrentImage()->GetPixel(0, 0), before.GetPixel(0, 0));
    EXPECT_EQ(doc->GetUndoCount(), 0);
}

} // namespace

namespace {

using CountTable = ImageWindowFixture;

// The count's table as the program makes it: an object-data document of
// its template, refilled by a second count, made anew once the user closed it.
TEST_F(CountTable, SecondCountReusesTheOpenTableAndFirstTitleIsTheCount)
{
    auto* tableTemplate = new CMultiDocTemplate(2, QStringLiteral("\nGrid\nGrid\n\n\n\n"), RUNTIME_CLASS(CObjDataDoc),
                                                nullptr, RUNTIME_CLASS(CGridView2));
    m_app->AddDocTemplate(tableTemplate);
    CObjDataCountTable tables(tableTemplate, nullptr, nullptr, nullptr);
    FakeEngine engine;
    SetSegmentationEngine(&engine);
    SetCountTable(&tables);
    CDIBDocEx* doc = Open(WriteImage(QStringLiteral("t.bmp"), 40, 20, kRed, kBlue));
    ASSERT_NE(doc, nullptr);

    ASSERT_TRUE(doc->Count());
    // Lets events queued by the count run before the documents are looked at.
    QApplication::processEvents();
    ASSERT_EQ(tableTemplate->GetDocuments().size(), 1u);
    CDocument* table = tableTemplate->GetDocuments().front();
    // The fake engine yields no objects, so the title reports 0.
    EXPECT_EQ(table->GetTitle(), QStringLiteral("Count Result: 0"));
    ASSERT_NE(table->GetFirstView(), nullptr);

    ASSERT_TRUE(doc->Count());
    QApplication::processEvents();
    ASSERT_EQ(tableTemplate->GetDocuments().size(), 1u);
    // The same pointer shows that the open document was refilled and not replaced by a new one.
    EXPECT_EQ(tableTemplate->GetDocuments().front(), table);

    // After this call the pointer must not be used again, as the document leaves its template.
    table->OnCloseDocument();
    QApplication::processEvents();
    EXPECT_TRUE(tableTemplate->GetDocuments().empty());
    ASSERT_TRUE(doc->Count()); // a new table, the closed one untouched
    // Compares the number and not the pointer, because a new document may be placed at the address
    // of the closed one.
    EXPECT_EQ(tableTemplate->GetDocuments().size(), 1u);
}

} // namespace

namespace {

// The chart windows of profiles as the program opens them: chart document
// and chart view in an MDI child.
class ImageCharts : public ImageWindowFixture {
protected:
    // The base comes first because it provides the application that the template is added to.
    void SetUp() override
    {
        ImageWindowFixture::SetUp();
        m_chartTemplate = new CMultiDocTemplate(2, QStringLiteral("\nChart\nChart\n\n\n\n"), RUNTIME_CLASS(CChartDoc),
                                                nullptr, RUNTIME_CLASS(CChartView));
        m_app->AddDocTemplate(m_chartTemplate);
        SetProfileChartTemplate(m_chartTemplate);
    }
    void TearDown() override
    {
        // The template is set outside the fixture, so it is cleared before the base tears down and
        // no later test meets a stale pointer.
        SetProfileChartTemplate(nullptr);
        ImageWindowFixture::TearDown();
    }
    // Copies one curve out of the control. The point index is passed as a short, so this suits
    // curves of up to 32768 values.
    static std::vector<float> Curve(_DZRChart* ctrl, short item)
    {
        std::vector<float> values;
        for (long i = 0; i < ctrl->GetDataSize(item, FALSE); ++i)
            values.push_back(ctrl->GetDataValue(item, short(i), FALSE));
        return values;
    }
    CMultiDocTemplate* m_chartTemplate = nullptr;
};

TEST_F(ImageCharts, ProfileAlongTwoPointsFillsOneChartThatLaterProfilesReuse)
{
    CDIBDocEx* doc = Open(WriteImage(QStringLiteral("p.bmp"), 20, 10, RGB(200, 0, 0), RGB(0, 0, 100)));
    ASSERT_NE(doc, nullptr);
    // The argument 0 just refreshes a chart that is already open, while 1 also opens one.
    doc->ShowProfile(0); // no chart yet and none asked for
    EXPECT_EQ(doc->m_pProfileChart, nullptr);

    doc->m_Points.Start(2);
    doc->m_Points.AddPoint(0, 5);
    doc->m_Points.AddPoint(19, 5);
    doc->ShowProfile(1);
    CChartDoc* chart = doc->m_pProfileChart;
    ASSERT_NE(chart, nullptr);
    _DZRChart* ctrl = chart->GetChartCtrl();
    ASSERT_NE(ctrl, nullptr);
    // One curve per channel in the order red, green, blue, which is why blue is item 2 below.
    ASSERT_EQ(ctrl->GetDataItemCount(), 3);
    EXPECT_EQ(ctrl->GetTitle(0), QStringLiteral("Red"));
    EXPECT_EQ(ctrl->GetTitle(2), QStringLiteral("Blue"));
    const std::vector<float> red = Curve(ctrl, 0);
    const std::vector<float> blue = Curve(ctrl, 2);
    // From x = 0 to x = 19 with both ends included makes 20 values. The left half has red 200, the
    // right half blue 100.
    ASSERT_EQ(red.size(), 20u);
    EXPECT_EQ(red.front(), 200.0f);
    EXPECT_EQ(red.back(), 0.0f);
    EXPECT_EQ(blue.back(), 100.0f);

    // A line whose ends coincide gives one value, in the same chart.
    doc->m_Points.Start(2);
    doc->m_Points.AddPoint(15, 2);
    doc->m_Points.AddPoint(15, 2);
    doc->ShowProfile(0);
    EXPECT_EQ(doc->m_pProfileChart, chart);
    // The point lies in the right half, so its single value is the blue 100.
    EXPECT_EQ(Curve(ctrl, 2), std::vector<float>{100.0f});
    EXPECT_EQ(m_chartTemplate->GetDocuments().size(), 1u);
}

TEST_F(ImageCharts, ProfileWithoutPointsNeedsAParallelogram)
{
    CDIBDocEx* doc = Open(WriteImage(QStringLiteral("q.bmp"), 20, 10, RGB(200, 0, 0), RGB(0, 0, 100)));
    ASSERT_NE(doc, nullptr);
    doc->m_Points.Start(2);
    // Start without AddPoint leaves no line to follow, so the profile turns to the active region.
    // None is set, and the user is told before any chart is opened.
    doc->ShowProfile(1);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("No Parallelogram AOI active"));
    EXPECT_EQ(doc->m_pProfileChart, nullptr);
}

TEST_F(ImageCharts, HistogramCommandShowsTheLevelsOfTheImage)
{
    CDIBDocEx* doc = Open(WriteImage(QStringLiteral("h.bmp"), 20, 10, RGB(200, 0, 0), RGB(0, 0, 100)));
    ASSERT_NE(doc, nullptr);
    std::vector<float> red;
    bool shown = false;
    // The command blocks while its modal dialog is open, so the timer is armed beforehand and
    // fires inside the dialog's event loop.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CHistDlg*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        shown = true;
        // The curve is copied while the dialog is still open, since the chart control belongs to
        // it.
        red = Curve(&dlg->m_ChartCtrl, 0);
        dlg->done(IDOK);
    });
    ASSERT_TRUE(doc->ExecuteCommand(ID_DIB_HISTOGRAM));
    ASSERT_TRUE(shown);
    ASSERT_EQ(red.size(), 256u);
    // Of the 20 x 10 = 200 pixels, half have red 200 and half have red 0. Level 100 occurs only in
    // blue, so a count there would mean mixed-up channels.
    EXPECT_EQ(red[200], 100.0f);
    EXPECT_EQ(red[0], 100.0f);
    EXPECT_EQ(red[100], 0.0f);
}

} // namespace
