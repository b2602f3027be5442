// The point table, the peak table and the text export of a line-data
// document, from charts the tests build.

#include "tests/analysis/linedata/windows/LineDataTablesFixture.h"

#include "analysis/engine/Defect.h"
#include "controls/chart/ZRChartCtrl.h"
#include "data/engine/BaseObjII.h"
#include "platform/variant/OleDateTime.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A file that cannot be opened reads as empty, so a comparison with expected bytes fails instead
// of crashing.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The cell texts of row r. The row must exist and hold a CBaseObjII, because the cast is used
// unchecked.
QStringList Row(CGridDoc2& grid, int r)
{
    return dynamic_cast<CBaseObjII*>(grid.GetObject(r))->m_strValues;
}

} // namespace

using LineDataExport = LineDataTemplatesFixture;
using LineDataTables = LineDataTemplatesFixture;

// Pins the whole export: group name, time stamp, titles, then one line per value, all ending in CR
// LF. The title line has a tab after its last title, the value lines have none.
TEST_F(LineDataExport, FileFollowsTheLayoutByteForByte)
{
    CLineDataDoc* doc = NewDocument("run.cht");
    Fill(*doc, {"A", "B"}, {{1.5f, 2.0f, 1234567.0f}, {0.1f, -3.0f, 250.0f}}, 0.0, 0.5, 2);
    const QString path = dir.filePath("out.txt");
    ASSERT_TRUE(doc->WriteASCII(path));
    // The stamp is read back from the chart and formatted with the system locale, so the expected
    // bytes hold at any hour and on any machine.
    const QDateTime stamp = COleDateTime(doc->GetChart(0)->GetTimeStamp()).ToDateTime();
    // Times are written in milliseconds: the third value lies at 2 * 0.5 s, hence 1000. Values
    // keep six significant digits, so 1234567 becomes 1.23457e+06.
    const QByteArray expected = "MeanColor\r\n" + QLocale::system().toString(stamp, QLocale::ShortFormat).toLocal8Bit() +
                                "\r\n"
                                "Time[m:s:ms]\tA\tB\t\r\n"
                                "0\t1.5\t0.1\r\n"
                                "500\t2\t-3\r\n"
                                "1000\t1.23457e+06\t250\r\n";
    EXPECT_EQ(ReadAll(path), expected);
}

TEST_F(LineDataExport, CountAxisAndShortCurvesAndUnopenableFiles)
{
    CLineDataDoc* doc = NewDocument("run.cht");
    // A count axis from 2 in steps of 1; the second curve is empty, the
    // third one value short.
    Fill(*doc, {"A", "Length", "C"}, {{4.0f, 5.0f}, {}, {7.0f}}, 2.0, 1.0, 0);
    const QString path = dir.filePath("count.txt");
    ASSERT_TRUE(doc->WriteASCII(path));
    // Splitting at the line feed leaves the carriage return at the end of each piece. Pieces 0 and
    // 1 are the group name and the stamp, so the titles are piece 2.
    const QList<QByteArray> lines = ReadAll(path).split('\n');
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[2], "A\tLength\tC\t\r");
    // The factor of 1000 applies to a count axis as well: 2 becomes 2000. A curve without a value
    // in this row leaves its cell empty but keeps its tab, so later columns stay in place.
    EXPECT_EQ(lines[3], "2000\t4\t\t7\r");
    EXPECT_EQ(lines[4], "3000\t5\t\t\r");

    // The failure is reported twice, by the return value and by a message that adds the path and
    // the system's reason on a second line.
    EXPECT_FALSE(doc->WriteASCII(dir.filePath("missing/folder/x.txt")));
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(),
              QStringLiteral("Fehler: Exportfunktion kann Datei nicht öffnen\n%1: No such file or directory")
                  .arg(dir.filePath("missing/folder/x.txt")));
}

TEST_F(LineDataExport, AnExportCutShortByAFullDiskKeepsTheEarlierFile)
{
    CLineDataDoc* doc = NewDocument("run.cht");
    // A short export: its bytes wait in the file's buffer until the end.
    Fill(*doc, {"A", "B"}, {{1.5f, 2.0f, 3.0f}, {0.1f, -3.0f, 250.0f}}, 0.0, 0.5, 2);
    const QString path = dir.filePath("kept.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an earlier export");
    }
    // The group line (11 bytes) and the title line (19) nearly use up the 32 bytes; with the stamp
    // and the three rows the export cannot fit. The optional holds what WriteASCII returned, and
    // this must be false.
    EXPECT_EQ(testsupport::RunWithFileSizeLimit(32, [&] { return doc->WriteASCII(path) != FALSE; }),
              std::optional<bool>(false));
    EXPECT_EQ(ReadAll(path), QByteArray("an earlier export"));
    // Listing by pattern, hidden files included, also catches a partial file left beside the
    // target under a name that starts the same way.
    EXPECT_EQ(QDir(dir.path()).entryList({"kept*"}, QDir::Files | QDir::Hidden), QStringList{"kept.txt"});
}

// Dots in folder names such as ".local" or "run.v2" must survive, and a name without an extension
// is proposed unchanged, without ".txt" added.
TEST_F(LineDataExport, ProposedNameCutsOnlyTheFileNamesExtension)
{
    const struct {
        const char* path;
        const char* proposal;
    } cases[] = {
        {"/home/u/.local/share/Kalvosys/Torvex/Data/17_10_11_12.cht",
         "/home/u/.local/share/Kalvosys/Torvex/Data/17_10_11_12.txt"},
        {"/data/run.v2/run.cht", "/data/run.v2/run.txt"},
        {"/data/run", "/data/run"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLineDataDoc::ProposeExportName(c.path), c.proposal) << c.path;
}

TEST_F(LineDataExport, CommandAsksWhereWithTheSaveDialog)
{
    CLineDataDoc* doc = NewDocument("run.v2.cht");
    Fill(*doc, {"A"}, {{1.0f}}, 0.0, 1.0, 0);
    const QString path = dir.filePath("chosen.txt");
    // The answer has to be queued before the command runs, because the dialog is answered from the
    // queue while the command executes.
    CommonDialogRecorder::Instance().QueueFile(path);
    doc->ExecuteCommand(CLineDataDoc::ID_EXPORT_ASCII);
    ASSERT_EQ(CommonDialogRecorder::Instance().FileRequests().size(), 1u);
    const FileDialogRequest& request = CommonDialogRecorder::Instance().FileRequests().front();
    EXPECT_FALSE(request.open);
    EXPECT_EQ(request.title, "Create File");
    EXPECT_EQ(request.defaultExt, "txt");
    EXPECT_EQ(request.filter, "ASCII File (*.txt) |*.txt||");
    // The document is called run.v2.cht: the name is cut at its first dot, not at its last, so
    // ".v2" goes too.
    EXPECT_EQ(request.fileName, dir.filePath("run.txt"));
    EXPECT_TRUE(ReadAll(path).startsWith("MeanColor\r\n"));

    CommonDialogRecorder::Instance().QueueCancel(CommonDialogRecorder::Kind::File);
    // The first export is removed so that a file found after the cancelled command could only come
    // from that command.
    QFile::remove(path);
    doc->ExecuteCommand(CLineDataDoc::ID_EXPORT_ASCII);
    EXPECT_FALSE(QFile::exists(path));
}

// Checks the table of a time axis: a row number, a time text and one column per curve. The text
// holds day of the month, hour, minute and second, so 3600 s after the epoch reads 1:1:0:0 in UTC.
TEST_F(LineDataTables, PointTableWithOneViewHasTimeTextsPerWholeSecond)
{
    CLineDataDoc* doc = NewDocument("run.cht");
    // One hour after the epoch and a fraction; four rows 0.4 s apart.
    Fill(*doc, {"A", "B"}, {{1.0f, 2.0f, 3.0f, 4.0f}, {5.0f, 6.0f}}, 3600.7, 0.4, 2);
    doc->ExecuteCommand(CLineDataDoc::ID_SHOW_TABLE);
    ASSERT_EQ(gridTemplate.GetDocuments().size(), 1u);
    auto* grid = dynamic_cast<CGridDoc2*>(gridTemplate.GetFirstDocument());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->m_Titles, (QStringList{"Index", "Time[d:h:m:s]", "A", "B"}));
    ASSERT_EQ(grid->GetObjectCount(), 4);
    EXPECT_EQ(Row(*grid, 0), (QStringList{"0", "1:1:0:0", "1.000000", "5.000000"}));
    // The start counts as whole seconds before the row's offset is added: 3600 + 2 * 0.4 = 3600.8
    // is still second 0, and row 3 with 3601.2 is second 1. Adding to 3600.7 would give 3601.5 and
    // thus second 1 here already. Curve B has only two values, so its cell is empty.
    EXPECT_EQ(Row(*grid, 2), (QStringList{"2", "1:1:0:0", "3.000000", ""}));
    EXPECT_EQ(Row(*grid, 3), (QStringList{"3", "1:1:0:1", "4.000000", ""}));
    ASSERT_FALSE(grid->GetViews().empty());
    QWidget* frame = grid->GetViews().front()->window();
    frame->resize(500, 300);
    // The picture is for looking at only; nothing is compared with it.
    grid->GetViews().front()->grab().save(testsupport::OutputFolder() + "/linedata-point-table.png");
}

// A second frame on the same document brings a second chart. The table then puts each curve of the
// first chart next to its counterpart in the second, giving A, second A, B, second B.
TEST_F(LineDataTables, PointTableWithTwoViewsInterleavesTheSecondViewsCurves)
{
    CLineDataDoc* doc = NewDocument("run.cht");
    CMDIChildWnd* second = lineTemplate.CreateNewFrame(doc);
    lineTemplate.InitialUpdateFrame(second, doc, TRUE);
    ASSERT_NE(doc->GetChart(1), nullptr);
    // The second view's chart gets the same curves; the step fills both.
    for (int v = 0; v < 2; ++v) {
        // Fill reaches only chart 0, so both charts are set up by hand here.
        _DZRChart* chart = doc->GetChart(v);
        chart->AddCurve("A", 0);
        chart->AddCurve("B", 0);
        chart->SetDataSize(0.0, 10.0, 1.0);
        chart->SetXType(0);
    }
    for (float value : {1.0f, 2.0f})
        for (int c = 0; c < 2; ++c)
            for (int v = 0; v < 2; ++v)
                doc->GetChart(v)->AddDataFloat(value * float(c + 1), short(c));
    // A count axis: no time column. The second view's titles name its data
    // method with their padding; its cells are the values that chart shows.
    const struct {
        // The method is set on the second chart alone; the first chart's columns keep their plain
        // values for every case. Titles consist of method name and curve index, padded to 13
        // characters.
        short method;
        const char* title0;
        const char* title1;
    } cases[] = {{0, "Undefined 0  ", "Undefined 1  "},
                 {1, "RGR 0        ", "RGR 1        "},
                 {2, "Gradient 0   ", "Gradient 1   "},
                 {3, "Linear rate 0", "Linear rate 1"}};
    _DZRChart* secondChart = doc->GetChart(1);
    for (const auto& c : cases) {
        dynamic_cast<CZRChartCtrl&>(*secondChart->GetControl()).SetDataMethod(c.method);
        ASSERT_EQ(secondChart->GetDataMethod(), c.method);
        CGridDoc2* grid = doc->OnShowTable();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->m_Titles, (QStringList{"Index", "A", c.title0, "B", c.title1})) << c.method;
        // Row 1 holds the second value of each curve: 2 for A and 2 * 2 = 4 for B. The second
        // chart's cells are asked of that chart, since they change with the method.
        const QStringList expected{"1", "2.000000", QString::asprintf("%f", secondChart->GetDataValue(0, 1, FALSE)),
                                   "4.000000", QString::asprintf("%f", secondChart->GetDataValue(1, 1, FALSE))};
        EXPECT_EQ(Row(*grid, 1), expected) << c.method;
    }
}

// Curve A gives 1 / 2.5 = 0.4. Curve B only rises and has no turn, so its frequency is 0 rather
// than a missing row. The file name is stored without its folder.
TEST_F(LineDataTables, SearchPeaksGivesOneFrequencyRowPerCurve)
{
    CLineDataDoc* doc = NewDocument("run.cht");
    // Three turns over five values at step 0.5: one full period per 2.5.
    Fill(*doc, {"A", "B"}, {{0.0f, 10.0f, 0.0f, 10.0f, 0.0f}, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}}, 0.0, 0.5, 2);
    doc->ExecuteCommand(CLineDataDoc::ID_SEARCH_PEAKS);
    auto* grid = dynamic_cast<CGridDoc2*>(gridTemplate.GetFirstDocument());
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetObjectCount(), 2);
    auto* first = dynamic_cast<CFrequencyData*>(grid->GetObject(0));
    auto* second = dynamic_cast<CFrequencyData*>(grid->GetObject(1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->m_strFileName, "run.cht");
    EXPECT_FLOAT_EQ(first->m_fFrequency, 0.4f);
    EXPECT_FLOAT_EQ(second->m_fFrequency, 0.0f);

    // Without a grid template nothing is made.
    doc->m_pGridTemplate = nullptr;
    EXPECT_EQ(doc->OnSearchPeaks(), nullptr);
    EXPECT_EQ(doc->OnShowTable(), nullptr);
}

// Saves one sound chart, then overwrites its stored start and step with each pair of the table and
// opens the result like any chart file. This takes the values through the real loading code, which
// Fill would bypass.
TEST_F(LineDataTables, StoredStartsAndStepsThatAreNoNumberOfSecondsGiveAReadableTable)
{
    // A chart file whose curve holds these as its x start and step, as a
    // damaged or foreign file does: the time cells that are no time stay
    // empty, the others read as usual, and no peak frequency is infinite.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        double xMin;
        double step;
        QStringList times; // of rows 0, 1 and 2
    };
    // Row 0 shows the difference between a huge and an infinite step: 0 * 1e300 is 0 and leaves
    // the start readable, while 0 * infinity is NaN and empties this cell too. Steps of 0 and
    // 1e-300 leave every row at the start time.
    const Case cases[] = {
        {"a sound file", 3600.0, 1.0, {"1:1:0:0", "1:1:0:1", "1:1:0:2"}},
        {"start NaN", nan, 1.0, {"", "", ""}},
        {"start infinite", inf, 1.0, {"", "", ""}},
        {"start minus infinite", -inf, 1.0, {"", "", ""}},
        {"start 1e300", 1e300, 1.0, {"", "", ""}},
        {"start -1e300", -1e300, 1.0, {"", "", ""}},
        {"step NaN", 3600.0, nan, {"", "", ""}},
        {"step infinite", 3600.0, inf, {"", "", ""}},
        {"step 1e300", 3600.0, 1e300, {"1:1:0:0", "", ""}},
        {"step 0", 3600.0, 0.0, {"1:1:0:0", "1:1:0:0", "1:1:0:0"}},
        {"step 1e-300", 3600.0, 1e-300, {"1:1:0:0", "1:1:0:0", "1:1:0:0"}},
    };
    // The values the chart is made with, found again in the stored file.
    const double madeStart = 1234.5;
    // Start and step are exact in binary and unlike the other values here, so their bytes can be
    // searched for.
    const double madeStep = 0.25;
    // The 16 bytes of two neighbouring doubles in the machine's own byte order, as they are
    // expected to lie in the file.
    const auto pair = [](double a, double b) {
        QByteArray bytes(16, '\0');
        std::memcpy(bytes.data(), &a, 8);
        std::memcpy(bytes.data() + 8, &b, 8);
        return bytes;
    };
    CLineDataDoc* made = NewDocument("made.cht");
    Fill(*made, {"A"}, {{0.0f, 10.0f, 0.0f, 10.0f, 0.0f}}, madeStart, madeStep, 2);
    const QString madePath = dir.filePath("made.cht");
    ASSERT_TRUE(made->OnSaveDocument(madePath));
    const QByteArray stored = ReadAll(madePath);
    // Exactly one match is required: none would leave the file undamaged, and several would damage
    // unrelated fields as well.
    ASSERT_EQ(stored.count(pair(madeStart, madeStep)), 1);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("damaged.cht"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The replacement works on a copy, so each case starts from the sound bytes. Old and
            // new pair have the same length, which leaves all later positions in the file
            // unchanged.
            file.write(QByteArray(stored).replace(pair(madeStart, madeStep), pair(c.xMin, c.step)));
        }
        auto* doc = dynamic_cast<CLineDataDoc*>(lineTemplate.OpenDocumentFile(path));
        ASSERT_NE(doc, nullptr) << MessageBoxRecorder::Instance().LastText().toStdString();
        // A document opened from a file has not gone through NewDocument, so the grid template
        // must be set here; without one OnShowTable returns null.
        doc->m_pGridTemplate = &gridTemplate;
        CGridDoc2* grid = doc->OnShowTable();
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->GetObjectCount(), 5);
        for (int r = 0; r < 3; ++r) {
            const QStringList row = Row(*grid, r);
            ASSERT_GE(row.size(), 3);
            EXPECT_EQ(row[1], c.times[r]) << "row " << r;
        }
        CGridDoc2* peaks = doc->OnSearchPeaks();
        ASSERT_NE(peaks, nullptr);
        ASSERT_EQ(peaks->GetObjectCount(), 1);
        const float frequency = dynamic_cast<CFrequencyData*>(peaks->GetObject(0))->m_fFrequency;
        // With a step of 0 the five values span no time at all, and a plain division by that span
        // would not give a finite number.
        EXPECT_TRUE(std::isfinite(frequency)) << frequency;
        // Both the grids and the chart are closed before the next case writes the same path again.
        gridTemplate.CloseAllDocuments(TRUE);
        doc->OnCloseDocument();
    }
}
