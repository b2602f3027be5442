/*
 * Builds the grabber's control panel in code and turns its menus and buttons into calls on the
 * grabber. Controls and menu commands carry numeric ids, by which RefreshControls finds them to
 * enable and relabel them from the grabber's state. A source switch, a new device or a capture
 * changes the grabber first and updates the panel afterwards. Some of those calls pump events, so
 * a handler can be entered again and the panel may be closed before it returns; m_bSwitching and
 * the GetFGDlg comparisons are there for that.
 */
#include "capture/FGDlg.h"

#include "capture/FGDShow.h"
#include "capture/FGParamId.h"
#include "capture/FileChooser.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/msgbox/MessageBox.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

CFGDlg::CFGDlg(CFGDShow* grabber, QWidget* parent) : CDialog(IDD, parent), m_pGrabber(grabber)
{
    setWindowTitle(QStringLiteral("Video Options"));
    setModal(false);
    m_pMenuBar = new QMenuBar(this);
    QMenu* file = m_pMenuBar->addMenu(QStringLiteral("&File"));
    AddCommand(file, QStringLiteral("&Playback"), ID_PLAYBACK, QStringLiteral("Playback"));
    QMenu* options = m_pMenuBar->addMenu(QStringLiteral("&Options"));
    AddCommand(options, QStringLiteral("Video &Filter"), ID_VIDEO_FILTER, QStringLiteral("Video Filter Settings"));
    AddCommand(options, QStringLiteral("Video &Pin"), ID_VIDEO_PIN, QStringLiteral("Video Pin Settings"));
    connect(FindCommand(ID_PLAYBACK), &QAction::triggered, this, [this] {
        if (m_pGrabber->IsInit())
            m_pGrabber->StartPlayback();
    });
    connect(FindCommand(ID_VIDEO_FILTER), &QAction::triggered, this, [this] { m_pGrabber->OpenDeviceDlg(); });
    connect(FindCommand(ID_VIDEO_PIN), &QAction::triggered, this, [this] { m_pGrabber->OpenPinDlg(); });

    // RefreshControls and ShowInputFile look controls up through GetDlgItem by this id; one
    // without it would not be found.
    const auto make = [this](auto* control, UINT id) {
        SetControlId(control, id);
        return control;
    };
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(m_pMenuBar);
    layout->addWidget(new QLabel(QStringLiteral("Select Input Source:"), this));
    m_pSource = make(new QComboBox(this), IDC_SOURCE);
    layout->addWidget(m_pSource);
    auto* group = new QGroupBox(QStringLiteral("Input File"), this);
    auto* groupLayout = new QGridLayout(group);
    groupLayout->addWidget(new QLabel(QStringLiteral("FileName:"), group), 0, 0);
    groupLayout->addWidget(make(new QLineEdit(group), IDC_FILE_NAME), 0, 1);
    auto* browse = make(new QPushButton(QStringLiteral("..."), group), IDC_BROWSE);
    groupLayout->addWidget(browse, 0, 2);
    layout->addWidget(group);
    auto* buttons = new QGridLayout;
    auto* device = make(new QPushButton(QStringLiteral("Device Options"), this), IDC_DEVICE_OPTIONS);
    auto* capture = make(new QPushButton(QStringLiteral("Capture Options"), this), IDC_CAPTURE_OPTIONS);
    auto* start = make(new QPushButton(QStringLiteral("Start Capture"), this), IDC_START_CAPTURE);
    auto* ok = make(new QPushButton(QStringLiteral("OK"), this), IDOK);
    buttons->addWidget(device, 0, 0);
    buttons->addWidget(capture, 0, 1);
    buttons->addWidget(start, 1, 0);
    buttons->addWidget(ok, 1, 1);
    layout->addLayout(buttons);
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(device, &QPushButton::clicked, this, [this] { m_pGrabber->OpenDeviceDlg(); });
    connect(capture, &QPushButton::clicked, this, [this] { m_pGrabber->OpenCapOptDlg(); });
    connect(start, &QPushButton::clicked, this, [this] { OnStartCapture(); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    // Connected once here: filling the list in OnInitDialog blocks it.
    connect(m_pSource, &QComboBox::currentIndexChanged, this, [this](int index) { OnSelectSource(index); });
}

// The comparison with this matters because deletion is deferred: by now StartDlg may have opened a
// new dialog, whose pointer must stay.
CFGDlg::~CFGDlg()
{
    // A grabber that went first closed this dialog and forgot it already.
    if (CFGDShow* grabber = m_pGrabber.Get(); grabber && grabber->GetFGDlg() == this)
        grabber->ForgetFGDlg();
}

QAction* CFGDlg::AddCommand(QMenu* menu, const QString& text, UINT id, const QString& tip)
{
    QAction* action = menu->addAction(text);
    action->setStatusTip(tip);
    m_commands.insert(id, action);
    return action;
}

bool CFGDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without the block, filling the list would emit currentIndexChanged, and OnSelectSource would
    // switch the video source just because the dialog opened.
    const QSignalBlocker block(m_pSource);
    m_pSource->clear();
    for (int i = 0; i < FGBoard::GetVideoSourceSize(); ++i)
        m_pSource->addItem(QString::fromLatin1(FGBoard::GetVideoSourceNameAt(i)));
    // List positions double as source numbers, here and in OnSelectSource, so the entries have to
    // stay in FGBoard's order.
    m_pSource->setCurrentIndex(m_pGrabber->GetVideoSource());
    RefreshControls();
    BuildDevicesMenu();
    return true;
}

void CFGDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_FILE_NAME, m_strFileName);
}

void CFGDlg::RefreshControls()
{
    const bool init = m_pGrabber->IsInit();
    const int source = m_pGrabber->GetVideoSource();
    // A video file has no device to set up or record from, so these buttons stay off for it; the
    // two menu commands ask only for an initialised grabber.
    const bool live = init && source != FG_SOURCE_VIDEO_FILE;
    GetDlgItem(IDC_DEVICE_OPTIONS)->setEnabled(live);
    GetDlgItem(IDC_CAPTURE_OPTIONS)->setEnabled(live);
    GetDlgItem(IDC_START_CAPTURE)->setEnabled(live);
    FindCommand(ID_VIDEO_FILTER)->setEnabled(init);
    FindCommand(ID_VIDEO_PIN)->setEnabled(init);
    const QString filter = source == FG_SOURCE_WDM ? QStringLiteral("Video Filter") : QStringLiteral("Device Options");
    qobject_cast<QPushButton*>(GetDlgItem(IDC_DEVICE_OPTIONS))->setText(filter);
    FindCommand(ID_VIDEO_FILTER)->setText(filter);
    qobject_cast<QPushButton*>(GetDlgItem(IDC_START_CAPTURE))
        ->setText(m_pGrabber->m_nCaptureRunning ? QStringLiteral("Stop Capture") : QStringLiteral("Start Capture"));
}

void CFGDlg::ShowInputFile(const QString& path)
{
    m_strFileName = path;
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(IDC_FILE_NAME)))
        edit->setText(path);
}

void CFGDlg::BuildDevicesMenu()
{
    if (!m_pGrabber->IsInit() || m_pGrabber->GetVideoSource() != FG_SOURCE_WDM)
        return;
    CPlayCap& cap = m_pGrabber->GetPlayCap();
    // Ten entries take the ids 10011 to 10020; an eleventh would run into ID_AUDIO_FIRST at 10021.
    const int count = std::min(cap.GetVideoDeviceCount(), kMaxVideoItems);
    if (count < 1)
        return;
    if (!m_pDevices)
        m_pDevices = m_pMenuBar->addMenu(QStringLiteral("Devices"));
    m_pDevices->clear();
    for (int i = 0; i < count; ++i) {
        const UINT id = ID_DEVICE_FIRST + UINT(i);
        QAction* action = m_pDevices->addAction(cap.GetVideoDeviceName(i));
        action->setCheckable(true);
        action->setChecked(i == cap.m_nVideoDevice);
        m_commands.insert(id, action);
        connect(action, &QAction::triggered, this, [this, id] { OnDevice(id); });
    }
}

void CFGDlg::OnDevice(UINT id)
{
    // Id 10013 is device 2. The device count is asked again because it may have dropped since the
    // menu was built.
    const int index = int(id - ID_DEVICE_FIRST);
    if (index < 0 || index >= kMaxVideoItems || index >= m_pGrabber->GetPlayCap().GetVideoDeviceCount())
        return;
    m_pGrabber->SelectWDMDevice(index);
    // The check mark follows the device the grabber reports, not the one clicked: Qt has already
    // toggled the clicked entry, and the selection may not have taken effect.
    const int current = m_pGrabber->GetPlayCap().m_nVideoDevice;
    if (m_pDevices) {
        const auto actions = m_pDevices->actions();
        for (int i = 0; i < actions.size(); ++i)
            actions[i]->setChecked(i == current);
    }
}

// SetVideoSource can pump events and bring a second selection in here; the flag drops it. After a
// failed switch the old source is set again and the list is put back with its signals blocked, so
// that the correction is not taken for another choice.
void CFGDlg::OnSelectSource(int index)
{
    if (m_bSwitching)
        return;
    m_bSwitching = true;
    const int old = m_pGrabber->GetVideoSource();
    if (!m_pGrabber->SetVideoSource(index)) {
        m_pGrabber->SetVideoSource(old);
        const QSignalBlocker block(m_pSource);
        m_pSource->setCurrentIndex(old);
    }
    m_bSwitching = false;
    RefreshControls();
    BuildDevicesMenu();
}

void CFGDlg::OnBrowse()
{
    UpdateData(TRUE);
    const QString path = ChooseFileToOpen(this, QString(), QStringLiteral("avi"),
                                          QStringLiteral("Video Stream File (*.avi)|*.avi|"));
    if (path.isEmpty())
        return;
    ShowInputFile(path);
    if (m_pGrabber->IsInit())
        m_pGrabber->LoadFile(path);
}

// CaptureSequence pumps events until a camera recording ends, so the click on Stop Capture enters
// this handler a second time while the first call is still inside it. The recording may end in
// playback, which closes the dialog; RefreshControls is then left out.
void CFGDlg::OnStartCapture()
{
    if (m_pGrabber->m_nCaptureRunning)
        m_pGrabber->SetParameter(FGPARAM_STOP_CAPTURE, 0);
    else
        m_pGrabber->CaptureSequence();
    if (m_pGrabber->GetFGDlg() == this)
        RefreshControls();
}

void CFGDlg::OnOK()
{
    if (m_bSwitching)
        return;
    UpdateData(TRUE);
    m_pGrabber->m_strInputFile = m_strFileName;
    OnCancel();
}

// Forgetting comes before the deferred delete, so StartDlg can build a new dialog at once. The
// delete waits because this can run inside the OK button's own click handler.
void CFGDlg::OnCancel()
{
    hide();
    if (CFGDShow* grabber = m_pGrabber.Get(); grabber && grabber->GetFGDlg() == this)
        grabber->ForgetFGDlg();
    deleteLater();
}
