// Chart windows opened from the template set's slot 4 as the program's
// windows open them: the control fills the view, the properties command,
// the placement and the bar count in the INI file, Copy, printing.
#include "tests/app/shell/ShellTestSupport.h"

#include "controls/chart/ZRChartCtrl.h"
#include "data/windows/ChartDoc.h"
#include "data/windows/ChartView.h"
#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/PrintInfo.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/variant/SafeArray.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPainter>
#include <QPrintPreviewDialog>

namespace {

// Opens chart windows from the running shell, drives them by view commands or frame actions, and
// checks what can be seen from outside: widget state, pixels, the clipboard, the INI file or a
// printed file. Open builds the window, and the tests that need something to recognise plot a red
// ramp with FillRedCurve, which RedPixels counts where the picture is checked. A closing window
// writes its settings, so those tests run FlushDeletes after close() and before reading them back
// through Ini.
class ChartWindow : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
    }
    // Opens a chart window of the kind as its creators do.
    CChartView* Open(BOOL chart)
    {
        CMultiDocTemplate* tmpl = m_app->m_SRC.GetTemplate(4);
        EXPECT_NE(tmpl, nullptr);
        // EXPECT_NE only records the failure and goes on, so this return is what keeps a null
        // template from being used below.
        if (!tmpl)
            return nullptr;
        auto* doc = static_cast<CChartDoc*>(tmpl->CreateNewDocument());
        // The kind is set before the frame is created and OnNewDocument runs, so both already find
        // it. TRUE gives a control titled "Chart", FALSE one titled "Histogram".
        doc->m_bChart = chart;
        CMDIChildWnd* frame = tmpl->CreateNewFrame(doc);
        EXPECT_TRUE(doc->OnNewDocument());
        tmpl->InitialUpdateFrame(frame, doc);
        QApplication::processEvents();
        return static_cast<CChartView*>(doc->GetFirstView());
    }
    // A red curve rising over the chart.
    static void FillRedCurve(_DZRChart& chart)
    {
        CSafeArray values(VT_R4, 50);
        for (LONG i = 0; i < 50; ++i)
            values.PutElement(i, CVariant(float(i)));
        // The colour has red in its low byte, so 0x0000ff is pure red, the colour RedPixels looks
        // for.
        chart.AddCurve(QStringLiteral("Rise"), 0x0000ff);
        chart.AddData(CVariant(values), 0);
        // The axes end at 49 because the 50 values run from 0 to 49 at indexes 0 to 49; the curve
        // thus spans the plot from corner to corner.
        chart.Setxmin(0);
        chart.Setxmax(49);
        chart.Setymin(0);
        chart.Setymax(49);
    }
    static int RedPixels(const QImage& image)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The limits leave room for slightly blended edge pixels: (230, 60, 60) counts,
                // (255, 128, 128) does not. The condition adds 0 or 1.
                n += c.red() > 200 && c.green() < 80 && c.blue() < 80;
            }
        return n;
    }
    static QString Ini(const QString& section, const QString& key)
    {
        return GetPrivateProfileString(section, key, QString(), IniPath());
    }
};

} // namespace

TEST_F(ChartWindow, SlotFourIsTheChartTemplate)
{
    EXPECT_NE(m_app->m_SRC.GetTemplate(4), nullptr);
    EXPECT_NE(m_app->m_SRC.GetTemplate(5), nullptr); // the same in a grid frame
}

TEST_F(ChartWindow, ControlFillsTheViewAndFollowsAResize)
{
    CChartView* view = Open(TRUE);
    ASSERT_NE(view, nullptr);
    QWidget* control = FindControl(view, CChartView::kControlId);
    ASSERT_NE(qobject_cast<CZRChartCtrl*>(control), nullptr);
    EXPECT_EQ(control->windowTitle(), QStringLiteral("Chart"));
    view->GetParentFrame()->resize(420, 330);
    QApplication::processEvents();
    EXPECT_EQ(control->size(), view->size());
    // Equal sizes would also hold for a collapsed view, so the width is checked against the 420
    // given to the frame.
    EXPECT_GT(control->width(), 300);

    FillRedCurve(*static_cast<CChartDoc*>(view->GetDocument())->GetChartCtrl());
    QApplication::processEvents();
    // Saved for looking at; no check reads this picture.
    Frame()->grab().save(testsupport::OutputFolder() + QStringLiteral("/chart-view.png"));
}

TEST_F(ChartWindow, PropertiesOpenTheChartSheetButNothingForAHistogram)
{
    CChartView* chart = Open(TRUE);
    CChartView* hist = Open(FALSE);
    ASSERT_TRUE(chart && hist);
    QWidget* histControl = FindControl(hist, CChartView::kControlId);
    ASSERT_NE(histControl, nullptr);
    EXPECT_EQ(histControl->windowTitle(), QStringLiteral("Histogram"));
    const auto openDialogs = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<QDialog*>(w) && w->isVisible();
        return n;
    };
    // Counting relative to this value keeps dialogs that were already visible from mattering.
    const int before = openDialogs();
    hist->ExecuteCommand(CChartView::ID_CHART_PROPERTIES);
    EXPECT_EQ(openDialogs(), before);
    chart->ExecuteCommand(CChartView::ID_CHART_PROPERTIES);
    // The count is taken after the command has returned, so the sheet must stay open without
    // blocking the caller.
    EXPECT_EQ(openDialogs(), before + 1);
}

TEST_F(ChartWindow, ClosingWritesBarsAndThePlacementComesBack)
{
    CChartView* view = Open(TRUE);
    ASSERT_NE(view, nullptr);
    view->GetParentFrame()->setGeometry(30, 40, 400, 300);
    view->GetParentFrame()->close();
    FlushDeletes();
    EXPECT_EQ(Ini(QStringLiteral("Histogram"), QStringLiteral("Bars")), QStringLiteral("-1"));
    // The rectangle is stored as left, top, right, bottom: 30 + 400 = 430 and 40 + 300 = 340.
    EXPECT_EQ(Ini(QStringLiteral("ChartView"), QStringLiteral("Rect")), QStringLiteral("0030 0040 0430 0340"));

    // A histogram this time, after a chart wrote the placement: both kinds share the one stored
    // rectangle, and the bar count below is shared the same way.
    CChartView* again = Open(FALSE);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetParentFrame()->geometry(), QRect(30, 40, 400, 300));
    again->SetBars(12);
    again->GetParentFrame()->close();
    FlushDeletes();
    EXPECT_EQ(Ini(QStringLiteral("Histogram"), QStringLiteral("Bars")), QStringLiteral("12"));
    EXPECT_EQ(Open(TRUE)->GetBars(), 12);
}

TEST_F(ChartWindow, CopyPutsTheChartPictureOnTheClipboard)
{
    CChartView* view = Open(TRUE);
    ASSERT_NE(view, nullptr);
    FillRedCurve(*static_cast<CChartDoc*>(view->GetDocument())->GetChartCtrl());
    // Emptied first, so that a picture left from before cannot pass for the copy.
    QApplication::clipboard()->clear();
    view->ExecuteCommand(ID_EDIT_COPY);
    const QImage pasted = QApplication::clipboard()->image();
    ASSERT_FALSE(pasted.isNull());
    EXPECT_EQ(pasted.size(), view->size());
    // The image holds whole dots per metre, hence the tolerance: 96 dpi is 3779.5, stored as a
    // whole number.
    EXPECT_GT(RedPixels(pasted), 20);
    // The screen's resolution travels with the picture.
    EXPECT_NEAR(pasted.dotsPerMeterX(), view->logicalDpiX() / 0.0254, 1.0);
}

TEST_F(ChartWindow, PrintingPaintsTheChartOnThePageAndPreviewOpens)
{
    CChartView* view = Open(TRUE);
    ASSERT_NE(view, nullptr);
    FillRedCurve(*static_cast<CChartDoc*>(view->GetDocument())->GetChartCtrl());

    // The page as the printing draws it, on an image of twice the screen's
    // resolution: the chart at twice its size.
    QImage page(1200, 1000, QImage::Format_RGB32);
    page.fill(Qt::white);
    // Set before the painter is opened, since the painter's device reports its resolution from
    // these values. At 96 dpi this gives 7559 dots per metre, or 192 dpi.
    page.setDotsPerMeterX(qRound(2 * view->logicalDpiX() / 0.0254));
    page.setDotsPerMeterY(qRound(2 * view->logicalDpiY() / 0.0254));
    {
        // The inner block ends the painter before the page's pixels are read.
        QPainter painter(&page);
        CPrintInfo info;
        view->OnPrint(&painter, &info);
    }
    // A line drawn twice as long covers at least about twice the pixels: with 100 on the screen,
    // more than 190 are expected here.
    EXPECT_GT(RedPixels(page), 2 * RedPixels(view->grab().toImage()) - 10);

    const QString pdf = testsupport::OutputFolder() + QStringLiteral("/chart-print.pdf");
    // A file left by an earlier run would otherwise satisfy the checks below.
    QFile::remove(pdf);
    // The answer has to be queued before the print command asks for it.
    CommonDialogRecorder::Instance().QueuePrintToFile(pdf);
    view->ExecuteCommand(ID_FILE_PRINT);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("/Type /Page"));
    EXPECT_GT(bytes.size(), 2000);

    view->ExecuteCommand(ID_FILE_PRINT_PREVIEW);
    QPrintPreviewDialog* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QPrintPreviewDialog*>(w); p && p->isVisible())
            preview = p;
    ASSERT_NE(preview, nullptr);
    preview->close();
    FlushDeletes();
}
