// The menus around image and table windows, chosen by their titles as the
// user chooses them: Macro > Run on the active image window, File > Export
// of a count table whichever window made it, the Window menu's list,
// Cascade and Tile, where a new window opens, and a count that finds nothing;
// where the file dialogs start, the window titles, the filter's status text
// and an Excel export without a spreadsheet program.
#include "tests/app/shell/RoadFixture.h"
#include "tests/app/shell/ThresholdRoad.h"
#include "tests/analysis/engine/CountOracle.h"
#include "tests/platform/excel/XlsxReader.h"

#include "analysis/imagetools/ImageToolFactory.h"
#include "app/shell/ColoredStatusBarCtrl.h"
#include "data/windows/GridDoc2.h"
#include "image/windows/DIBDocEx.h"
#include "image/windows/DIBVwEx.h"
#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/excel/ExcelApplication.h"
#include "platform/image/DIB.h"
#include "platform/msgbox/MessageBox.h"
#include "samples/dialogs/Select.h"
#include "samples/dialogs/SystemDlg.h"
#include "script/EditDlg.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <vector>

namespace {

const std::vector<QPoint> kThreeDiscs = {{30, 30}, {90, 40}, {60, 90}};

class ImageWindowMenus : public ProgramRoadFixture {
protected:
    void SetUp() override
    {
        ProgramRoadFixture::SetUp();
        CExcelApplication::SetOpener([this](const QUrl& url) { m_opened.push_back(url); });
    }
    void TearDown() override
    {
        CExcelApplication::SetOpener({});
        ProgramRoadFixture::TearDown();
    }

    // File > Open of the image file: the window it opens (null: none).
    CMDIChildWnd* OpenImage(const QString& name, const std::vector<QPoint>& discs)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(WriteDiscPicture(path, QSize(160, 120), discs, 6.0, QImage::Format_RGB888));
        CommonDialogRecorder::Instance().QueueFile(path);
        EXPECT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("File"), QStringLiteral("Open...")));
        QApplication::processEvents();
        CMDIChildWnd* active = Main()->MDIGetActive();
        EXPECT_NE(active, nullptr);
        EXPECT_NE(active ? dynamic_cast<CDIBDocEx*>(active->GetActiveDocument()) : nullptr, nullptr)
            << "no image window for " << name.toStdString();
        return active;
    }

    // Measure > Count on the active image window: the table window it opens.
    CMDIChildWnd* Count()
    {
        EXPECT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Measure"), QStringLiteral("Count")))
            << "Measure > Count is not there or disabled";
        CMDIChildWnd* active = Main()->MDIGetActive();
        EXPECT_NE(active ? dynamic_cast<CGridDoc2*>(active->GetActiveDocument()) : nullptr, nullptr)
            << "no table window";
        return active;
    }

    // The folder the file dialog that the entry opens shows, read from the
    // dialog itself (the recorder stands aside); the dialog is cancelled.
    QString StartFolderOf(const QString& menu, const QString& entry)
    {
        SetCommonDialogHandler(nullptr);
        const auto restore = qScopeGuard([] { CommonDialogRecorder::Instance().Install(); });
        QString shown = QStringLiteral("<no file dialog>");
        // Looks each time the event loop turns (other dialogs, such as the
        // method selection, may come first) until the file dialog is there.
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&shown, &look] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            look.stop();
            shown = QDir::cleanPath(dialog->directory().absolutePath());
            dialog->reject();
        });
        look.start();
        EXPECT_TRUE(ChooseMenuEntry(Main(), menu, entry)) << menu.toStdString() << " > " << entry.toStdString();
        look.stop();
        return shown;
    }
    static QString Folder(const QString& path) { return QDir::cleanPath(path); }

    std::vector<QUrl> m_opened;
};

QStringList FileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace

TEST_F(ImageWindowMenus, MacroRunRunsTheEditedMacroOnTheActiveImageWindowOnly)
{
    // Without an image window there is nothing to run a macro on.
    EXPECT_TRUE(ShownEntries(Main(), QStringLiteral("Macro")).contains(QStringLiteral("Run")));
    ASSERT_NE(MenuEntry(Main(), QStringLiteral("Macro"), QStringLiteral("Run")), nullptr);
    EXPECT_FALSE(MenuEntry(Main(), QStringLiteral("Macro"), QStringLiteral("Run"))->isEnabled());

    // One dark disc: a grey dilation of the dark (Erode of the light
    // ground) widens it by one pixel on every side.
    CMDIChildWnd* window = OpenImage(QStringLiteral("disc.bmp"), {{40, 40}});
    ASSERT_NE(window, nullptr);
    auto* image = dynamic_cast<CDIBDocEx*>(window->GetActiveDocument());
    ASSERT_NE(image, nullptr);
    const auto discArea = [image] {
        // The grey values about the disc, which either filter direction changes.
        long long sum = 0;
        for (int y = 25; y < 56; ++y)
            for (int x = 25; x < 56; ++x)
                sum += image->GetCurrentImage()->GetPixel(x, y) & 0xFF;
        return sum;
    };
    const long long before = discArea();

    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Macro"), QStringLiteral("Edit")));
    CEditDlg* editor = Main()->GetMacro().GetEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor->GetEditCtrl(), QStringLiteral("Bild.Erode"));
    editor->close();
    QApplication::processEvents();
    Main()->MDIActivate(window);

    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Macro"), QStringLiteral("Run")))
        << "Macro > Run is disabled on an image window";
    QApplication::processEvents();
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << MessageBoxRecorder::Instance().LastText().toStdString();
    EXPECT_NE(discArea(), before) << "the macro did not reach the image window's image";
    EXPECT_EQ(image->GetUndoCount(), 1) << "Erode keeps one undo copy";

    // A table window is no image window: the entry is disabled there.
    ASSERT_NE(Count(), nullptr);
    EXPECT_FALSE(MenuEntry(Main(), QStringLiteral("Macro"), QStringLiteral("Run"))->isEnabled());
}

TEST_F(ImageWindowMenus, FileExportWritesTheActiveCountTable)
{
    ASSERT_NE(OpenImage(QStringLiteral("discs.bmp"), kThreeDiscs), nullptr);
    CMDIChildWnd* table = Count();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetActiveDocument()->GetTitle(), QStringLiteral("Count Result: 3"));

    // A bare name typed in the dialog gets the extension as the dialog's
    // filter shows it.
    const struct {
        const char* entry;
        const char* typed;
        const char* file;
        QString separator;
    } cases[] = {{"CSV File", "count.csv", "count.csv", QStringLiteral(",")},
                 {"ASCII File", "count.txt", "count.txt", QStringLiteral("\r")},
                 {"CSV File", "count34", "count34.csv", QStringLiteral(",")},
                 {"ASCII File", "count35", "count35.txt", QStringLiteral("\r")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " " + c.typed);
        const QString path = m_dir.filePath(QLatin1String(c.file));
        CommonDialogRecorder::Instance().QueueFile(m_dir.filePath(QLatin1String(c.typed)));
        ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("File > Export"), QLatin1String(c.entry)))
            << "File > Export is disabled on the count table";
        EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).contains(QLatin1String(c.file)))
            << QDir(m_dir.path()).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
        const QStringList lines = FileLines(path);
        ASSERT_EQ(lines.size(), 4) << "a title line and one line per disc";
        const QStringList titles = lines.front().split(c.separator);
        EXPECT_EQ(titles.value(0), QStringLiteral("Index"));
        EXPECT_TRUE(titles.contains(QStringLiteral("PosX")));
        for (int r = 1; r < 4; ++r)
            EXPECT_EQ(lines[r].split(c.separator).size(), titles.size()) << lines[r].toStdString();
    }

    // Excel: the export macro fills a workbook with the same table.
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("File > Export"), QStringLiteral("Excel")));
    QApplication::processEvents();
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << MessageBoxRecorder::Instance().LastText().toStdString();
    ASSERT_EQ(m_opened.size(), 1u);
    const QMap<QString, XlsxCell> cells = ReadXlsxSheet(m_opened.front().toLocalFile());
    EXPECT_EQ(cells.value(QStringLiteral("A1")).value, QStringLiteral("Index"));
    EXPECT_FALSE(cells.value(QStringLiteral("A4")).value.isEmpty()) << "the third disc's row";
}

// A file the user marked read-only is not exported over: the export says it
// cannot open the file, names it and says why, and the file stays as it was.
TEST_F(ImageWindowMenus, AnExportOverAReadOnlyFileLeavesItAsItWas)
{
    ASSERT_NE(OpenImage(QStringLiteral("discs.bmp"), kThreeDiscs), nullptr);
    ASSERT_NE(Count(), nullptr);
    const QString path = m_dir.filePath(QStringLiteral("kept.csv"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("an earlier export\r\n");
    }
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    MessageBoxRecorder::Instance().Clear();
    CommonDialogRecorder::Instance().QueueFile(path);
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("File > Export"), QStringLiteral("CSV File")));
    EXPECT_EQ(FileLines(path).join(QLatin1Char('|')).toStdString(), "an earlier export");
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Cannot open file!!\n%1: Permission denied").arg(path));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("kept.csv")).size(), 1)
        << "a temporary file was left";
}

TEST_F(ImageWindowMenus, TheWindowMenuListsArrangesAndActivatesTheOpenWindows)
{
    CMDIChildWnd* first = OpenImage(QStringLiteral("first.bmp"), kThreeDiscs);
    CMDIChildWnd* second = OpenImage(QStringLiteral("second.bmp"), kThreeDiscs);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The new window does not lie exactly on the last one.
    EXPECT_NE(second->pos(), first->pos());
    EXPECT_GT(second->x(), first->x());
    EXPECT_GT(second->y(), first->y());

    // The list below the window commands, the active window checked.
    const QStringList entries = ShownEntries(Main(), QStringLiteral("Window"));
    EXPECT_EQ(entries, (QStringList{"Cascade", "Tile", "Arrange Icons", "1 first.bmp", "2 second.bmp"}));
    EXPECT_FALSE(MenuEntry(Main(), QStringLiteral("Window"), QStringLiteral("1 first.bmp"))->isChecked());
    EXPECT_TRUE(MenuEntry(Main(), QStringLiteral("Window"), QStringLiteral("2 second.bmp"))->isChecked());
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Window"), QStringLiteral("1 first.bmp")));
    EXPECT_EQ(Main()->MDIGetActive(), first);
    EXPECT_TRUE(MenuEntry(Main(), QStringLiteral("Window"), QStringLiteral("1 first.bmp"))->isChecked());

    // Tile: side by side, no window over another.
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Window"), QStringLiteral("Tile")));
    EXPECT_FALSE(first->geometry().intersects(second->geometry()))
        << "tiled windows overlap";
    // Cascade: each one a step down and right from the one before, each
    // caption visible.
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Window"), QStringLiteral("Cascade")));
    const QPoint step = second->pos() - first->pos();
    EXPECT_NE(step.x(), 0);
    EXPECT_NE(step.y(), 0);
    EXPECT_GT(step.x() * step.y(), 0) << "not one step down and right";
    EXPECT_TRUE(first->isVisible() && second->isVisible());

    // A window closed leaves the list.
    first->close();
    ShellFixture::FlushDeletes();
    EXPECT_EQ(ShownEntries(Main(), QStringLiteral("Window")),
              (QStringList{"Cascade", "Tile", "Arrange Icons", "1 second.bmp"}));
}

// A concave region drawn with the program's freehand tool over discs in
// both of its parts, in its notch, across the notch's edges and under its
// tip: Count counts what lies inside the region, as an independent
// labelling of the region's own pixels finds it, and every object the
// table lists lies in the region.
TEST_F(ImageWindowMenus, ACountInAConcaveFreehandRegionCountsWhatLiesInsideIt)
{
    const std::vector<QPoint> discs = {{40, 50}, {120, 50}, {80, 30}, {75, 42}, {82, 56}, {80, 88}, {60, 100}, {112, 30}};
    CMDIChildWnd* window = OpenImage(QStringLiteral("notch.bmp"), discs);
    ASSERT_NE(window, nullptr);
    auto* view = dynamic_cast<CDIBVwEx*>(window->GetActiveView());
    ASSERT_NE(view, nullptr);
    auto* image = dynamic_cast<CDIBDocEx*>(window->GetActiveDocument());
    ASSERT_NE(image, nullptr);

    // Options > Regions > Freehand, a click on each corner and the right
    // button on the last: a notch from the top whose tip is at (80, 70).
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Options > Regions"), QStringLiteral("Freehand")))
        << "Options > Regions > Freehand is not there or disabled";
    const std::vector<CPoint> corners = {{20, 20}, {70, 20}, {80, 70}, {90, 20}, {140, 20}, {140, 106}};
    for (const CPoint& corner : corners) {
        const CPoint at = view->ImageToClient(corner);
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(at.x, at.y));
    }
    const CPoint last = view->ImageToClient(CPoint(20, 106));
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(last.x, last.y));
    QApplication::processEvents();
    const CAOI* region = m_bv.m_AOIDoc.GetActiveAOI(FALSE);
    ASSERT_NE(region, nullptr) << "the freehand tool drew no region";
    ASSERT_EQ(region->GetType(), int(AOI_POLYGON));

    const CDIB picture = *image->GetCurrentImage();
    const int expected = IndependentCount(picture, m_bv.Settings().m_SegThres, region);
    ASSERT_GE(expected, 4) << "the discs inside the region and across its notch's edges";
    CMDIChildWnd* table = Count();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetActiveDocument()->GetTitle().toStdString(),
              QStringLiteral("Count Result: %1").arg(expected).toStdString());
    CGridView2* grid = TableViewOf(table->GetActiveDocument());
    ASSERT_NE(grid, nullptr);
    const ShownTable shown(*grid->GetList());
    ASSERT_GE(shown.Column(QStringLiteral("PosX")), 0);
    for (int row = 0; row < shown.Rows(); ++row) {
        bool number = false;
        const int x = shown.Text(row, QStringLiteral("PosX")).toInt(&number);
        const int y = shown.Text(row, QStringLiteral("PosY")).toInt();
        if (!number)
            continue; // the sum row
        EXPECT_TRUE(region->PtInAOI(x, y)) << "an object at " << x << ", " << y << " outside the region";
    }
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << MessageBoxRecorder::Instance().LastText().toStdString();
}

TEST_F(ImageWindowMenus, ACountThatFindsNothingShowsItsColumnsAndSumAndColumnsFitTheirTexts)
{
    ASSERT_NE(OpenImage(QStringLiteral("empty.bmp"), {}), nullptr);
    CMDIChildWnd* window = Count();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetActiveDocument()->GetTitle(), QStringLiteral("Count Result: 0"));
    CGridView2* view = TableViewOf(window->GetActiveDocument());
    ASSERT_NE(view, nullptr);
    const ShownTable shown(*view->GetList());
    EXPECT_GE(shown.Column(QStringLiteral("Index")), 0);
    EXPECT_GE(shown.Column(QStringLiteral("Area")), 0);
    EXPECT_GE(shown.Column(QStringLiteral("Form")), 0);
    ASSERT_EQ(shown.Rows(), 1) << "the sum row alone";
    EXPECT_EQ(shown.Text(0, QStringLiteral("Index")), QStringLiteral("Sum"));
    EXPECT_EQ(shown.Number(0, QStringLiteral("Area")), 0.0);

    // A table with values: every column shows its whole title and its
    // longest value at the table's font, here a desktop's larger one.
    const QFont desktopFont = QApplication::font();
    QFont larger = desktopFont;
    larger.setPointSize(12);
    QApplication::setFont(larger);
    const auto restoreFont = qScopeGuard([&desktopFont] { QApplication::setFont(desktopFont); });
    ASSERT_NE(OpenImage(QStringLiteral("discs.bmp"), kThreeDiscs), nullptr);
    window = Count();
    ASSERT_NE(window, nullptr);
    view = TableViewOf(window->GetActiveDocument());
    ASSERT_NE(view, nullptr);
    QTableView* table = view->GetTable();
    const CMyListCtrl& list = *view->GetList();
    const QFontMetrics metrics = table->fontMetrics();
    for (int c = 0; c < list.GetColumnCount(); ++c) {
        const QString title = list.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_GE(table->columnWidth(c), table->horizontalHeader()->sectionSizeHint(c)) << title.toStdString();
        const int margins = c == 0 ? 4 : 12;

        for (int r = 0; r < list.GetRowCount(); ++r)
            EXPECT_GE(table->columnWidth(c), metrics.horizontalAdvance(list.GetCellText(r, c)) + margins)
                << title.toStdString() << " row " << r << ": " << list.GetCellText(r, c).toStdString();
    }
}

TEST_F(ImageWindowMenus, EveryFileDialogStartsWhereItsFilesBelongNotInTheProgramsFolder)
{
    ASSERT_NE(QDir::currentPath(), Folder(m_program->GetDataFolder()));
    // Before any window: File > Open (images first among the types).
    EXPECT_EQ(StartFolderOf(QStringLiteral("File"), QStringLiteral("Open...")), Folder(m_program->GetImageFolder()));
    // With Window Mode on, Measure > New asks for the method first, then
    // for the new file: a track file, or a measurement file with the data.
    AnswerNextDialog([](QWidget* dlg) {
        Click(dlg, CSystemDlg::IDC_WINDOW_MODE);
        Click(dlg, IDOK);
    });
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("System"), QStringLiteral("Options...")));
    ASSERT_EQ(m_program->m_nWindowMode, 1);
    const struct {
        UINT method;
        QString folder;
    } methods[] = {{CSelect::IDC_TRACKING, Folder(m_program->GetTrackFolder())},
                   {CSelect::IDC_MEASUREMENT, Folder(m_program->GetDataFolder())}};
    for (const auto& m : methods) {
        AnswerNextDialog([method = m.method](QWidget* dlg) { Click(dlg, method); });
        EXPECT_EQ(StartFolderOf(QStringLiteral("Measure"), QStringLiteral("New")), m.folder) << m.method;
    }
    EXPECT_EQ(Main()->MDIGetActive(), nullptr) << "a cancelled Measure > New leaves no window";

    // A count table has no file yet: its Save As and its exports start in
    // the data folder's Data.
    ASSERT_NE(OpenImage(QStringLiteral("discs.bmp"), kThreeDiscs), nullptr);
    ASSERT_NE(Count(), nullptr);
    const struct {
        const char* menu;
        const char* entry;
    } dataDialogs[] = {{"File", "Save As..."}, {"File > Export", "CSV File"}, {"File > Export", "ASCII File"}};
    for (const auto& d : dataDialogs)
        EXPECT_EQ(StartFolderOf(QLatin1String(d.menu), QLatin1String(d.entry)), Folder(m_program->GetDataFolder()))
            << d.menu << " > " << d.entry;
}

TEST_F(ImageWindowMenus, TitlesNameTheDocumentAndWhatTheWindowShowsAndTheMainTitleFollows)
{
    CMDIChildWnd* image = OpenImage(QStringLiteral("discs.bmp"), kThreeDiscs);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->windowTitle(), QStringLiteral("discs.bmp"));
    EXPECT_EQ(Main()->windowTitle(), QStringLiteral("Torvex - Tracking - discs.bmp"));
    CMDIChildWnd* table = Count();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->windowTitle(), QStringLiteral("Count Result: 3"));
    EXPECT_EQ(Main()->windowTitle(), QStringLiteral("Torvex - Tracking - Count Result: 3"));
    Main()->MDIActivate(image);
    QApplication::processEvents();
    EXPECT_EQ(Main()->windowTitle(), QStringLiteral("Torvex - Tracking - discs.bmp"));
    // The table saved under a name keeps its kind beside the name, and the
    // main title follows the rename at once.
    Main()->MDIActivate(table);
    const QString saved = m_dir.filePath(QStringLiteral("count.xml"));
    CommonDialogRecorder::Instance().QueueFile(saved);
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("File"), QStringLiteral("Save As...")));
    EXPECT_EQ(table->windowTitle(), QStringLiteral("count.xml - Count Result: 3"));
    EXPECT_EQ(Main()->windowTitle(), QStringLiteral("Torvex - Tracking - count.xml - Count Result: 3"));

    // A maximised window (its title bar double-clicked) is named once in the
    // main title, and so is the next one activated while windows stay
    // maximised; Window > Cascade gives them their frames back.
    const auto namedOnce = [this](const QString& child) {
        const QString title = Main()->windowTitle();
        return title.startsWith(QStringLiteral("Torvex - Tracking - ")) && title.count(child) == 1;
    };
    const int caption = table->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, table);
    const QPoint onCaption(table->width() / 2, caption / 2);
    QTest::mouseMove(table, onCaption);
    QTest::mouseDClick(table, Qt::LeftButton, {}, onCaption);
    QApplication::processEvents();
    ASSERT_TRUE(table->isMaximized()) << "a double click on the title bar did not maximise the window";
    EXPECT_TRUE(namedOnce(table->windowTitle())) << Main()->windowTitle().toStdString();
    Main()->MDIActivate(image);
    QApplication::processEvents();
    EXPECT_TRUE(namedOnce(QStringLiteral("discs.bmp"))) << Main()->windowTitle().toStdString();
    EXPECT_FALSE(Main()->windowTitle().contains(QStringLiteral("Count Result"))) << Main()->windowTitle().toStdString();
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Window"), QStringLiteral("Cascade")));
    QApplication::processEvents();
    EXPECT_FALSE(image->isMaximized());
    EXPECT_EQ(Main()->windowTitle(), QStringLiteral("Torvex - Tracking - discs.bmp"));
}

TEST_F(ImageWindowMenus, TheSmoothFiltersTextGoesWhenItHasRun)
{
    ASSERT_NE(OpenImage(QStringLiteral("discs.bmp"), kThreeDiscs), nullptr);
    QStringList messages;
    const auto connection = QObject::connect(Main()->statusBar(), &QStatusBar::messageChanged,
                                             [&messages](const QString& text) { messages << text; });
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Options > Image Filters"), QStringLiteral("Soften")));
    QObject::disconnect(connection);
    EXPECT_TRUE(messages.contains(QStringLiteral("Smooth Filter running"))) << "the filter showed no text";
    EXPECT_EQ(Main()->statusBar()->currentMessage(), QString()) << "the text outlives the filter";
    EXPECT_EQ(Main()->GetStatusBar()->GetPaneText(0), QStringLiteral("Ready"));
}

TEST_F(ImageWindowMenus, AnExcelExportWithoutASpreadsheetProgramSaysWhereTheFileIs)
{
    std::vector<QUrl> tried;
    CExcelApplication::SetDesktopOpener([&tried](const QUrl& url) {
        tried.push_back(url);
        return false; // no program for .xlsx on this desktop
    });
    ASSERT_NE(OpenImage(QStringLiteral("discs.bmp"), kThreeDiscs), nullptr);
    ASSERT_NE(Count(), nullptr);
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("File > Export"), QStringLiteral("Excel")));
    QApplication::processEvents();
    ASSERT_EQ(tried.size(), 1u);
    const QString path = tried.front().toLocalFile();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(path.startsWith(Folder(m_program->GetDataFolder()))) << path.toStdString();
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(path))
        << MessageBoxRecorder::Instance().LastText().toStdString();
}

// With the automatic threshold on (a fresh data folder's setting), each
// count finds its band in the image, but the band the operator set in
// Options > Thresholds stays as set: counting again counts the same objects
// and never narrows the band step by step.
TEST_F(ImageWindowMenus, CountingAgainKeepsTheOperatorsBandAndItsCount)
{
    CImageToolFactory tools(m_bv);
    tools.m_pAutoThreshold = &m_program->m_bAutoThreshold;
    SetImageToolWindows(&tools);
    const auto uninstall = qScopeGuard([] { SetImageToolWindows(nullptr); });
    ASSERT_EQ(m_program->m_bAutoThreshold, 1) << "the automatic threshold is on in a fresh data folder";

    ASSERT_NE(OpenImage(QStringLiteral("band.bmp"), kThreeDiscs), nullptr);
    CMDIChildWnd* image = Main()->MDIGetActive();
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Options"), QStringLiteral("Thresholds")));
    AnswerThresholdWindow(CThresDlg::IDC_MIDDLE, 12, 244);
    ASSERT_FALSE(HasFatalFailure());
    const CSegThres& band = m_bv.Settings().m_SegThres;
    const CSegThres set = band;
    ASSERT_EQ(GetGValue(set.m_crLower), 12);
    ASSERT_EQ(GetGValue(set.m_crUpper), 244);

    QString first;
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        Main()->MDIActivate(image);
        CMDIChildWnd* table = Count();
        ASSERT_NE(table, nullptr);
        const QString title = table->windowTitle();
        ASSERT_TRUE(title.contains(QStringLiteral("Count Result: "))) << title.toStdString();
        if (round == 1)
            first = title;
        EXPECT_EQ(title, first) << "the count changed with the counts before it";
        EXPECT_EQ(band.m_wMode, set.m_wMode);
        EXPECT_EQ(band.m_crLower, set.m_crLower) << std::hex << band.m_crLower;
        EXPECT_EQ(band.m_crUpper, set.m_crUpper) << std::hex << band.m_crUpper;
    }
}

// Options > Thresholds, a mode and its band set on the bars, Automatic
// pressed twice: the second press gives the band of the first, since the
// automatic threshold reads the picture, not the band it left. Dark and
// Bright take their limit from the picture; Middle and Dark/Bright keep the
// band as set and the window says why. OK takes the band shown.
TEST_F(ImageWindowMenus, AutomaticPressedTwiceGivesOneBandAndSaysWhereItSetsNoLimit)
{
    CImageToolFactory tools(m_bv);
    tools.m_pAutoThreshold = &m_program->m_bAutoThreshold;
    SetImageToolWindows(&tools);
    const auto uninstall = qScopeGuard([] { SetImageToolWindows(nullptr); });
    ASSERT_NE(OpenImage(QStringLiteral("automatic.bmp"), kThreeDiscs), nullptr);
    CMDIChildWnd* image = Main()->MDIGetActive();
    const UINT texts[] = {CThresDlg::IDC_LOWER_RED_TEXT, CThresDlg::IDC_LOWER_GREEN_TEXT,
                          CThresDlg::IDC_LOWER_BLUE_TEXT, CThresDlg::IDC_UPPER_RED_TEXT,
                          CThresDlg::IDC_UPPER_GREEN_TEXT, CThresDlg::IDC_UPPER_BLUE_TEXT};
    const struct {
        const char* name;
        UINT mode;
        int lower;
        int upper;
        bool findsALimit;
    } table[] = {
        {"Dark 80", CThresDlg::IDC_DARK, 80, -1, true},
        {"Bright 80..240", CThresDlg::IDC_BRIGHT, 80, 240, true},
        {"Middle 80..240", CThresDlg::IDC_MIDDLE, 80, 240, false},
        {"Dark/Bright 60..255", CThresDlg::IDC_DARK_BRIGHT, 60, 255, false},
        {"Dark/Bright 80..240", CThresDlg::IDC_DARK_BRIGHT, 80, 240, false},
    };
    const CSegThres& band = m_bv.Settings().m_SegThres;
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        Main()->MDIActivate(image);
        ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Options"), QStringLiteral("Thresholds")));
        SetThresholdWindow(row.mode, row.lower, row.upper);
        ASSERT_FALSE(HasFatalFailure());
        auto* dialog = ShownTopLevel<CThresDlg>();
        ASSERT_NE(dialog, nullptr);
        const auto shown = [&] {
            QStringList values;
            for (UINT id : texts)
                values << FindControlAs<QLabel>(dialog, id)->text();
            return values;
        };
        const auto status = [&] { return FindControlAs<QLineEdit>(dialog, CThresDlg::IDC_STATUS)->text(); };
        const QStringList set = shown();
        QTest::mouseClick(FindControlAs<QAbstractButton>(dialog, CThresDlg::IDC_AUTOMATIC), Qt::LeftButton);
        const QStringList once = shown();
        const QString saidOnce = status();
        QTest::mouseClick(FindControlAs<QAbstractButton>(dialog, CThresDlg::IDC_AUTOMATIC), Qt::LeftButton);
        EXPECT_EQ(shown(), once) << "the second press moved the band: " << set.join(u' ').toStdString() << " -> "
                                 << once.join(u' ').toStdString() << " -> " << shown().join(u' ').toStdString();
        EXPECT_EQ(status(), saidOnce);
        if (row.findsALimit) {
            EXPECT_FALSE(saidOnce.contains(QStringLiteral("Dark and Bright only"))) << saidOnce.toStdString();
        } else {
            EXPECT_EQ(once, set) << "a band the automatic threshold cannot find was moved";
            EXPECT_TRUE(saidOnce.contains(QStringLiteral("The automatic threshold sets a limit in Dark and Bright only")))
                << saidOnce.toStdString();
        }
        QTest::mouseClick(FindControlAs<QAbstractButton>(dialog, IDOK), Qt::LeftButton);
        QCoreApplication::processEvents();
        // The band the window showed is the band the program counts with.
        EXPECT_EQ(QString::number(GetGValue(band.m_crLower)), once[1]);
        EXPECT_EQ(QString::number(GetGValue(band.m_crUpper)), once[4]);
    }
}
