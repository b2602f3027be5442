/*
 * Runs an integration as a small state machine on a timer. OnStart reads the fields and takes the
 * first frame itself, each tick of Step takes one more, and Finish writes the result and puts the
 * controls back. AddCurrentImage feeds m_Sum and raises m_nFrame, which OnStart and Step compare
 * with m_nImages. m_bRunning guards the run: once DestroyWindow clears it, a pass still inside
 * Snapshot gives up on return.
 */
#include "image/windows/IntegrationDlg.h"

#include "image/windows/DIBDoc.h"
#include "image/windows/ToolWindow.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/StatusBar.h"
#include "platform/image/DIB.h"
#include "platform/kit/DialogUnits.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

CIntegrationDlg::CIntegrationDlg(QWidget* owner) : CDialog(IDD, owner), m_pOwner(owner)
{
    setWindowTitle(QStringLiteral("Image integration"));
    setFixedSize(kit::DluSize(170, 80));
    setModal(false);

    (new QLabel(QStringLiteral("Number of images"), this))->setGeometry(kit::DluRect(7, 9, 70, 8));
    auto* count = new QLineEdit(this);
    SetControlId(count, IDC_IMAGES);
    count->setGeometry(kit::DluRect(80, 7, 40, 12));
    // An emptied field, as while a number is being retyped, is not read: m_nImages keeps its last
    // value.
    connect(count, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            UpdateData(TRUE);
    });
    auto* group = new QButtonGroup(this);
    auto* average = new QRadioButton(QStringLiteral("Average"), this);
    // The id goes on the first button alone; DDX_Radio exchanges the index within the group, 0 for
    // Average and 1 for Addition, so the order of the buttons matters.
    SetControlId(average, IDC_METHOD);
    average->setGeometry(kit::DluRect(7, 27, 60, 10));
    auto* addition = new QRadioButton(QStringLiteral("Addition"), this);
    addition->setGeometry(kit::DluRect(7, 41, 60, 10));
    group->addButton(average);
    group->addButton(addition);

    auto* start = new QPushButton(QStringLiteral("Start"), this);
    SetControlId(start, IDC_START);
    start->setGeometry(kit::DluRect(7, 59, 50, 14));
    connect(start, &QPushButton::clicked, this, &CIntegrationDlg::OnStart);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, IDOK);
    ok->setGeometry(kit::DluRect(113, 59, 50, 14));
    connect(ok, &QPushButton::clicked, this, &CIntegrationDlg::OnOK);

    m_timer.setInterval(1);
    connect(&m_timer, &QTimer::timeout, this, &CIntegrationDlg::Step);
}

CIntegrationDlg::~CIntegrationDlg()
{
    m_timer.stop();
    // The bar is a child of the status bar, not of this dialog, so it has to be deleted here. If
    // the status bar went first, the QPointer is already null.
    delete m_pProgress;
}

BOOL CIntegrationDlg::Create(QWidget* owner)
{
    m_pOwner = owner;
    if (owner && parentWidget() != owner)
        setParent(owner, windowFlags() | Qt::Dialog);
    show();
    return TRUE;
}

void CIntegrationDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_IMAGES, m_nImages);
    DDX_Radio(pDX, IDC_METHOD, m_nMethod);
}

bool CIntegrationDlg::AddCurrentImage()
{
    CDIB* image = m_pDoc ? m_pDoc->GetCurrentImage() : nullptr;
    if (!image) {
        AfxMessageBox(QStringLiteral("There is no image to integrate."));
        return false;
    }
    // The first frame fixes the size and depth of the accumulation; later ones have to fit it.
    if (m_nFrame == 0 && !m_Sum.InitDIB(int(image->GetWidth()), int(image->GetHeight()), int(image->GetBytes()))) {
        AfxMessageBox(QStringLiteral("This image cannot be integrated."));
        return false;
    }
    if (!m_Sum.Add(*image)) {
        AfxMessageBox(QStringLiteral("The image changed its size during the integration."));
        return false;
    }
    // Raised only after a successful Add, so m_nFrame is the number of frames in the sum.
    ++m_nFrame;
    return true;
}

void CIntegrationDlg::OnStart()
{
    if (m_bRunning)
        return;
    if (!UpdateData(TRUE))
        return;
    if (!m_pDoc || !m_pDoc->GetCurrentImage()) {
        AfxMessageBox(QStringLiteral("There is no image to integrate."));
        return;
    }
    // Set before Snapshot, so that a second start arriving during it returns at the guard above.
    m_bRunning = TRUE;
    GetDlgItem(IDC_START)->setEnabled(false);
    m_nFrame = 0;
    const QPointer<CIntegrationDlg> alive(this);
    m_pDoc->Snapshot(1);
    // The dialog may be closed or deleted during Snapshot. The pointer is tested first, because
    // m_bRunning may be read only while the object exists.
    if (!alive || !m_bRunning)
        return;
    if (!AddCurrentImage()) {
        Finish(false);
        return;
    }
    QWidget* main = AfxGetMainWnd();
    if (auto* bar = main ? main->findChild<CStatusBar*>() : nullptr) {
        m_pProgress = new QProgressBar(bar);
        SetControlId(m_pProgress, 1);
        m_pProgress->setRange(0, 100);
        m_pProgress->setValue(0);
        if (QWidget* pane = bar->GetPane(0))
            m_pProgress->setGeometry(pane->geometry());
        m_pProgress->show();
    }
    // The first frame is already in the sum: a count of 1 ends here without the timer, a count of
    // 4 leaves three ticks.
    if (m_nFrame >= m_nImages)
        Finish(true);
    else
        m_timer.start();
}

void CIntegrationDlg::Step()
{
    if (!m_bRunning)
        return;
    const QPointer<CIntegrationDlg> alive(this);
    m_pDoc->Snapshot(1);
    if (!alive || !m_bRunning)
        return;
    if (!AddCurrentImage()) {
        Finish(false);
        return;
    }
    if (m_pProgress)
        m_pProgress->setValue(int(100LL * (m_nFrame - 1) / m_nImages));
    if (m_nFrame >= m_nImages)
        Finish(true);
}

// Common end of a completed and a failed run. Without writeBack the sum is dropped and the current
// image stays as it is.
void CIntegrationDlg::Finish(bool writeBack)
{
    m_timer.stop();
    if (writeBack) {
        if (CDIB* image = m_pDoc->GetCurrentImage())
            m_Sum.WriteBack(*image, m_nMethod == 1 ? CDIBExt::WRITEBACK_SUM : CDIBExt::WRITEBACK_AVERAGE);
        m_pDoc->UpdateViews(nullptr, 0);
    }
    m_bRunning = FALSE;
    // Deleting the bar sets the QPointer to null, so deleting it again in DestroyWindow or the
    // destructor does nothing.
    delete m_pProgress;
    if (QWidget* start = GetDlgItem(IDC_START))
        start->setEnabled(true);
}

void CIntegrationDlg::OnOK()
{
    if (m_bRunning)
        return;
    DestroyWindow();
}

// Cancel is ignored during a run just as OK is, and otherwise closes with the same code 1.
void CIntegrationDlg::OnCancel() { OnOK(); }

void CIntegrationDlg::DestroyWindow()
{
    if (m_bClosed)
        return;
    m_bClosed = true;
    m_timer.stop();
    m_bRunning = FALSE;
    delete m_pProgress;
    hide();
    if (m_pOwner)
        PostMessage(m_pOwner, WM_TOOLWINDOW_CLOSED, 1, IDD);
    // Deferred, since a Step or OnStart of this object may still be on the call stack.
    deleteLater();
}
