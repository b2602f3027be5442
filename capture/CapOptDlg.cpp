/*
 * Edits a working copy of the grabber's recording settings. OnInitDialog loads the members from
 * the grabber, its CPlayCap and its profiles; DoDataExchange moves the text and check-box values
 * between members and controls, while the compressor and the file size reach their members through
 * handlers of their own. OnOK writes the whole copy back. The frame rate bypasses the copy and is
 * stored as soon as its own dialog is accepted. OnOK and OnCancel both end in a deferred delete,
 * and the destructor then tells the grabber's window.
 */
#include "capture/CapOptDlg.h"

#include "capture/CaptureDialogs.h"
#include "capture/Compressors.h"
#include "capture/FGDShow.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

CCapOptDlg::CCapOptDlg(CFGDShow* grabber, QWidget* parent) : CDialog(IDD, parent), m_pGrabber(grabber)
{
    setWindowTitle(QStringLiteral("Capture Options"));
    setModal(false);
    auto* menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    AddCommand(file, QStringLiteral("&Allocate File Space"), ID_ALLOC_FILE_SPACE,
               QStringLiteral("Allocate File Space for the Capture File"));
    QMenu* capture = menuBar->addMenu(QStringLiteral("Capture"));
    AddCommand(capture, QStringLiteral("&Video Pin"), ID_VIDEO_PIN, QStringLiteral("Video Pin"));
    AddCommand(capture, QStringLiteral("&Frame Rate"), ID_FRAME_RATE, QStringLiteral("Video Capture Frame Rate"));
    // FindCommand returns null for an unknown id, so these connections must follow the AddCommand
    // calls that register the actions.
    connect(FindCommand(ID_ALLOC_FILE_SPACE), &QAction::triggered, this, [this] { OnAllocFileSpace(); });
    connect(FindCommand(ID_VIDEO_PIN), &QAction::triggered, this, [this] { OnVideoPin(); });
    connect(FindCommand(ID_FRAME_RATE), &QAction::triggered, this, [this] { OnFrameRate(); });

    // Gives a control its id and hands it back with its own type, so it can be created, numbered
    // and placed in one expression. GetDlgItem and the DDX calls find the controls by these ids.
    const auto make = [this](auto* control, UINT id) {
        SetControlId(control, id);
        return control;
    };
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Filename:"), this), 0, 0);
    grid->addWidget(make(new QLineEdit(this), IDC_FILE), 0, 1, 1, 2);
    auto* browse = make(new QPushButton(QStringLiteral("..."), this), IDC_BROWSE);
    grid->addWidget(browse, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Compressor:"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Choose a video compressor for the output file:"), this), 1, 1, 1, 3);
    auto* list = make(new QComboBox(this), IDC_COMPRESSOR);
    grid->addWidget(list, 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Time:"), this), 3, 0);
    grid->addWidget(make(new QLineEdit(this), IDC_TIME), 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Seconds"), this), 3, 2);
    auto* checks = new QVBoxLayout;
    checks->addWidget(make(new QCheckBox(QStringLiteral("Load File"), this), IDC_LOAD_FILE));
    checks->addWidget(make(new QCheckBox(QStringLiteral("Index Inc."), this), IDC_INDEX_INC));
    grid->addLayout(checks, 3, 3);
    grid->addWidget(new QLabel(QStringLiteral("Interval:"), this), 4, 0);
    grid->addWidget(make(new QLineEdit(this), IDC_INTERVAL), 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Milli Seconds"), this), 4, 2);
    grid->addWidget(make(new QCheckBox(QStringLiteral("Overwrite File"), this), IDC_OVERWRITE), 4, 3);
    layout->addLayout(grid);
    auto* ok = make(new QPushButton(QStringLiteral("OK"), this), IDOK);
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    // The compressor is tracked by this signal, as DoDataExchange does not cover the list.
    connect(list, &QComboBox::currentIndexChanged, this, [this](int index) { OnSelectCompressor(index); });
}

CCapOptDlg::~CCapOptDlg()
{
    // A grabber that went first has nothing left to tell.
    CFGDShow* grabber = m_pGrabber.Get();
    // Sent from the destructor, so it goes out however the dialog ends, including when its parent
    // deletes it. Both the grabber and its window may be gone by then.
    if (QWidget* window = grabber ? grabber->GetWnd() : nullptr)
        SendMessage(window, CFGDShow::WM_GOODBYE, 1, IDD);
}

QAction* CCapOptDlg::AddCommand(QMenu* menu, const QString& text, UINT id, const QString& tip)
{
    QAction* action = menu->addAction(text);
    action->setStatusTip(tip);
    m_commands.insert(id, action);
    return action;
}

// Loads every member before calling the base class, which, as in MFC, is the step that copies the
// members into the controls. A member set after that call would not show.
bool CCapOptDlg::OnInitDialog()
{
    CPlayCap& cap = m_pGrabber->GetPlayCap();
    // The file recorded into is the output video file (numbered from it).
    m_strCaptureFile = m_pGrabber->m_strOutputFile;
    m_bLoadFile = m_pGrabber->m_nPlaybackAfterCapture;
    m_nFileSize = m_pGrabber->m_nCaptureFileSize;
    m_bIndexInc = int(m_pGrabber->GetProfiles().CapIndexFilename);
    m_bOverwrite = int(m_pGrabber->GetProfiles().CapFileOverwrite);
    // The grabber keeps milliseconds and the dialog shows seconds: 2500 becomes 2.5. OnOK converts
    // back.
    m_dTime = double(m_pGrabber->m_nCaptureTime) / 1000.0;
    m_nInterval = cap.m_nFrameInterval;
    m_nCompressorIndex = cap.m_nCompressorIndex;
    auto* list = qobject_cast<QComboBox*>(GetDlgItem(IDC_COMPRESSOR));
    {
        // Without the blocker, adding the first entry would make it current and call
        // OnSelectCompressor(0), which would overwrite the index loaded above before it is used to
        // select an entry.
        const QSignalBlocker block(list);
        list->clear();
        list->addItem(QStringLiteral("No Compressor"));
        for (const CCompressor& compressor : GetCompressorList())
            list->addItem(compressor.name);
        // Entry 0 is "No Compressor", so compressor k of the list, counted from 0, sits at k + 1.
        // With three compressors the valid indexes are 0 to 3; anything else shows entry 0.
        list->setCurrentIndex(m_nCompressorIndex >= 0 && m_nCompressorIndex < list->count() ? m_nCompressorIndex : 0);
    }
    return CDialog::OnInitDialog();
}

// Runs in both directions: UpdateData(TRUE) reads the controls into the members, UpdateData(FALSE)
// writes the members out.
void CCapOptDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_FILE, m_strCaptureFile);
    DDX_Check(pDX, IDC_LOAD_FILE, m_bLoadFile);
    DDX_Check(pDX, IDC_INDEX_INC, m_bIndexInc);
    DDX_Text(pDX, IDC_TIME, m_dTime);
    DDX_Text(pDX, IDC_INTERVAL, m_nInterval);
    DDX_Check(pDX, IDC_OVERWRITE, m_bOverwrite);
}

void CCapOptDlg::OnSelectCompressor(int index)
{
    // Qt reports -1 when a combo box has no current entry; the last real choice is then kept.
    if (index >= 0)
        m_nCompressorIndex = index;
}

void CCapOptDlg::OnBrowse()
{
    // Takes in what has been typed so far. The UpdateData(FALSE) below rewrites every exchanged
    // control, so without this step a time or interval just entered would be replaced by its older
    // member value.
    UpdateData(TRUE);
    FileDialogRequest request;
    request.open = false;
    request.defaultExt = QStringLiteral("avi");
    request.filter = QStringLiteral("Video Stream File (*.avi)|*.avi|");
    request.fileName = m_strCaptureFile;
    QStringList chosen;
    if (ShowFileDialog(request, chosen, this) && !chosen.isEmpty()) {
        m_strCaptureFile = chosen.first();
        UpdateData(FALSE);
    }
}

// The path is read from the edit field first, so the size dialog looks at the file named there now
// and not at the one loaded on opening. The accepted size stays in this dialog until OnOK stores
// it.
void CCapOptDlg::OnAllocFileSpace()
{
    UpdateData(TRUE);
    CCapFileSpaceDlg dialog(m_strCaptureFile, this);
    dialog.m_nFileSize = m_nFileSize;
    if (dialog.DoModal() == IDOK)
        m_nFileSize = dialog.m_nFileSize;
}

void CCapOptDlg::OnVideoPin()
{
    m_pGrabber->OpenPinDlg();
}

// Works directly on the CPlayCap. An accepted rate stays set even if the options dialog is later
// closed without OK. The entered rate goes to m_dFrameRateToUse, and m_dFrameRate, which prefills
// the field, is left as it was.
void CCapOptDlg::OnFrameRate()
{
    CPlayCap& cap = m_pGrabber->GetPlayCap();
    if (!cap.IsBound())
        return; // no camera graph
    CFrameRateDlg dialog(this);
    dialog.m_bUseFrameRate = cap.m_bUseFrameRate;
    dialog.m_dFrameRate = cap.m_dFrameRate;
    if (dialog.DoModal() == IDOK) {
        cap.m_bUseFrameRate = dialog.m_bUseFrameRate;
        cap.m_dFrameRateToUse = dialog.m_dFrameRate;
    }
}

void CCapOptDlg::OnOK()
{
    // When the exchange fails, nothing is stored and the dialog stays open for a correction.
    if (!UpdateData(TRUE))
        return;
    CPlayCap& cap = m_pGrabber->GetPlayCap();
    m_pGrabber->m_strOutputFile = m_strCaptureFile;
    // The conversion cuts off fractions of a millisecond: 2.5 gives 2500, and 1.2345 gives 1234.
    m_pGrabber->m_nCaptureTime = int(m_dTime * 1000.0);
    m_pGrabber->m_nPlaybackAfterCapture = m_bLoadFile;
    m_pGrabber->GetProfiles().CapIndexFilename = m_bIndexInc;
    m_pGrabber->GetProfiles().CapFileOverwrite = m_bOverwrite;
    m_pGrabber->m_nCaptureFileSize = m_nFileSize;
    cap.m_nFrameInterval = m_nInterval;
    cap.m_nCompressorIndex = m_nCompressorIndex;
    // Sent after all values are stored, so a receiver that reads the grabber finds the new
    // settings, and before OnCancel starts the teardown.
    if (QWidget* parent = m_pGrabber->GetParentWnd())
        SendMessage(parent, CFGDShow::m_msgGrabbixToApp, 3, 0);
    OnCancel();
}

void CCapOptDlg::OnCancel()
{
    // Modeless: the window goes, the object after it.
    if (m_bClosing)
        return;
    // The object lives on until the event loop handles deleteLater, so a second close can still
    // arrive; the flag turns it into a no-op. The deferred delete also means the dialog must be
    // created with new.
    m_bClosing = true;
    hide();
    deleteLater();
}
