// The spreadsheet stand-in: numbers from text on assignment, SaveAs into the
// data folder through a temporary file, a visible workbook handed to the
// desktop when the application goes, and writes that fail said aloud with
// nothing lost.
#include "tests/platform/excel/XlsxReader.h"

#include "platform/excel/ExcelApplication.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/common/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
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

// A full disk (a file-size limit in a child process) either cuts a part of
// the workbook short in the library's temporary files, which the library
// does not notice, or cuts the workbook file itself. Either way the save
// fails with the system's reason, the earlier file stays, and nothing
// half-written is left: through the macro's SaveAs and through the export
// of the workbook still open when the visible application goes.
TEST_F(ExcelFixture, AFailedSaveNamesFileAndReasonAndKeepsTheEarlierFile)
{
    const QString data = dir.filePath(QStringLiteral("Data"));
    const auto fill = [](CExcelWorkbook* book) {
        CExcelWorksheet* sheet = book->Worksheets(1);
        for (int row = 1; row <= 5000; ++row) {
            sheet->Cells(row, 1)->SetValue(row);
            sheet->Cells(row, 2)->SetValue(QStringLiteral("track %1").arg(row % 7));
        }
    };
    // The whole workbook's size, and the size of the sheet's part in it.
    qint64 whole = 0;
    qint64 sheetPart = 0;
    {
        CExcelApplication app;
        CExcelWorkbook* book = app.Workbooks()->Add();
        fill(book);
        book->SaveAs(QStringLiteral("sized.xlsx"));
        const QString sized = data + QStringLiteral("/sized.xlsx");
        whole = QFileInfo(sized).size();
        sheetPart = UnzipMember(sized, QStringLiteral("xl/worksheets/sheet1.xml")).toUtf8().size();
        ASSERT_TRUE(QFile::remove(sized));
    }
    ASSERT_GT(whole, 8192);
    ASSERT_GT(sheetPart, whole + 8192) << "the first case must cut the sheet's part, not the archive";
    const QString earlier = data + QStringLiteral("/out.xlsx");
    {
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier export");
    }
    const struct {
        const char* name;
        rlim_t limit;
    } cases[] = {
        {"a part cut short, the archive whole", rlim_t(whole + 4096)},
        {"the archive cut short", rlim_t(whole / 2)},
    };
    const QString reason = QStringLiteral("File too large");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto saveAs = testsupport::RunWithFileSizeLimit(c.limit, [&] {
            CExcelApplication app;
            CExcelWorkbook* book = app.Workbooks()->Add();
            fill(book);
            try {
                book->SaveAs(QStringLiteral("out.xlsx"));
            } catch (const std::runtime_error& error) {
                const QString text = QString::fromStdString(error.what());
                return text.startsWith(QStringLiteral("Cannot save '%1': ").arg(QDir::toNativeSeparators(earlier))) &&
                       text.contains(reason) && !book->Saved();
            }
            return false;
        });
        EXPECT_EQ(saveAs, std::optional<bool>(true)) << "SaveAs did not fail naming the file and the reason";

        const auto exported = testsupport::RunWithFileSizeLimit(c.limit, [&] {
            MessageBoxRecorder::Instance().Clear();
            {
                CExcelApplication app;
                fill(app.Workbooks()->Add());
                app.SetVisible(true);
            }
            const QString text = MessageBoxRecorder::Instance().LastText();
            return opened.empty() && MessageBoxRecorder::Instance().Count() == 1 &&
                   text.startsWith(QStringLiteral("Cannot save '%1/Export_").arg(QDir::toNativeSeparators(data))) &&
                   text.contains(reason);
        });
        EXPECT_EQ(exported, std::optional<bool>(true)) << "the export was not reported as failed";

        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("earlier export"));
        EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.xlsx")})
            << "no half-written file";
    }
}

// A sheet name the file format refuses (brackets, over 31 characters) ends
// the save, and the message says which sheet.
TEST_F(ExcelFixture, ASheetTheFileCannotHoldIsNamedInTheFailedSave)
{
    for (const QString& name : {QStringLiteral("Results [1]"), QString(40, QLatin1Char('x'))}) {
        CExcelApplication app;
        CExcelWorkbook* book = app.Workbooks()->Add();
        book->Worksheets(2)->SetName(name);
        try {
            book->SaveAs(QStringLiteral("sheets.xlsx"));
            ADD_FAILURE() << "the save succeeded with the sheet " << name.toStdString();
        } catch (const std::runtime_error& error) {
            EXPECT_TRUE(QString::fromStdString(error.what()).endsWith(name + QStringLiteral(" cannot be added")))
                << error.what();
        }
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Data/sheets.xlsx"))));
    }
}

TEST_F(ExcelFixture, AVisibleWorkbookThatCannotBeWrittenIsReportedWithItsName)
{
    // The data folder cannot be made: a file stands where it should be.
    const QString blocked = dir.filePath(QStringLiteral("Data"));
    {
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    {
        CExcelApplication app;
        app.Workbooks()->Add()->Worksheets(1)->Cells(1, 1)->SetValue(QStringLiteral("1"));
        app.SetVisible(true);
    }
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    const QString text = MessageBoxRecorder::Instance().LastText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Cannot save '%1/Export_").arg(QDir::toNativeSeparators(blocked))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(".xlsx': ")));
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(blocked))) << "the reason names the folder";
    EXPECT_TRUE(QFileInfo(blocked).isFile()) << "nothing was written over it";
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

namespace {

// The system's temporary folder is folder while the object lives.
class TemporaryFolderAt {
public:
    explicit TemporaryFolderAt(const QString& folder) : m_had(qEnvironmentVariableIsSet("TMPDIR")), m_earlier(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~TemporaryFolderAt()
    {
        if (m_had)
            qputenv("TMPDIR", m_earlier);
        else
            qunsetenv("TMPDIR");
    }

private:
    bool m_had;
    QByteArray m_earlier;
};

void FillRows(CExcelWorkbook* book, int rows)
{
    CExcelWorksheet* sheet = book->Worksheets(1);
    for (int row = 1; row <= rows; ++row) {
        sheet->Cells(row, 1)->SetValue(row);
        sheet->Cells(row, 2)->SetValue(QStringLiteral("track %1").arg(row % 7));
    }
}

// In this (forked, single-threaded) process only: a file system of bytes
// size at folder. As an ordinary user, through a user namespace of its own
// in which the user keeps the same id. False where the system allows
// neither.
bool MountSmallFileSystem(const QString& folder, int bytes)
{
    if (unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        const auto put = [](const char* file, const QByteArray& text) {
            QFile f(QString::fromLatin1(file));
            return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
        };
        if (!put("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1") ||
            !put("/proc/self/setgroups", "deny") ||
            !put("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1"))
            return false;
    }
    // Nothing mounted here may reach the test's own process.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    const QByteArray options = "size=" + QByteArray::number(bytes);
    return mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// An export killed while it writes leaves its working folder in the
// temporary folder; the next export removes it, and leaves alone a folder
// whose writer it cannot know to be gone (one on another machine).
TEST_F(ExcelFixture, AKilledExportsWorkingFolderGoesAtTheNextExport)
{
    const QString temporary = dir.filePath(QStringLiteral("tmp"));
    const QString elsewhere = temporary + QStringLiteral("/torvex-xlsx.0anothermachi-4026531836-1-1.AbC123");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    for (int attempt = 0; attempt < 5 && Entries(temporary).size() < 2; ++attempt) {
        const pid_t exporter = fork();
        ASSERT_GE(exporter, 0);
        if (exporter == 0) {
            const TemporaryFolderAt inFolder(temporary);
            CExcelApplication app;
            CExcelWorkbook* book = app.Workbooks()->Add();
            FillRows(book, 20000);
            for (;;) {
                try {
                    book->SaveAs(QStringLiteral("big.xlsx"));
                } catch (const std::runtime_error&) {
                    _exit(1);
                }
            }
        }
        // Killed once its working folder is there.
        for (int wait = 0; wait < 60000 && Entries(temporary).size() < 2; ++wait)
            usleep(1000);
        kill(exporter, SIGKILL);
        waitpid(exporter, nullptr, 0);
    }
    ASSERT_EQ(Entries(temporary).size(), 2) << "no export was killed while it wrote";

    const TemporaryFolderAt inFolder(temporary);
    CExcelApplication app;
    CExcelWorkbook* book = app.Workbooks()->Add();
    FillRows(book, 10);
    book->SaveAs(QStringLiteral("next.xlsx"));
    EXPECT_EQ(ReadXlsxSheet(dir.filePath(QStringLiteral("Data/next.xlsx"))).value(QStringLiteral("A10")).value,
              QStringLiteral("10"));
    EXPECT_EQ(Entries(temporary).join(QLatin1Char(' ')).toStdString(), QFileInfo(elsewhere).fileName().toStdString());
}

// A temporary folder without room (a small file system of its own, mounted
// in a child process) makes the export fail, and the message names that
// folder as full, not the target's disk, which has room.
TEST_F(ExcelFixture, AFullTemporaryFolderIsNamedAsSuch)
{
    const QString temporary = dir.filePath(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(temporary));
    enum { kNamed = 0, kNotNamed = 1, kNoMount = 3 };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!MountSmallFileSystem(temporary, 32 * 1024))
            _exit(kNoMount);
        const TemporaryFolderAt inFolder(temporary);
        MessageBoxRecorder::Instance().Clear();
        {
            CExcelApplication app;
            FillRows(app.Workbooks()->Add(), 5000);
            app.SetVisible(true);
        }
        const QString text = MessageBoxRecorder::Instance().LastText();
        fprintf(stderr, "%s\n", qPrintable(text));
        const bool named =
            MessageBoxRecorder::Instance().Count() == 1 &&
            text.contains(QStringLiteral("the temporary folder %1 is full").arg(QDir::toNativeSeparators(temporary)));
        _exit(named ? kNamed : kNotNamed);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoMount)
        GTEST_SKIP() << "no file system of its own can be mounted here";
    EXPECT_EQ(WEXITSTATUS(status), kNamed) << "the message does not name the full temporary folder";
    EXPECT_TRUE(Entries(dir.filePath(QStringLiteral("Data"))).isEmpty()) << "nothing is left in the data folder";
}
