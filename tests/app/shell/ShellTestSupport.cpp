#include "tests/app/shell/ShellTestSupport.h"

#include "app/shell/CommandIds.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/util/FolderUtils.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QMenuBar>
#include <QDir>
#include <QEvent>

IMPLEMENT_DYNCREATE(CShellTestDoc, CDocument)
IMPLEMENT_DYNCREATE(CTestTrackingView, CView)
IMPLEMENT_DYNCREATE(CTestImageView, CView)
IMPLEMENT_DYNCREATE(CTestDatabaseDoc, CDocument)
IMPLEMENT_DYNCREATE(CTestView, CView)
IMPLEMENT_DYNCREATE(CTestTrackingForm, CView)

namespace {
// Cuts the shortcut after the tab and removes every ampersand: "&Save\tCtrl+S" becomes "Save".
QString ShownTitle(const QAction* action)
{
    QString text = action->text();
    if (const qsizetype tab = text.indexOf(QLatin1Char('\t')); tab >= 0)
        text.truncate(tab);
    return text.remove(QLatin1Char('&'));
}

QMenu* OpenedMenu(CMainFrame* frame, const QString& path)
{
    // "File > Export": the submenu "Export" of the menu "File".
    const QStringList titles = path.split(QStringLiteral(" > "));
    QList<QAction*> actions = frame->menuBar()->actions();
    QMenu* opened = nullptr;
    for (const QString& title : titles) {
        // Reset at each level, so a missing submenu gives null and not its parent menu.
        opened = nullptr;
        for (QAction* action : actions) {
            if (action->isVisible() && action->menu() && ShownTitle(action) == title) {
                opened = action->menu();
                break;
            }
        }
        if (!opened)
            return nullptr;
        // What opening the menu does before it shows its entries.
        emit opened->aboutToShow();
        // Read only after aboutToShow, whose handlers may change the entries.
        actions = opened->actions();
    }
    return opened;
}
} // namespace

QStringList ShownMenus(CMainFrame* frame)
{
    QStringList titles;
    for (QAction* action : frame->menuBar()->actions())
        if (action->isVisible() && action->menu())
            titles << ShownTitle(action);
    return titles;
}

// The list is empty both for a menu that is not found and for one without visible entries.
QStringList ShownEntries(CMainFrame* frame, const QString& menu)
{
    QStringList titles;
    if (QMenu* opened = OpenedMenu(frame, menu))
        for (QAction* action : opened->actions())
            if (action->isVisible() && !action->isSeparator())
                titles << ShownTitle(action);
    return titles;
}

// A disabled entry is returned too, so a test can check its state; null means it is not shown.
QAction* MenuEntry(CMainFrame* frame, const QString& menu, const QString& entry)
{
    if (QMenu* opened = OpenedMenu(frame, menu))
        for (QAction* action : opened->actions())
            if (action->isVisible() && !action->isSeparator() && ShownTitle(action) == entry)
                return action;
    return nullptr;
}

bool ChooseMenuEntry(CMainFrame* frame, const QString& menu, const QString& entry)
{
    QAction* action = MenuEntry(frame, menu, entry);
    if (!action || !action->isEnabled())
        return false;
    // The command runs inside this call: if it opens a modal dialog, the answer must be queued
    // beforehand.
    action->trigger();
    return true;
}

QStringList& ShellLog()
{
    static QStringList log;
    return log;
}

CShellTestDoc::CShellTestDoc()
{
    BeginCommandMap();
    OnCommand(ID_TRACKING_START, [] { ShellLog() << QStringLiteral("doc:45010"); });
}

// The name is noted before the check, so a failed opening is listed in Opened too.
BOOL CShellTestDoc::OnOpenDocument(const QString& path)
{
    // Opens what exists, like an image document that reads any file.
    Opened() << QFileInfo(path).fileName();
    return QFileInfo::exists(path);
}

QStringList& CShellTestDoc::Opened()
{
    static QStringList opened;
    return opened;
}

CTestTrackingForm::CTestTrackingForm()
{
    BeginCommandMap();
    // Each handler copies id, because it runs long after the loop variable is gone.
    for (const UINT id : {ID_INIT_VIDEO, ID_START_MEASUREMENT})
        OnCommand(id, [id] { ShellLog() << QStringLiteral("form:%1").arg(id); });
}

CTestView::CTestView()
{
    BeginCommandMap();
    // The form handles this command as well; the prefix in the log tells which of the two received
    // it.
    OnCommand(ID_INIT_VIDEO, [] { ShellLog() << QStringLiteral("view:40000"); });
}

CTestTrackingView::CTestTrackingView()
{
    BeginCommandMap();
    OnCommandRange(ID_TRACKING_START, ID_TRACKS_PROPERTIES,
                   [](UINT id) { ShellLog() << QStringLiteral("tracking view:%1").arg(id); });
    OnUpdateCommandUI(ID_TRACKS_ALL, [](CCmdUI* ui) { ui->SetCheck(1); });
}

CTestOrvanApp::CTestOrvanApp()
{
    // Set in the constructor, so the resolver is in place before Start calls InitInstance.
    SetClassResolver(&CTestOrvanApp::TestClass);
    BeginCommandMap();
    OnCommand(ID_LIVE_VIDEO, [] { ShellLog() << QStringLiteral("app:live video"); });
}

const CRuntimeClass* CTestOrvanApp::TestClass(const QString& name)
{
    if (name == QLatin1String("CDIBDocEx") || name == QLatin1String("COrvanDoc") ||
        name == QLatin1String("CTrackingDoc"))
        return RUNTIME_CLASS(CShellTestDoc);
    if (name == QLatin1String("CDIBVwEx"))
        return RUNTIME_CLASS(CTestImageView);
    if (name == QLatin1String("COrvanView"))
        return RUNTIME_CLASS(CTestTrackingView);
    if (name == QLatin1String("CDBDocADO"))
        return RUNTIME_CLASS(CTestDatabaseDoc);
    if (name == QLatin1String("CDBTotalVw"))
        return RUNTIME_CLASS(CTestView);
    if (name == QLatin1String("CTrackingForm"))
        return RUNTIME_CLASS(CTestTrackingForm);
    if (name == QLatin1String("CMDIChildWnd") || name == QLatin1String("CChildFrameTotal"))
        return RUNTIME_CLASS(CMDIChildWnd);
    if (name == QLatin1String("CChartDoc") || name == QLatin1String("CChartView") ||
        name == QLatin1String("CGridDoc2") || name == QLatin1String("CObjDataDoc") ||
        name == QLatin1String("CGridView2") || name == QLatin1String("CGridFrame"))
        return CRuntimeClass::FromName(name);
    return nullptr; // the rest of the template set's classes do not exist here
}

QString ShellFixture::DataRoot()
{
    return GetTorvexDataFolder();
}

void ShellFixture::SetUp()
{
    // Deletes the whole data folder, so tests need a data location of their own.
    QDir(DataRoot()).removeRecursively();
    ShellLog().clear();
    CShellTestDoc::Opened().clear();
    MessageBoxRecorder::Instance().Clear();
    CTestDatabaseDoc::s_bOpenFails = false;
}

void ShellFixture::TearDown()
{
    if (m_app)
        Stop();
}

// Null arguments select the fixture's own grabber and engine. Objects a test passes in must live
// until Stop, since closing still uses them. m_prepare runs before InitInstance, so what it sets
// already applies during start-up.
void ShellFixture::Start(IShellGrabber* grabber, IShellSegmentation* engine)
{
    m_app = std::make_unique<CTestOrvanApp>();
    if (m_prepare)
        m_prepare(*m_app);
    m_app->SetGrabber(grabber ? grabber : &m_grabber);
    m_app->SetSegmentation(engine ? engine : &m_engine);
    ASSERT_TRUE(m_app->InitInstance());
}

// Needs a started application. The window closes while the application still exists, and deferred
// deletions are flushed last, once nothing else will queue more.
void ShellFixture::Stop()
{
    if (Frame() && Frame()->isVisible())
        Frame()->close();
    m_app->ExitInstance();
    m_app.reset();
    FlushDeletes();
}

void ShellFixture::WriteIni(const QString& section, const QString& key, const QString& value)
{
    // SetUp removed the folder, so it is made again before the settings file is written.
    QDir().mkpath(DataRoot());
    ASSERT_TRUE(WritePrivateProfileString(section, key, value, IniPath()));
}

void ShellFixture::FlushDeletes()
{
    // Deferred deletions normally wait for the event loop; naming their event type delivers them
    // at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The suffix of path selects the file format. Each disc reaches radius pixels from its centre:
// centre 20, 20 with radius 5 spans 15 to 25 both ways. False means the file could not be written.
bool WriteDiscPicture(const QString& path, QSize size, const std::vector<QPoint>& centres, double radius,
                      QImage::Format format)
{
    QImage picture(size, format);
    picture.fill(QColor(230, 230, 230));
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 40, 40));
    for (const QPoint& c : centres)
        painter.drawEllipse(QPointF(c), radius, radius);
    painter.end();
    return picture.save(path);
}
