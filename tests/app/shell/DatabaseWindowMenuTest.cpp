// The database window's own commands as the user reaches them, on a fresh
// data folder and SQLite database: the menu "Database" (Show Table, Clean)
// shown only while the database window is active, the "DataBase" toolbar's
// Morphology Images beside Patient Data and Spermiogram Data, a picture
// opened over the window (a window of its own) and the video pane (the
// whole picture, the window filling its area).
#include "tests/app/shell/RoadFixture.h"

#include "analysis/imagetools/ImageToolFactory.h"
#include "app/shell/ColoredStatusBarCtrl.h"
#include "app/shell/CommandIds.h"
#include "image/windows/DIBDoc.h"
#include "image/windows/DIBVwEx.h"
#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/RecentFileList.h"
#include "platform/framework/ToolBar.h"
#include "platform/msgbox/MessageBox.h"
#include "samples/database/DBDocADO.h"
#include "samples/dialogs/SettingWizard.h"
#include "samples/windows/DBTotalVw.h"
#include "samples/odbcconfig/PrivateOdbcConfig.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace {

class DatabaseWindowMenu : public ProgramRoadFixture {
protected:
    void SetUp() override
    {
        // The program registers its SQLite file in a private ODBC
        // configuration before it first opens the database.
        m_odbcFolder = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_odbcFolder->isValid());
        m_odbc = std::make_unique<CPrivateOdbcConfig>(m_odbcFolder->path());
        ProgramRoadFixture::SetUp();
    }
    void TearDown() override
    {
        ProgramRoadFixture::TearDown();
        m_odbc.reset();
        qunsetenv("ODBCINI");
    }

    CDBDocADO* Db() const { return dynamic_cast<CDBDocADO*>(m_program->GetDatabaseDocument()); }

    // File > Open Database, then the video written as the source of Video >
    // Init Video, which plays it in the database window's pane: the
    // window's container view, or null.
    CDBTotalVw* OpenDatabaseWindowPlaying(const sDiscVideo& video)
    {
        EXPECT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("File"), QStringLiteral("Open Database")));
        EXPECT_NE(Db(), nullptr) << MessageBoxRecorder::Instance().LastText().toStdString();
        auto* total = Db() ? dynamic_cast<CDBTotalVw*>(Db()->GetTotalView()) : nullptr;
        const QString videoFile = m_dir.filePath(QStringLiteral("discs.avi"));
        if (!total || !video.Write(videoFile))
            return nullptr;
        OpenVideoWindowOnFile(videoFile);
        EXPECT_NE(total->GetVideoView(), nullptr) << "Init Video did not reach the database window's pane";
        return total->GetVideoView() ? total : nullptr;
    }

    // The button of the command on the "DataBase" toolbar, as the user sees it.
    QToolButton* DatabaseButton(UINT id) const
    {
        QAction* action = Main()->FindCommandAction(id);
        return action ? qobject_cast<QToolButton*>(Main()->GetDatabaseToolBar()->widgetForAction(action)) : nullptr;
    }

    std::unique_ptr<QTemporaryDir> m_odbcFolder;
    std::unique_ptr<CPrivateOdbcConfig> m_odbc;
};

const QStringList kMainMenus = {"File", "Measure", "System", "Macro", "Video", "Options", "View", "Window", "Help"};

} // namespace

TEST_F(DatabaseWindowMenu, TheDatabaseMenuAndMorphologyButtonReachTheDatabaseWindowsCommands)
{
    EXPECT_EQ(ShownMenus(Main()), kMainMenus) << "no menu Database without the database window";

    Main()->resize(1920, 1080); // a workstation's screen: both toolbars in one row
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("File"), QStringLiteral("Open Database")));
    CDBDocADO* db = Db();
    ASSERT_NE(db, nullptr) << MessageBoxRecorder::Instance().LastText().toStdString();
    auto* total = dynamic_cast<CDBTotalVw*>(db->GetTotalView());
    ASSERT_NE(total, nullptr);
    ASSERT_TRUE(Main()->IsDatabaseWindowActive());
    const QString databaseWindow = Main()->MDIGetActive()->windowTitle();

    // The menu "Database" after Measure, with its status prompts.
    QStringList withDatabase = kMainMenus;
    withDatabase.insert(2, QStringLiteral("Database"));
    EXPECT_EQ(ShownMenus(Main()), withDatabase);
    EXPECT_EQ(ShownEntries(Main(), QStringLiteral("Database")), (QStringList{"Show Table", "Clean"}));
    EXPECT_EQ(MenuEntry(Main(), QStringLiteral("Database"), QStringLiteral("Clean"))->statusTip(),
              QStringLiteral("Clean Database"));
    EXPECT_EQ(MenuEntry(Main(), QStringLiteral("Database"), QStringLiteral("Show Table"))->statusTip(),
              QStringLiteral("Show Table"));
    // The window opens on the results form, whose commands they are.
    EXPECT_TRUE(MenuEntry(Main(), QStringLiteral("Database"), QStringLiteral("Show Table"))->isEnabled());
    EXPECT_TRUE(MenuEntry(Main(), QStringLiteral("Database"), QStringLiteral("Clean"))->isEnabled());

    // Morphology Images stands beside Patient Data and Spermiogram Data.
    const std::vector<UINT> buttons = Main()->GetDatabaseToolBar()->GetButtonIds();
    const auto data = std::ranges::find(buttons, ID_SPERMIOGRAM_DATA);
    ASSERT_NE(data, buttons.end());
    ASSERT_NE(data + 1, buttons.end());
    EXPECT_EQ(*(data + 1), ID_MORPHOLOGY_IMAGES);
    QToolButton* morphology = DatabaseButton(ID_MORPHOLOGY_IMAGES);
    ASSERT_NE(morphology, nullptr);
    EXPECT_TRUE(morphology->isVisible());
    EXPECT_EQ(morphology->toolTip(), QStringLiteral("Morphology Images"));

    // A patient with two measured fields of the native sample, one of
    // whose track files is still named by its row, and an orphan file.
    const auto connection = db->GetConnection();
    connection->Execute(QStringLiteral("INSERT INTO PATIENTEN (Nachname, Vorname) VALUES ('Tabler', 'Ida')"));
    QSqlQuery patient = connection->Query(QStringLiteral("SELECT MAX(PatientenID) FROM PATIENTEN"));
    ASSERT_TRUE(patient.next());
    const qlonglong id = patient.value(0).toLongLong();
    for (const char* file : {"kept.fow", "other.fow"})
        connection->Execute(QStringLiteral("INSERT INTO RESULTS (PatientenID, SpermiogrammNr, Typ, AnzahlSpuren, "
                                           "Immotil, LokalMotil, Kreislaeufer, Traege, SchnellLinearProg, "
                                           "SpurDateiname) VALUES (?, 0, 0, 10, 20, 10, 0, 30, 40, ?)"),
                            {id, QString::fromLatin1(file)});
    const QString folder = m_program->GetTrackFolder();
    for (const char* file : {"kept.fow", "orphan.fow"}) {
        QFile track(folder + QLatin1String(file));
        ASSERT_TRUE(track.open(QIODevice::WriteOnly)) << track.fileName().toStdString();
        track.write("track");
    }

    // The results form takes the commands of the menu.
    Main()->UpdateCommandUI();
    Main()->CommandAction(ID_SPERMIOGRAM_DATA)->trigger();
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Database"), QStringLiteral("Show Table")))
        << "Show Table is disabled on the results form";
    CMDIChildWnd* tableWindow = Main()->MDIGetActive();
    ASSERT_NE(tableWindow, nullptr);
    CGridView2* view = TableViewOf(tableWindow->GetActiveDocument());
    ASSERT_NE(view, nullptr) << "Show Table opened no table window";
    EXPECT_EQ(tableWindow->windowTitle(), QStringLiteral("Overview Table"));
    const ShownTable shown(*view->GetList());
    ASSERT_GE(shown.Rows(), 1);
    EXPECT_EQ(shown.Text(0, QStringLiteral("Name")), QStringLiteral("Tabler"));
    EXPECT_EQ(shown.Text(0, QStringLiteral("Fields")), QStringLiteral("2"));
    EXPECT_EQ(shown.Text(0, QStringLiteral("Number")), QStringLiteral("20"));
    // Over the table window the database's own menu goes.
    EXPECT_EQ(ShownMenus(Main()), kMainMenus);

    // Back in the database window (chosen in the Window menu), Clean asks
    // before it deletes the file no row names: No keeps it, Yes deletes it.
    const QStringList windows =
        ShownEntries(Main(), QStringLiteral("Window")).filter(QRegularExpression(QStringLiteral("^\\d+ ") + QRegularExpression::escape(databaseWindow) + QStringLiteral("$")));
    ASSERT_EQ(windows.size(), 1) << ShownEntries(Main(), QStringLiteral("Window")).join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Window"), windows.front()));
    ASSERT_TRUE(Main()->IsDatabaseWindowActive());
    const QString question = QStringLiteral("Delete 1 track file that no result names from the folder %1?")
                                 .arg(QDir::toNativeSeparators(QDir(folder).absolutePath()));
    for (const int answer : {int(IDNO), int(IDYES)}) {
        MessageBoxRecorder::Instance().Clear();
        MessageBoxRecorder::Instance().QueueAnswer(answer);
        ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Database"), QStringLiteral("Clean")));
        const auto& requests = MessageBoxRecorder::Instance().Requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].text, question);
        EXPECT_TRUE(requests[0].type & MB_DEFBUTTON2) << "No is the default";
        EXPECT_EQ(requests[1].text, answer == IDYES ? QStringLiteral("1 FOW Files Deleted")
                                                    : QStringLiteral("0 FOW Files Deleted"));
        EXPECT_EQ(QFile::exists(folder + QStringLiteral("orphan.fow")), answer == IDNO);
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("kept.fow")));
        // Its counter and "Exit with ESC" go with the clean-up.
        EXPECT_EQ(Main()->GetStatusBar()->GetPaneText(0), QStringLiteral("Ready"));
    }

    // Morphology Images shows the morphology form and checks its button.
    QTest::mouseClick(morphology, Qt::LeftButton);
    EXPECT_TRUE(total->GetMorphologyForm()->isVisible());
    EXPECT_FALSE(total->GetResultsForm()->isVisible());
    Main()->UpdateCommandUI();
    EXPECT_TRUE(morphology->isChecked());
    EXPECT_EQ(db->GetFormMode(), 2);
}

// While the database window is open, a recent image opens in a window of
// its own, as any opened image does: it opened, so it stays in the list.
TEST_F(DatabaseWindowMenu, ARecentImageOpenedOverTheDatabaseWindowStaysInTheRecentList)
{
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("File"), QStringLiteral("Open Database")));
    ASSERT_NE(Db(), nullptr) << MessageBoxRecorder::Instance().LastText().toStdString();
    QTemporaryDir folder;
    const QString image = folder.filePath(QStringLiteral("field.bmp"));
    QImage picture(64, 48, QImage::Format_RGB888);
    picture.fill(Qt::gray);
    ASSERT_TRUE(picture.save(image));
    m_program->AddToRecentFileList(image);
    MessageBoxRecorder::Instance().Clear();

    Main()->UpdateCommandUI();
    QAction* recent = Main()->FindCommandAction(ID_FILE_MRU_FILE1);
    ASSERT_NE(recent, nullptr);
    recent->trigger();
    QApplication::processEvents();

    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << MessageBoxRecorder::Instance().LastText().toStdString();
    CMDIChildWnd* active = Main()->MDIGetActive();
    ASSERT_NE(active, nullptr);
    auto* opened = dynamic_cast<CDIBDoc*>(active->GetActiveDocument());
    ASSERT_NE(opened, nullptr) << "the image opened no window";
    EXPECT_EQ(opened->GetPathName(), image);
    EXPECT_TRUE(m_program->GetRecentFileList()->Files().contains(image));
}

// File > Open of a picture while the database window is active: the
// picture gets a window of its own, listed in the Window menu, and the
// database window's pane goes on showing its video.
TEST_F(DatabaseWindowMenu, AnImageOpenedOverTheDatabaseWindowGetsItsOwnWindowAndThePaneKeepsItsVideo)
{
    const sDiscVideo video = sDiscVideo::Standard();
    CDBTotalVw* total = OpenDatabaseWindowPlaying(video);
    ASSERT_NE(total, nullptr);
    CDocument* paneDocument = total->GetVideoDocument();
    ASSERT_NE(paneDocument, nullptr);
    ASSERT_TRUE(Main()->IsDatabaseWindowActive());
    const int windowsBefore = int(Main()->GetChildFrames().size());

    // A picture the video never shows: red left half, blue right half.
    const QString image = m_dir.filePath(QStringLiteral("still.bmp"));
    QImage picture(160, 120, QImage::Format_RGB888);
    picture.fill(Qt::blue);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width() / 2; ++x)
            picture.setPixelColor(x, y, Qt::red);
    ASSERT_TRUE(picture.save(image, "BMP"));
    MessageBoxRecorder::Instance().Clear();
    CommonDialogRecorder::Instance().QueueFile(image);
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("File"), QStringLiteral("Open...")));
    QApplication::processEvents();
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << MessageBoxRecorder::Instance().LastText().toStdString();

    // A new window, the active one, showing the picture.
    EXPECT_EQ(int(Main()->GetChildFrames().size()), windowsBefore + 1);
    CMDIChildWnd* active = Main()->MDIGetActive();
    ASSERT_NE(active, nullptr);
    auto* opened = dynamic_cast<CDIBDoc*>(active->GetActiveDocument());
    ASSERT_NE(opened, nullptr) << "the picture opened no image window";
    EXPECT_NE(static_cast<CDocument*>(opened), paneDocument);
    EXPECT_TRUE(active->isVisible());
    EXPECT_EQ(active->windowTitle(), QStringLiteral("still.bmp"));
    // Its view shows the picture: red left of blue.
    const QImage inView = active->GetActiveView()->grab().toImage();
    QRect red, blue;
    for (int y = 0; y < inView.height(); ++y)
        for (int x = 0; x < inView.width(); ++x) {
            const QColor c = inView.pixelColor(x, y);
            if (c == QColor(Qt::red))
                red |= QRect(x, y, 1, 1);
            else if (c == QColor(Qt::blue))
                blue |= QRect(x, y, 1, 1);
        }
    ASSERT_FALSE(red.isEmpty() || blue.isEmpty()) << "the window does not show the picture";
    EXPECT_LT(red.right(), blue.left());
    // The Window menu lists it.
    const QStringList listed = ShownEntries(Main(), QStringLiteral("Window"))
                                   .filter(QRegularExpression(QStringLiteral("^\\d+ still\\.bmp$")));
    EXPECT_EQ(listed.size(), 1) << ShownEntries(Main(), QStringLiteral("Window")).join(QLatin1Char('|')).toStdString();

    // The pane still shows the video: its document, its frame size.
    EXPECT_EQ(total->GetVideoDocument(), paneDocument);
    auto* paneImage = dynamic_cast<CDIBDoc*>(paneDocument);
    ASSERT_NE(paneImage, nullptr);
    EXPECT_TRUE(paneImage->IsVideoDocument());
    EXPECT_EQ(paneImage->GetImageSize().cx, video.width);
    EXPECT_EQ(paneImage->GetImageSize().cy, video.height);
    EXPECT_TRUE(paneImage->GetPathName().isEmpty()) << paneImage->GetPathName().toStdString();
}

// The pane shows the whole picture of the video: 1:1 where the pane has the
// room, scaled down where it has not. A CTest entry of its own runs this at
// 120 dpi, where a 1280 x 800 screen leaves the pane less room.
TEST_F(DatabaseWindowMenu, TheVideoPaneShowsTheWholePicture)
{
    const sDiscVideo video = sDiscVideo::Standard();
    CDBTotalVw* total = OpenDatabaseWindowPlaying(video);
    ASSERT_NE(total, nullptr);
    auto* pane = dynamic_cast<CDIBVwEx*>(total->GetVideoView());
    ASSERT_NE(pane, nullptr);

    // Screens in their pixels; the program measures in its own units, which
    // are larger at more than 96 dpi.
    const double ratio = pane->devicePixelRatioF();
    for (const QSize screen : {QSize(1280, 800), QSize(1600, 1000)}) {
        SCOPED_TRACE(testing::Message() << screen.width() << "x" << screen.height() << " at " << 96 * ratio << " dpi");
        Main()->resize(int(screen.width() / ratio), int(screen.height() / ratio));
        QApplication::processEvents();
        for (const QScrollBar* bar : pane->findChildren<QScrollBar*>())
            EXPECT_FALSE(bar->isVisible()) << "the picture is cut behind a scroll bar";
        const CPoint topLeft = pane->ImageToClient(CPoint(0, 0));
        const CPoint bottomRight = pane->ImageToClient(CPoint(video.width, video.height));
        EXPECT_GE(topLeft.x, 0);
        EXPECT_GE(topLeft.y, 0);
        EXPECT_LE(bottomRight.x, pane->width()) << "of a pane " << pane->width() << " wide";
        EXPECT_LE(bottomRight.y, pane->height()) << "of a pane " << pane->height() << " high";
        const double scale = double(bottomRight.x - topLeft.x) / video.width;
        EXPECT_NEAR(double(bottomRight.y - topLeft.y) / video.height, scale, 0.02) << "the picture is distorted";
        if (pane->width() >= video.width && pane->height() >= video.height)
            EXPECT_NEAR(scale, 1.0, 0.01) << "the pane has the room, yet the picture is scaled";
        else
            EXPECT_LT(scale, 1.0);
        // The live picture of the grabber's own window lies inside the pane.
        auto* grabber = dynamic_cast<CFGDShow*>(GetFG());
        if (QWidget* live = grabber ? grabber->GetWnd() : nullptr; live && live->isVisible()) {
            const QRect shown(live->mapTo(pane, QPoint(0, 0)), live->size());
            EXPECT_TRUE(pane->rect().contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                                      << shown.height() << " in " << pane->width() << "x"
                                                      << pane->height();
        }
    }
}

// The database window fills the MDI area, as it stands and when the main
// window changes size: no strip of grey (or of the windows behind) shows.
TEST_F(DatabaseWindowMenu, TheDatabaseWindowFillsItsAreaAtEverySize)
{
    Main()->resize(1280, 800);
    QApplication::processEvents();
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("File"), QStringLiteral("Open Database")));
    ASSERT_NE(Db(), nullptr) << MessageBoxRecorder::Instance().LastText().toStdString();
    CMDIChildWnd* window = Main()->MDIGetActive();
    ASSERT_NE(window, nullptr);
    QWidget* area = Main()->GetMDIArea()->viewport();
    auto* total = window->findChild<CDBTotalVw*>();
    ASSERT_NE(total, nullptr);
    int scrolled = 0;
    for (const QSize size : {QSize(1280, 800), QSize(1024, 700), QSize(1024, 560), QSize(1600, 1000)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        Main()->resize(size);
        QApplication::processEvents();
        EXPECT_EQ(window->geometry(), area->rect());
        // Forms taller than the window scroll, so their last row can be
        // reached; where they fit there is nothing to scroll.
        QWidget* form = total->GetResultsForm();
        ASSERT_NE(form, nullptr);
        QScrollBar* bar = total->GetFormsScrollBar();
        const bool taller = form->height() > total->height();
        scrolled += taller;
        EXPECT_EQ(bar->isVisible(), taller);
        bar->setValue(bar->maximum());
        EXPECT_LE(form->geometry().bottom(), total->rect().bottom()) << "the form's last row is out of reach";
        EXPECT_LE(form->geometry().right(), bar->isVisible() ? bar->geometry().left() : total->rect().right());
        EXPECT_GE(total->GetVideoFrame()->geometry().left(), bar->isVisible() ? bar->geometry().right() : 0);
        bar->setValue(0);
        EXPECT_EQ(form->pos(), QPoint(0, 0));
    }
    EXPECT_GT(scrolled, 0) << "no size made the forms taller than the window";
}

// Options > Thresholds, Form parameters, Check Illumination and Classes with
// the database window active and no image window: before the video plays in
// the window's pane nothing can serve them, so they are disabled; once it
// plays, each opens its window the first time it is chosen, and again after
// that window was closed.
TEST_F(DatabaseWindowMenu, TheImageToolsOpenTheFirstTimeFromTheDatabaseWindowOrAreDisabled)
{
    // The image windows' tool windows, as the program's start installs them.
    CImageToolFactory tools(m_bv);
    tools.m_pAutoThreshold = &m_program->m_bAutoThreshold;
    tools.m_createIllumination = [](CDIBVwEx* view) { return CreateIlluminationWizard(view); };
    SetImageToolWindows(&tools);
    const auto uninstall = qScopeGuard([] { SetImageToolWindows(nullptr); });
    const sDiscVideo video = sDiscVideo::Standard();
    const QString videoFile = m_dir.filePath(QStringLiteral("tools.avi"));
    ASSERT_TRUE(video.Write(videoFile));

    Main()->resize(1400, 900);
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("File"), QStringLiteral("Open Database")));
    ASSERT_NE(Db(), nullptr) << MessageBoxRecorder::Instance().LastText().toStdString();
    ASSERT_TRUE(Main()->IsDatabaseWindowActive());

    struct Tool {
        const char* entry;
        const char* title; // the window's title begins with it
    };
    const Tool kTools[] = {{"Thresholds", "Thresholds"},
                           {"Form parameters", "Object Features"},
                           {"Check Illumination", "Settings"},
                           {"Classes", "Classes"}};
    const auto shownWindow = [](const QString& title) -> QWidget* {
        QApplication::processEvents();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowTitle().startsWith(title))
                return window;
        return nullptr;
    };

    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.entry);
        QAction* entry = MenuEntry(Main(), QStringLiteral("Options"), QLatin1String(tool.entry));
        ASSERT_NE(entry, nullptr);
        if (!entry->isEnabled())
            continue;
        entry->trigger();
        QWidget* shown = shownWindow(QLatin1String(tool.title));
        EXPECT_NE(shown, nullptr) << "an enabled entry opened nothing without a video";
        if (shown)
            shown->close();
    }

    ASSERT_NE(OpenVideoWindowOnFile(videoFile), nullptr) << "the video does not play in the database window";
    ASSERT_TRUE(Main()->IsDatabaseWindowActive());
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.entry);
        for (int time = 1; time <= 2; ++time) {
            SCOPED_TRACE(time);
            ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Options"), QLatin1String(tool.entry)))
                << "disabled while the video plays in the database window";
            QWidget* shown = shownWindow(QLatin1String(tool.title));
            ASSERT_NE(shown, nullptr) << "chosen, but no window \"" << tool.title << "\"";
            // The user closes it with its close button.
            shown->close();
            ShellFixture::FlushDeletes();
            EXPECT_EQ(shownWindow(QLatin1String(tool.title)), nullptr);
        }
    }
}
