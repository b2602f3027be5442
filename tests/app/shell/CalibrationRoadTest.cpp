// Options > Calibration as the operator calibrates, in an image window and
// in the video window: the prompt shows in the status bar, a line dragged
// over the picture shows as a rubber line, releasing it opens the
// "Calibration" dialog with the line's length in pixels, and the length
// typed there in µm sets the scale. The scale is then used (the count's
// areas in µm²) and written with the settings profiles when the program
// closes.
#include "tests/app/shell/RoadFixture.h"

#include "image/windows/DIBVwEx.h"
#include "platform/framework/MDIChildWnd.h"
#include "samples/dialogs/CalibrationDlg.h"

#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

#include <cmath>

namespace {

const QString kPrompt = QStringLiteral("Move to 1st mark, keep mouse button down and draw line to 2nd mark");


// What the calibration dialog showed when it opened, and the length in
// image pixels of the line the mouse drew (the view may shrink the image).
struct sShownCalibration {
    bool opened = false;
    QString title;
    QString pixels;
    int drawnPixels = 0;
};

class CalibrationRoad : public ProgramRoadFixture {
protected:
    QString StatusShown() const { return Main()->statusBar()->currentMessage(); }

    CDIBVwEx* ActiveImageView() const
    {
        CMDIChildWnd* active = Main()->MDIGetActive();
        return active ? dynamic_cast<CDIBVwEx*>(active->GetActiveView()) : nullptr;
    }

    // Options > Calibration, then the line dragged from `from` to `to` (image
    // pixels) over the view; the dialog that opens is answered with the
    // length typed in µm and OK.
    sShownCalibration CalibrateByDragging(CDIBVwEx* view, CPoint from, CPoint to, const QString& length)
    {
        sShownCalibration shown;
        EXPECT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Options"), QStringLiteral("Calibration")))
            << "Options > Calibration is not there or disabled";
        EXPECT_EQ(StatusShown(), kPrompt);
        const CPoint a = view->ImageToClient(from);
        const CPoint b = view->ImageToClient(to);
        const CPoint drawnFrom = view->ClientToImage(a);
        const CPoint drawnTo = view->ClientToImage(b);
        shown.drawnPixels = int(std::hypot(drawnTo.x - drawnFrom.x, drawnTo.y - drawnFrom.y));
        const QPoint mid((a.x + b.x) / 2, (a.y + b.y) / 2);
        const QRgb before = view->grab().toImage().pixel(mid);
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(a.x, a.y));
        QTest::mouseMove(view, QPoint(b.x, b.y));
        // The rubber line inverts the picture along the drag.
        const QRgb during = view->grab().toImage().pixel(mid);
        EXPECT_GT(std::abs(qGray(during) - qGray(before)), 100) << "no rubber line along the drag";
        AnswerNextDialog([&shown, length](QWidget* dlg) {
            shown.opened = true;
            shown.title = dlg->windowTitle();
            shown.pixels = FindControlAs<QLineEdit>(dlg, CCalibrationDlg::IDC_PIXELS)->text();
            auto* edit = FindControlAs<QLineEdit>(dlg, CCalibrationDlg::IDC_LENGTH);
            edit->selectAll();
            QTest::keyClicks(edit, length);
            Click(dlg, IDOK);
        });
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(b.x, b.y));
        QApplication::processEvents();
        return shown;
    }

    // The calibration factors the settings profile file holds.
    static QStringList StoredFactors(const QString& path)
    {
        QFile file(path);
        QDomDocument xml;
        QStringList factors;
        if (!file.open(QIODevice::ReadOnly) || !xml.setContent(&file))
            return factors;
        const QDomNodeList nodes = xml.elementsByTagName(QStringLiteral("Factor"));
        for (int i = 0; i < nodes.size(); ++i)
            factors << nodes.at(i).toElement().text();
        return factors;
    }
};

} // namespace

TEST_F(CalibrationRoad, ALineDrawnInAnImageWindowSetsTheScaleThatCountsAndTheProfileUse)
{
    const QString path = m_dir.filePath(QStringLiteral("grey_discs.png"));
    ASSERT_TRUE(WriteDiscPicture(path, QSize(160, 120), {{30, 30}, {90, 40}, {60, 90}}, 6.0));
    CommonDialogRecorder::Instance().QueueFile(path);
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("File"), QStringLiteral("Open...")));
    CDIBVwEx* view = ActiveImageView();
    ASSERT_NE(view, nullptr) << "no image window";

    // A line of 100 pixels is 50 µm long: 0.5 µm per pixel.
    const sShownCalibration shown = CalibrateByDragging(view, {20, 60}, {120, 60}, QStringLiteral("50"));
    ASSERT_TRUE(shown.opened) << "no calibration dialog after the line";
    EXPECT_EQ(shown.title, QStringLiteral("Calibration"));
    EXPECT_EQ(shown.pixels, QStringLiteral("100"));
    ASSERT_EQ(shown.drawnPixels, 100);
    EXPECT_DOUBLE_EQ(m_bv.Settings().m_Calibration.Factor, 0.5);
    EXPECT_EQ(m_bv.Settings().m_Calibration.Unit, 0);
    EXPECT_TRUE(view->TipText().isEmpty()) << "the prompt outlives the line";

    // The count measures in µm: each disc's area is a quarter of its pixels.
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Measure"), QStringLiteral("Count")));
    CMDIChildWnd* tableWindow = Main()->MDIGetActive();
    ASSERT_NE(tableWindow, nullptr);
    CGridView2* grid = TableViewOf(tableWindow->GetActiveDocument());
    ASSERT_NE(grid, nullptr) << "no count table";
    const ShownTable table(*grid->GetList());
    ASSERT_EQ(table.Rows(), 4) << "three discs and the sum";
    const int area = table.Column(QStringLiteral("Area"));
    ASSERT_GE(area, 0);
    EXPECT_TRUE(grid->GetList()->headerData(area, Qt::Horizontal, Qt::DisplayRole).toString().contains(
        QStringLiteral("[\u00b5m\u00b2]")));
    const double discPixels = 3.14159265 * 36.0;
    for (int r = 0; r < 3; ++r)
        EXPECT_NEAR(table.Number(r, QStringLiteral("Area")), discPixels * 0.25, 2.0 * 3.14159265 * 7.0 * 0.25)
            << "row " << r;

    // Closing the program writes the scale with the settings profiles.
    StopProgram();
    EXPECT_TRUE(StoredFactors(DataRoot() + QStringLiteral("bv.xml")).contains(QStringLiteral("0.5")))
        << StoredFactors(DataRoot() + QStringLiteral("bv.xml")).join(QLatin1Char(' ')).toStdString();
}

TEST_F(CalibrationRoad, ALineDrawnInTheVideoWindowOpensTheDialogAndSetsTheScale)
{
    const sDiscVideo video = sDiscVideo::Standard();
    const QString videoFile = m_dir.filePath(QStringLiteral("calibration.avi"));
    ASSERT_TRUE(video.Write(videoFile));
    CDIBDoc* videoDoc = OpenVideoWindowOnFile(videoFile);
    ASSERT_NE(videoDoc, nullptr) << "no video window";
    auto* view = dynamic_cast<CDIBVwEx*>(videoDoc->GetFirstView());
    ASSERT_NE(view, nullptr);
    Main()->MDIActivate(view->GetParentFrame());

    // A slanting line of about 150 pixels, 100 µm long.
    const CPoint end = view->ImageToClient({110, 140});
    ASSERT_TRUE(view->rect().contains(end.x, end.y)) << "the line's end is not in the window";
    const sShownCalibration shown = CalibrateByDragging(view, {20, 20}, {110, 140}, QStringLiteral("100"));
    ASSERT_TRUE(shown.opened) << "no calibration dialog after the line";
    EXPECT_EQ(shown.title, QStringLiteral("Calibration"));
    EXPECT_EQ(shown.pixels, QString::number(shown.drawnPixels));
    EXPECT_NEAR(shown.drawnPixels, 150, 3);
    const double factor = 100.0 / shown.drawnPixels;
    EXPECT_DOUBLE_EQ(m_bv.Settings().m_Calibration.Factor, factor);

    // Escape abandons a line: no dialog, the scale stays.
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Options"), QStringLiteral("Calibration")));
    EXPECT_EQ(StatusShown(), kPrompt);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(view->IsCaptureLoopRunning());
    EXPECT_DOUBLE_EQ(m_bv.Settings().m_Calibration.Factor, factor);
}
