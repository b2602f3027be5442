/*
 * Builds the player window and turns its buttons, menu commands and slider into calls on the
 * grabber. Each control leads to an On... handler, and most of these set or read a grabber
 * parameter, so the playing state lives in the grabber and not here. In the other direction a
 * timer started by OnInitDialog polls the position and moves the slider. m_nFrames is a local copy
 * of the frame count, which OnNext and OnLast use as their limit and which is taken again when a
 * file is opened.
 */
#include "capture/VideoFileDlg.h"

#include "capture/CompressorDlg.h"
#include "capture/FGDShow.h"
#include "capture/FGParamId.h"
#include "capture/JumpToDlg.h"
#include "capture/SaveSequenceDlg.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/framework/ControlId.h"
#include "platform/messages/WindowMessages.h"
#include "platform/types/QtColor.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct PlayerButton {
    UINT id;
    const char* normal;
    const char* second;
    const char* tip;
};

// The order here is the order of the buttons in the row. Only entries with a second picture get an
// icon for the active state.
const PlayerButton kButtons[] = {
    {CVideoFileDlg::IDC_FIRST, "first", nullptr, "First frame"},
    {CVideoFileDlg::IDC_PREVIOUS, "previous", nullptr, "Previous frame"},
    {CVideoFileDlg::IDC_NEXT, "next", nullptr, "Next frame"},
    {CVideoFileDlg::IDC_LAST, "last", nullptr, "Last frame"},
    {CVideoFileDlg::IDC_PLAY, "play", "play_down", "Play"},
    {CVideoFileDlg::IDC_STOP, "stop", "stop_down", "Stop"},
};

QIcon ButtonIcon(const PlayerButton& button)
{
    QIcon icon(QStringLiteral(":/capture/%1.png").arg(QLatin1String(button.normal)));
    // QIcon::Active is the mode Qt draws while the pointer is over an enabled button, so the
    // second picture shows then.
    if (button.second)
        icon.addFile(QStringLiteral(":/capture/%1.png").arg(QLatin1String(button.second)), QSize(), QIcon::Active);
    return icon;
}

} // namespace

CVideoFileDlg::CVideoFileDlg(CFGDShow* grabber, QWidget* parent) : CDialog(IDD, parent), m_pGrabber(grabber)
{
    setWindowTitle(QStringLiteral("Player"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColorFromRef(kBackground));
    palette.setColor(QPalette::Button, QColorFromRef(kBackground));
    setPalette(palette);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("CVideoFileDlg, QToolButton { background-color: %1; }")
                      .arg(QColorFromRef(kBackground).name()));

    auto* menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    // The text after the tab is cut off by AddCommand; the shortcut takes effect through
    // setShortcut.
    AddCommand(file, QStringLiteral("&Open...\tCtrl+O"), ID_FILE_OPEN, QStringLiteral("Open an existing document."))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    AddCommand(file, QStringLiteral("&Compress"), ID_COMPRESS, QStringLiteral("Compress"));
    AddCommand(file, QStringLiteral("&Save image sequence ..."), ID_SAVE_SEQUENCE,
               QStringLiteral("Save image sequence"));
    QMenu* edit = menuBar->addMenu(QStringLiteral("&Edit"));
    AddCommand(edit, QStringLiteral("GoTo..."), ID_GOTO, QStringLiteral("Jump to a location in the video."));
    QMenu* options = menuBar->addMenu(QStringLiteral("&Options"));
    AddCommand(options, QStringLiteral("&Loop"), ID_LOOP, QStringLiteral("Starting Video when ready"))
        ->setCheckable(true);
    connect(FindCommand(ID_FILE_OPEN), &QAction::triggered, this, [this] { OnOpen(); });
    connect(FindCommand(ID_COMPRESS), &QAction::triggered, this, [this] { OnCompress(); });
    connect(FindCommand(ID_SAVE_SEQUENCE), &QAction::triggered, this, [this] { OnSaveSequence(); });
    connect(FindCommand(ID_GOTO), &QAction::triggered, this, [this] { OnGoTo(); });
    // Qt has already flipped the check mark when triggered arrives; OnLoop then sets it again from
    // the grabber's m_nLoop, which decides.
    connect(FindCommand(ID_LOOP), &QAction::triggered, this, [this] { OnLoop(); });

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    auto* row = new QHBoxLayout;
    for (const PlayerButton& entry : kButtons) {
        auto* button = new QToolButton(this);
        SetControlId(button, entry.id);
        button->setIcon(ButtonIcon(entry));
        button->setIconSize(QSize(16, 16));
        button->setToolTip(QString::fromLatin1(entry.tip));
        button->setAutoFillBackground(true);
        button->setPalette(palette);
        row->addWidget(button);
        // The id is captured by value, so each button keeps its own after the loop has moved on.
        // The default branch serves IDC_STOP, the one id in the table without a case.
        connect(button, &QToolButton::clicked, this, [this, id = entry.id] {
            switch (id) {
            case IDC_FIRST: OnFirst(); break;
            case IDC_PREVIOUS: OnPrevious(); break;
            case IDC_NEXT: OnNext(); break;
            case IDC_LAST: OnLast(); break;
            case IDC_PLAY: OnPlay(); break;
            default: OnStopButton(); break;
            }
        });
    }
    layout->addLayout(row);
    m_pSlider = new QSlider(Qt::Horizontal, this);
    SetControlId(m_pSlider, IDC_SLIDER);
    layout->addWidget(m_pSlider);
    // From press to release OnTimer leaves the slider alone; otherwise the next tick would pull
    // the thumb away from the mouse.
    connect(m_pSlider, &QSlider::sliderPressed, this, [this] { m_bDragging = true; });
    connect(m_pSlider, &QSlider::sliderReleased, this, [this] {
        OnThumbPosition(m_pSlider->sliderPosition());
        m_bDragging = false;
    });
    // Only the interval is set here. The timer starts in OnInitDialog, once the slider has its
    // range and the frame count is read.
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(kTimerId); });
    m_placement.Init(this, QStringLiteral("VideoFileDlg"));
}

CVideoFileDlg::~CVideoFileDlg()
{
    // Set before the goodbye message goes out, so that whoever handles it can already see
    // IsClosing() as true.
    m_bClosing = true;
    m_timer.stop();
    m_placement.SavePosition();
    // Both the grabber and its window may be null by now; the message is then left out.
    CFGDShow* grabber = m_pGrabber.Get();
    if (QWidget* window = grabber ? grabber->GetWnd() : nullptr)
        SendMessage(window, CFGDShow::WM_GOODBYE, 1, IDD);
}

QAction* CVideoFileDlg::AddCommand(QMenu* menu, const QString& text, UINT id, const QString& tip)
{
    // For "&Open...\tCtrl+O" the menu shows "&Open...". The action is stored under its id, which
    // is how FindCommand finds it for the connections and check marks.
    QAction* action = menu->addAction(text.section(QLatin1Char('\t'), 0, 0));
    action->setStatusTip(tip);
    m_commands.insert(id, action);
    return action;
}

bool CVideoFileDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_placement.RestorePosition();
    m_pSlider->setRange(0, 100);
    // Without an open file m_nFrames stays 0, so OnNext does nothing at position 0.
    if (m_pGrabber->GetVideoFileGrabber().IsOpen())
        m_nFrames = m_pGrabber->GetVideoFileGrabber().m_nFrameCount;
    m_timer.start();
    FindCommand(ID_LOOP)->setChecked(m_pGrabber->m_nLoop != 0);
    return true;
}

void CVideoFileDlg::OnCancel()
{
    // Modeless: cancel ends the window; the object goes after it.
    hide();
    // The deletion waits for the event loop, so the handler that led here still returns into a
    // living object.
    deleteLater();
}

void CVideoFileDlg::OnFirst()
{
    m_pGrabber->SetParameter(FGPARAM_JUMP_TO_FRAME, 0);
}

void CVideoFileDlg::OnPrevious()
{
    const long p = m_pGrabber->GetParameter(FGPARAM_FRAME_POSITION);
    // At position 0 nothing is sent, so the target never falls below frame 0.
    if (p >= 1)
        m_pGrabber->SetParameter(FGPARAM_JUMP_TO_FRAME, p - 1);
}

void CVideoFileDlg::OnNext()
{
    const long p = m_pGrabber->GetParameter(FGPARAM_FRAME_POSITION);
    // The target can reach the count itself: with 10 frames, position 9 still asks for 10, one
    // past the last index. CVideoFileGrabber::GrabFrame shows the last frame for such an index.
    if (p < m_nFrames)
        m_pGrabber->SetParameter(FGPARAM_JUMP_TO_FRAME, p + 1);
}

void CVideoFileDlg::OnLast()
{
    // Passes the count, not the count less one, the same upper end that OnNext can reach.
    m_pGrabber->SetParameter(FGPARAM_JUMP_TO_FRAME, m_nFrames);
}

void CVideoFileDlg::OnPlay()
{
    m_pGrabber->ContFrGr();
}

void CVideoFileDlg::OnStopButton()
{
    // The player stops nothing by itself: it sends the code 6 to the grabber's parent, and does so
    // only while IsSnap() is false and a parent exists.
    if (!m_pGrabber->IsSnap() && m_pGrabber->m_pParent)
        SendMessage(m_pGrabber->m_pParent, CFGDShow::m_msgGrabbixToApp, 6, 0);
}

void CVideoFileDlg::OnTimer(UINT id)
{
    if (id == kTimerId && !m_bDragging)
        m_pSlider->setValue(int(m_pGrabber->GetParameter(FGPARAM_POSITION_PERCENT)));
}

void CVideoFileDlg::OnThumbPosition(int pos)
{
    // The jump bypasses the grabber's parameters: it sets the file's index, reads the frame, has
    // it written with WriteDIB and then asks for a repaint. With 11 frames, position 25 gives 10 /
    // 100.0 * 25 = 2.5, cut to frame 2.
    CVideoFileGrabber& file = m_pGrabber->GetVideoFileGrabber();
    if (!file.IsOpen())
        return;
    // In floating point: files of fewer than 101 frames reach every frame.
    file.m_nFrameIndex = long(double(file.m_nFrameCount - 1) / 100.0 * pos);
    file.GrabFrame();
    m_pGrabber->WriteDIB(0);
    if (QWidget* window = m_pGrabber->GetWnd()) {
        window->update();
        // The window's parent is repainted as well as the window itself.
        if (QWidget* holder = window->parentWidget())
            holder->update();
    }
}

void CVideoFileDlg::OnOpen()
{
    if (!m_pGrabber->IsInit())
        return;
    FileDialogRequest request;
    request.open = true;
    request.defaultExt = QStringLiteral("avi");
    request.filter = QStringLiteral("Video Stream File (*.avi)|*.avi||");
    // The folder of the video that plays; without one, the videos folder
    // (an empty file name's folder would be the program's own).
    if (!m_pGrabber->m_strInputFile.isEmpty())
        request.initialDir = QFileInfo(m_pGrabber->m_strInputFile).absolutePath();
    request.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    QStringList chosen;
    // A cancelled dialog leaves the present file and frame count as they are.
    if (!ShowFileDialog(request, chosen, this) || chosen.isEmpty())
        return;
    m_pGrabber->LoadFile(chosen.front());
    // OnNext and OnLast go by this count, so it must follow the newly loaded file.
    m_nFrames = m_pGrabber->GetVideoFileGrabber().m_nFrameCount;
}

void CVideoFileDlg::OnCompress()
{
    CCompressorDlg dialog(this);
    dialog.m_strInputFile = m_pGrabber->m_strInputFile;
    // Cuts the last four characters as the extension, so "clip.avi" suggests "clipX.avi". This
    // relies on a dot and three letters at the end.
    if (!dialog.m_strInputFile.isEmpty())
        dialog.m_strOutputFile = dialog.m_strInputFile.left(dialog.m_strInputFile.size() - 4) + QStringLiteral("X.avi");
    dialog.DoModal();
}

void CVideoFileDlg::OnSaveSequence()
{
    CSaveSequenceDlg dialog(m_pGrabber.Live(), this);
    dialog.DoModal();
}

void CVideoFileDlg::OnGoTo()
{
    CJumpToDlg dialog(this);
    dialog.m_nFrame = int(m_pGrabber->GetParameter(FGPARAM_FRAME_POSITION));
    if (dialog.DoModal() != IDOK)
        return;
    long frame = dialog.m_nFrame;
    // The count is asked from the grabber after the dialog has closed, not taken from m_nFrames.
    // With 120 frames an entry of 500 becomes 120.
    const long count = m_pGrabber->GetParameter(FGPARAM_FRAME_COUNT);
    if (frame >= count)
        frame = count;
    m_pGrabber->SetParameter(FGPARAM_JUMP_TO_FRAME, frame);
}

void CVideoFileDlg::OnLoop()
{
    // Any value other than 0 counts as looping and turns to 0. setChecked does not emit triggered,
    // so the handler does not call itself again.
    m_pGrabber->m_nLoop = m_pGrabber->m_nLoop ? 0 : 1;
    FindCommand(ID_LOOP)->setChecked(m_pGrabber->m_nLoop != 0);
}
