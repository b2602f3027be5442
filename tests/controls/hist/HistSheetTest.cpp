// The histogram control's font settings and its property sheet driven as a
// user does.
#include "tests/controls/hist/HistFixture.h"

#include "controls/framework/StockPropPages.h"
#include "controls/hist/ZRHistPropPage.h"
#include "platform/framework/ControlId.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/profile/PrivateProfile.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The call by dispatch id hands back no sheet, so it is looked up among the control's children.
// Hidden ones are skipped, because a sheet closed earlier may still be a child. Returns null if
// none is visible.
CZRHistPropSheet* OpenHistSheet(CZRHistCtrl& hist)
{
    hist.Invoke(17, DISPATCH_METHOD);
    for (auto* sheet : hist.findChildren<CZRHistPropSheet*>()) {
        if (sheet->isVisible()) {
            QApplication::processEvents();
            return sheet;
        }
    }
    return nullptr;
}

// A click on the box itself: a check box takes clicks on its box and text.
void ClickCheckBox(QCheckBox* box)
{
    // ASSERT_NE leaves only this helper; the calling test runs on and fails at its own later
    // checks.
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Events are processed after the click, so work it posted is done before the caller looks at the
// sheet or the control.
void PressOK(QWidget* sheet)
{
    QTest::mouseClick(FindControlAs<QPushButton>(sheet, IDOK), Qt::LeftButton);
    QApplication::processEvents();
}

} // namespace

TEST(HistFont, DefaultsWithoutKeysAndItalicRoundTrips)
{
    // The settings file is shared by the histogram controls, so it is removed before the test to
    // get the defaults and after it to leave none behind.
    QFile::remove(HistSettingsFile());
    {
        // The control is gone at the end of this block, so the checks after it read what it left
        // in the file.
        CZRHistCtrl hist;
        const QFont f = hist.font();
        EXPECT_DOUBLE_EQ(f.pointSizeF(), 8.0);
        EXPECT_EQ(f.weight(), QFont::Normal);
        EXPECT_FALSE(f.italic());
        EXPECT_EQ(f.styleHint(), QFont::Serif);
        QFont italic = f;
        italic.setItalic(true);
        hist.setProperty("Font", italic.toString());
    }
    EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("Histogram"), QStringLiteral("FacebItalic"), -1, HistSettingsFile()),
              1);
    // The size is stored times 10,000: 8 points give 80000. The default of -1 would show a missing
    // key.
    EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("Histogram"), QStringLiteral("FaceSize"), -1, HistSettingsFile()),
              80000);
    // A second control has to take the italic font from the file, as nothing else links it to the
    // first.
    CZRHistCtrl again;
    EXPECT_TRUE(again.font().italic());
    EXPECT_DOUBLE_EQ(again.font().pointSizeF(), 8.0);
    QFile::remove(HistSettingsFile());
}

TEST(HistFont, StoredSizeIsInTenThousandthsOfAPoint)
{
    // Both keys are written before the control is built, because it takes its font from the file
    // at that time. 120000 / 10000 gives 12 points.
    WritePrivateProfileString(QStringLiteral("Histogram"), QStringLiteral("FaceSize"), QStringLiteral("120000"),
                              HistSettingsFile());
    WritePrivateProfileString(QStringLiteral("Histogram"), QStringLiteral("FacesWeight"), QStringLiteral("700"),
                              HistSettingsFile());
    {
        CZRHistCtrl hist;
        EXPECT_DOUBLE_EQ(hist.font().pointSizeF(), 12.0);
        EXPECT_EQ(hist.font().weight(), QFont::Bold);
    }
    QFile::remove(HistSettingsFile());
}

TEST_F(HistFixture, PageRefusesFiftyOneBars)
{
    hist->SetData(HistValues({1, 2, 3, 4, 5, 6}), 0);
    const short bars = hist->GetBars();
    CZRHistPropSheet* sheet = OpenHistSheet(*hist);
    ASSERT_NE(sheet, nullptr);
    QWidget* page = sheet->GetPage(0);
    sheet->grab().save(TestOutput("hist-page.png"));
    // 51 is the first value above the range. OK then reports it, keeps the sheet open and leaves
    // the control's bar count as it was.
    FindControlAs<QLineEdit>(page, CZRHistPropPage::IDC_BARS)->setText(QStringLiteral("51"));
    PressOK(sheet);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Please enter an integer between -1 and 50."));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(hist->GetBars(), bars);

    // The same sheet goes on after the refusal: a valid number closes it, and the data already
    // loaded is binned anew into 4 bars.
    FindControlAs<QLineEdit>(page, CZRHistPropPage::IDC_BARS)->setText(QStringLiteral("4"));
    PressOK(sheet);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(hist->Histogram(0).GetSize(), 4);
}

TEST_F(HistFixture, ParetoAndGaussCheckBoxesChangeThePicture)
{
    hist->SetData(HistValues({1, 2, 2, 3, 3, 3, 3, 4, 4, 5}), 0);
    const QImage plain = RenderHist(*hist);
    CZRHistPropSheet* sheet = OpenHistSheet(*hist);
    ASSERT_NE(sheet, nullptr);
    QWidget* page = sheet->GetPage(0);
    ClickCheckBox(FindControlAs<QCheckBox>(page, CZRHistPropPage::IDC_GAUSS));
    PressOK(sheet);
    EXPECT_TRUE(hist->GetGauss());
    const QImage gauss = RenderHist(*hist);
    EXPECT_NE(gauss, plain);
    const QRgb curve = qRgb(255, 0, 0);
    int curvePixels = 0;
    // Each match adds 1. More than 20 red pixels are asked for, so a few stray ones do not pass
    // for a curve.
    for (int y = 0; y < gauss.height(); ++y)
        for (int x = 0; x < gauss.width(); ++x)
            curvePixels += (gauss.pixel(x, y) & 0xFFFFFF) == (curve & 0xFFFFFF);
    EXPECT_GT(curvePixels, 20);

    // OK has hidden the first sheet, so a new one is opened and the old pointer is replaced.
    sheet = OpenHistSheet(*hist);
    ASSERT_NE(sheet, nullptr);
    ClickCheckBox(FindControlAs<QCheckBox>(sheet->GetPage(0), CZRHistPropPage::IDC_PARETO));
    PressOK(sheet);
    EXPECT_TRUE(hist->GetPareto());
    EXPECT_TRUE(hist->Histogram(0).IsPareto());
    // Compared with the Gauss picture, not the plain one: the curve is still on, so the difference
    // has to come from the Pareto order.
    EXPECT_NE(RenderHist(*hist), gauss);
}

TEST_F(HistFixture, StockPagesSetFontAndColours)
{
    CZRHistPropSheet* sheet = OpenHistSheet(*hist);
    ASSERT_NE(sheet, nullptr);
    // Page 0 is the histogram's own, 1 the font page and 2 the colour page. A page is made active
    // before its controls are used, since a click needs a visible box.
    ASSERT_TRUE(sheet->SetActivePage(1));
    QApplication::processEvents();
    ClickCheckBox(FindControlAs<QCheckBox>(sheet->GetPage(1), CStockFontPage::IDC_ITALIC));
    EXPECT_TRUE(FindControlAs<QCheckBox>(sheet->GetPage(1), CStockFontPage::IDC_ITALIC)->isChecked());
    ASSERT_TRUE(sheet->SetActivePage(2));
    // The cast is not checked at run time, so it relies on the colour page staying at position 2.
    auto* colours = static_cast<CStockColorPage*>(sheet->GetPage(2));
    colours->ChooseColor(4);
    // One OK applies the changes of both pages, the font and the bar colour.
    PressOK(sheet);
    EXPECT_TRUE(hist->font().italic());
    EXPECT_EQ(hist->GetBarColor(), StdPaletteColor(4));
}
