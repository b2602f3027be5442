// The main window on a 1280 x 800 screen at 96, 120 and 144 dpi: both
// toolbars show every button (none hides behind "»"), the start screen's
// product name lies whole inside its picture, and the program's windows fit
// the screen with their whole titles. The toolkit reads the resolution
// (QT_FONT_DPI) once, when it starts, so each one runs in a process of its
// own: this test program again, with only the child test below.
#include "tests/app/shell/ProgramTrackingFixture.h"

#include "app/shell/ComboBoxToolBar.h"
#include "app/shell/StartScreen.h"
#include "platform/framework/Dialog.h"
#include "platform/kit/DialogUnits.h"
#include "platform/framework/ToolBar.h"
#include "platform/kit/SplashScreen.h"
#include "platform/kit/SplashThreadDemo.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTemporaryDir>

namespace {

constexpr char kDpiVariable[] = "TORVEX_SCREEN_FIT_DPI";

// The start screen as the program configures it, with access to what it
// draws: the first text's font and where the text stops.
class ShownStartScreen : public CSplashThreadDemo {
public:
    using CSplashThread::MakeFont;
};

class ScreenFitAtDpi : public ProgramTrackingFixture {
protected:
    // The buttons of the bar the user cannot see without "»".
    static QStringList HiddenButtons(CToolBar* bar)
    {
        QStringList hidden;
        for (QAction* action : bar->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            QWidget* button = bar->widgetForAction(action);
            if (!button || !button->isVisible())
                hidden << (action->toolTip().isEmpty() ? action->objectName() : action->toolTip());
        }
        return hidden;
    }
};

} // namespace

TEST(ScreenFit, EverythingFitsA1280x800ScreenAt96_120And144Dpi)
{
    // The offscreen platform's screen, 1280 x 800 pixels.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": 1280, "height": 800,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    for (const int dpi : {96, 120, 144}) {
        SCOPED_TRACE(dpi);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_FONT_DPI"), QString::number(dpi));
        env.insert(QLatin1String(kDpiVariable), QString::number(dpi));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ScreenFitAtDpi.*")});
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(child.waitForFinished(-1));
        const QString out = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << "the child did not run:\n"
                                                                         << out.toStdString();
    }
}

TEST_F(ScreenFitAtDpi, BarsStartScreenAndTitlesFit)
{
    const int dpi = qEnvironmentVariableIntValue(kDpiVariable);
    if (dpi == 0)
        GTEST_SKIP() << "runs in the child processes of ScreenFit";
    // The screen's 1280 x 800 pixels in the program's own units.
    QWidget probe;
    const double ratio = probe.devicePixelRatioF();
    EXPECT_NEAR(ratio, dpi / 96.0, 0.01) << "QT_FONT_DPI was not taken";
    const QSize screen = QApplication::primaryScreen()->geometry().size();
    ASSERT_EQ(screen, QSize(int(1280 / ratio), int(800 / ratio)));

    CMainFrame* main = Main();
    main->resize(screen);
    main->show();
    ASSERT_TRUE(ChooseMenuEntry(main, QStringLiteral("View"), QStringLiteral("Database Toolbar")));
    QApplication::processEvents();
    ASSERT_TRUE(main->GetDatabaseToolBar()->isVisible());
    for (CToolBar* bar : {static_cast<CToolBar*>(main->GetStandardToolBar()), main->GetDatabaseToolBar()}) {
        EXPECT_EQ(HiddenButtons(bar).join(QStringLiteral(", ")).toStdString(), "")
            << bar->windowTitle().toStdString() << " at " << dpi << " dpi, window " << main->width() << ", bar "
            << bar->geometry().width() << " of " << bar->sizeHint().width() << ", buttons " << bar->iconSize().width();
        EXPECT_LE(bar->geometry().right(), main->width()) << bar->windowTitle().toStdString();
    }
    EXPECT_LE(main->minimumSizeHint().width(), screen.width());

    // The start screen: the product name where its slide ends, whole and
    // inside the picture, and the picture on the screen.
    ShownStartScreen start;
    start.m_bAutoDelete = false;
    start.SetBitmapName(QStringLiteral("SPLASH_KALVO"));
    start.AddString(1, QStringLiteral("Torvex"));
    start.SetFont(1, 36, 700, true, 4, QStringLiteral("Courier New"));
    start.SetPosition(1, 22, 76);
    ASSERT_TRUE(start.CreateThread());
    const QSize picture = start.GetBitmapSize();
    EXPECT_LE(picture.width(), screen.width());
    EXPECT_LE(picture.height(), screen.height());
    const QRect name = QFontMetrics(start.MakeFont(1)).boundingRect(QStringLiteral("Torvex")).translated(22, 76);
    EXPECT_TRUE(QRect(QPoint(0, 0), picture).contains(name))
        << "name " << name.x() << "," << name.y() << " " << name.width() << "x" << name.height();
    start.Close();

    // A window of the program keeps its whole title on this screen: the
    // title in the bold face title bars use and three buttons beside it.
    for (const QString& title : {QStringLiteral("Trigger a sequence measurement"),
                                 QStringLiteral("Torvex - Tracking - walk1.fow - Speed Histogram")}) {
        CDialog window(0, main);
        window.setWindowTitle(title);
        window.setFixedSize(kit::DluSize(180, 96));
        window.show();
        QApplication::processEvents();
        QFont bold = window.font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        EXPECT_GE(window.width(), metrics.horizontalAdvance(title) + 3 * metrics.height()) << title.toStdString();
        EXPECT_LE(window.width(), screen.width()) << title.toStdString();
        window.hide();
    }
}
