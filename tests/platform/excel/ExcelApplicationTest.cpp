// The spreadsheet stand-in: numbers from text on assignment, SaveAs into the
// data folder through a temporary file, and a visible workbook handed to the
// desktop when the application goes.
#include "tests/platform/excel/XlsxReader.h"

#include "platform/excel/ExcelApplication.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

struct ExcelFixture : ::testing::Test {
    QTemporaryDir dir;
    std::vector<QUrl> opened;
    void SetUp() override
    {
        CExcelApplication::SetDataFolder(dir.filePath(QStringLiteral("Data")));
        CExcelApplication::SetOpener([this](const QUrl& url) { opened.push_back(url); });
    }
    void TearDown() override
    {
        CExcelApplication::SetOpener({});
        CExcelApplication::SetDataFolder({});
    }
};

} // namespace

TEST_F(ExcelFixture, TextThatReadsAsANumberBecomesANumber)
{
    CExcelWorksheet sheet(QStringLiteral("S"), nullptr);
    struct Case {
        QVariant in;
        QVariant stored;
    };
    const Case cases[] = {
        {QStringLiteral("12.5"), 12.5},      {QStringLiteral(" -3 "), -3.0},  {QStringLiteral("1e3"), 1000.0},
        {QStringLiteral("12,5"), QStringLiteral("12,5")}, {QStringLiteral("12 mm"), QStringLiteral("12 mm")},
        {QStringLiteral("NULL"), QStringLiteral("NULL")}, {QStringLiteral(""), QStringLiteral("")},
        {7, 7},
    };
    for (const Case& c : cases) {
        sheet.Cells(1, 1)->SetValue(c.in);
        EXPECT_EQ(sheet.Get(1, 1), c.stored) << c.in.toString().toStdString();
    }
    EXPECT_EQ(sheet.Cells(2, 3), sheet.Cells(2, 3)) << "one range object per cell";
    EXPECT_THROW(sheet.Cells(0, 1), std::out_of_range);
}

TEST_F(ExcelFixture, SaveAsWritesTheWorkbookIntoTheDataFolder)
{
    CExcelApplication app;
    CExcelWorkbook* book = app.Workbooks()->Add();
    CExcelWorksheet* sheet = book->Worksheets(1);
    sheet->Cells(1, 1)->SetValue(QStringLiteral("Fläche [µm²]"));
    sheet->Cells(2, 1)->SetValue(QStringLiteral("12.5"));
    sheet->Cells(2, 2)->SetValue(QStringLiteral("abc"));
    book->SaveAs(QStringLiteral("out.xlsx"));
    const QString file = dir.filePath(QStringLiteral("Data/out.xlsx"));
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("Data"))).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "no temporary file left";
    const QMap<QString, XlsxCell> cells = ReadXlsxSheet(file);
    EXPECT_TRUE(cells.value(QStringLiteral("A1")).isText);
    EXPECT_EQ(cells.value(QStringLiteral("A1")).value, QStringLiteral("Fläche [µm²]"));
    EXPECT_FALSE(cells.value(QStringLiteral("A2")).isText);
    EXPECT_EQ(cells.value(QStringLiteral("A2")).value.toDouble(), 12.5);
    EXPECT_TRUE(cells.value(QStringLiteral("B2")).isText);
    EXPECT_TRUE(book->Saved());
}

TEST_F(ExcelFixture, AFailedSaveLeavesTheTargetAndRaises)
{
    CExcelApplication app;
    CExcelWorkbook* book = app.Workbooks()->Add();
    const QString blocked = dir.filePath(QStringLiteral("file"));
    QFile(blocked).open(QIODevice::WriteOnly);
    EXPECT_THROW(book->SaveAs(blocked + QStringLiteral("/x.xlsx")), std::runtime_error);
    EXPECT_FALSE(book->Saved());
}

TEST_F(ExcelFixture, AVisibleWorkbookGoesToTheDesktopWhenTheApplicationGoes)
{
    {
        auto app = std::make_unique<CExcelApplication>();
        app->Workbooks()->Add()->Worksheets(1)->Cells(1, 1)->SetValue(QStringLiteral("1"));
        app->SetVisible(true);
    }
    ASSERT_EQ(opened.size(), 1u);
    const QString path = opened.front().toLocalFile();
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("Export_")));
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(dir.filePath(QStringLiteral("Data"))).absoluteFilePath());
    EXPECT_EQ(ReadXlsxSheet(path).value(QStringLiteral("A1")).value, QStringLiteral("1"));

    // Invisible, or quit: nothing is handed over.
    opened.clear();
    {
        CExcelApplication hidden;
        hidden.Workbooks()->Add();
        CExcelApplication quit;
        quit.Workbooks()->Add();
        quit.SetVisible(true);
        quit.Quit();
    }
    EXPECT_TRUE(opened.empty());
}
