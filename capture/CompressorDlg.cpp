/*
 * Drives a dialog that recompresses one video file to AVI and previews either file. Browsing fills
 * both filename members; compressing copies them with the chosen codec into a request for
 * m_recompressor, and a timer then polls until the run is done and can be finished. Members and
 * controls meet through UpdateData, so handlers pull the controls in before they read a filename.
 * Playback shares one player and one video area, which ReleasePlayback empties before they are put
 * to other use.
 */
#include "capture/CompressorDlg.h"

#include "capture/Compressors.h"
#include "capture/VideoArea.h"
#include "capture/WorkReport.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <opencv2/core.hpp>

// Progress and status into the dialog's controls, messages over it.
class CCompressorDlg::Report : public CWorkReport {
public:
    explicit Report(CCompressorDlg* dialog) : m_pDialog(dialog) {}
    void SetProgress(int percent) override
    {
        if (auto* bar = qobject_cast<QProgressBar*>(m_pDialog->GetDlgItem(IDC_PROGRESS)))
            bar->setValue(percent);
    }
    void SetStatus(const QString& text) override
    {
        // The text is kept in the member as well, because the status label takes part in
        // DoDataExchange: the next UpdateData(FALSE) would otherwise bring back the older text.
        m_pDialog->m_strStatus = text;
        if (auto* label = qobject_cast<QLabel*>(m_pDialog->GetDlgItem(IDC_STATUS)))
            label->setText(text);
    }
    int Message(const QString& text, unsigned type = MB_OK) override
    {
        return ShowMessageBox(text, {}, type, m_pDialog);
    }

private:
    CCompressorDlg* m_pDialog;
};

CCompressorDlg::CCompressorDlg(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Video Recompression"));
    // Numbers a control and hands it back with its own type, so it can be created, numbered and
    // placed in one expression. GetDlgItem and the data exchange find controls by this number.
    const auto make = [this](auto* control, UINT id) {
        SetControlId(control, id);
        return control;
    };
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Input Filename:"), this), 0, 0, 1, 2);
    grid->addWidget(make(new QLineEdit(this), IDC_INPUT), 1, 0);
    auto* browse = make(new QPushButton(QStringLiteral("&Browse..."), this), IDC_BROWSE);
    grid->addWidget(browse, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Output Filename:"), this), 2, 0, 1, 2);
    grid->addWidget(make(new QLineEdit(this), IDC_OUTPUT), 3, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Choose a video compressor for the output file:"), this), 4, 0, 1, 2);
    grid->addWidget(make(new QComboBox(this), IDC_COMPRESSOR), 5, 0, 1, 2);
    auto* progress = make(new QProgressBar(this), IDC_PROGRESS);
    progress->setRange(0, 100);
    progress->setValue(0);
    grid->addWidget(progress, 6, 0, 1, 2);
    auto* status = make(new QLabel(this), IDC_STATUS);
    status->setAlignment(Qt::AlignCenter);
    grid->addWidget(status, 7, 0, 1, 2);
    auto* audio = make(new QCheckBox(QStringLiteral("Save &audio output stream?"), this), IDC_SAVE_AUDIO);
    audio->setEnabled(false); // no audio is read or written
    grid->addWidget(audio, 8, 0, 1, 2);
    grid->addWidget(make(new QCheckBox(QStringLiteral("Suppress duration &warning?"), this), IDC_SUPPRESS_WARNING),
                    9, 0, 1, 2);
    auto* buttons = new QGridLayout;
    auto* start = make(new QPushButton(QStringLiteral("Start &Compression"), this), IDC_START);
    auto* playIn = make(new QPushButton(QStringLiteral("Play &Input File"), this), IDC_PLAY_INPUT);
    auto* stop = make(new QPushButton(QStringLiteral("&Stop"), this), IDC_STOP);
    auto* playOut = make(new QPushButton(QStringLiteral("Play &Output File"), this), IDC_PLAY_OUTPUT);
    buttons->addWidget(start, 0, 0);
    buttons->addWidget(playIn, 0, 1);
    buttons->addWidget(stop, 1, 0);
    buttons->addWidget(playOut, 1, 1);
    grid->addLayout(buttons, 10, 0, 1, 2);
    m_pVideoArea = make(new CVideoArea(this), IDC_VIDEO_AREA);
    m_pVideoArea->setMinimumSize(240, 180);
    auto* outer = new QHBoxLayout(this);
    outer->addLayout(grid, 1);
    outer->addWidget(m_pVideoArea, 1);

    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(start, &QPushButton::clicked, this, [this] { OnCompress(); });
    connect(playIn, &QPushButton::clicked, this, [this] { OnPlayInput(); });
    connect(playOut, &QPushButton::clicked, this, [this] { OnPlayOutput(); });
    connect(stop, &QPushButton::clicked, this, [this] { OnStop(); });
    m_player.SetRenderFailureText(QStringLiteral("Could not render selected file"));
    // The handler keeps a bare pointer to the area. That holds because the area is a child widget,
    // deleted by the base class after m_player, a member, is gone.
    m_player.SetFrameHandler([area = m_pVideoArea](const cv::Mat& frame, long) { area->SetFrame(frame); });
    m_progressTimer.setInterval(100);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] { OnProgressTimer(); });
}

CCompressorDlg::~CCompressorDlg()
{
    // The timer stops first so that no tick reaches a run being torn down.
    m_progressTimer.stop();
    AbortCompression();
    m_player.Close();
}

bool CCompressorDlg::OnInitDialog()
{
    FillCompressorList();
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(IDC_COMPRESSOR));
    // Turns the 1-based setting into a combo index, replacing the 0 that FillCompressorList chose:
    // 1 selects row 0, while 0 becomes -1 and selects nothing, which OnCompress later answers with
    // a message.
    combo->setCurrentIndex(m_nInitialCompressor - 1);
    ReleasePlayback();
    CDialog::OnInitDialog();
    EnableButtons(!m_strInputFile.isEmpty());
    return true;
}

void CCompressorDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_SAVE_AUDIO, m_bSaveAudio);
    DDX_Text(pDX, IDC_INPUT, m_strInputFile);
    DDX_Text(pDX, IDC_OUTPUT, m_strOutputFile);
    DDX_Text(pDX, IDC_STATUS, m_strStatus);
    DDX_Check(pDX, IDC_SUPPRESS_WARNING, m_bSuppressWarning);
}

void CCompressorDlg::FillCompressorList()
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(IDC_COMPRESSOR));
    combo->clear();
    for (const CCompressor& compressor : GetCompressorList())
        combo->addItem(compressor.name);
    combo->setCurrentIndex(0);
}

void CCompressorDlg::EnableButtons(BOOL enable)
{
    // Browse is left out because it has to work while no input is named; the compression code
    // switches it separately.
    for (UINT id : {IDC_START, IDC_PLAY_INPUT, IDC_PLAY_OUTPUT, IDC_STOP})
        GetDlgItem(id)->setEnabled(enable);
}

void CCompressorDlg::OnBrowse()
{
    FileDialogRequest request;
    request.open = true;
    request.title = QStringLiteral("Select an input file...");
    request.filter = QStringLiteral("Video Files (.mpg;.mpeg;.avi;.qt;.mov)|*.mpg;*.mpeg;*.avi;*.qt;*.mov||");
    request.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    QStringList chosen;
    if (!ShowFileDialog(request, chosen, this) || chosen.isEmpty())
        return;
    const QString path = chosen.front();
    // Five characters are the least that leave a name before a dot and a three-letter extension,
    // as in "a.avi".
    if (path.size() < 5) {
        ShowMessageBox(QStringLiteral("The filename is too short"), {}, MB_OK, this);
        return;
    }
    // Fetches the controls first, so that the UpdateData(FALSE) below writes the user's current
    // warning choice back instead of an older member value.
    UpdateData(TRUE);
    ReleasePlayback();
    m_strInputFile = path;
    // Swaps the last four characters for a new ending, so "clip.mpg" suggests "clipX.avi".
    m_strOutputFile = path.left(path.size() - 4) + QStringLiteral("X.avi");
    m_bSaveAudio = FALSE;
    EnableButtons(TRUE);
    UpdateData(FALSE);
}

void CCompressorDlg::OnCompress()
{
    if (IsCompressing() || !UpdateData(TRUE))
        return;
    ReleasePlayback();
    CRecompressor::Request request;
    request.input = m_strInputFile;
    request.output = m_strOutputFile;
    request.suppressDurationWarning = m_bSuppressWarning != 0;
    const int index = qobject_cast<QComboBox*>(GetDlgItem(IDC_COMPRESSOR))->currentIndex();
    Report report(this);
    // Fails for index -1, when the combo has no selection, so no run begins without a codec.
    if (!GetCompressor(index, request.compressor)) {
        report.Message(CRecompressor::CompressorFailure());
        return;
    }
    if (!m_recompressor.Start(request, report))
        return;
    // Locked only after Start has succeeded; a refused start returns with the buttons still
    // usable.
    EnableButtons(FALSE);
    GetDlgItem(IDC_BROWSE)->setEnabled(false);
    m_progressTimer.start();
}

void CCompressorDlg::OnProgressTimer()
{
    if (auto* bar = qobject_cast<QProgressBar*>(GetDlgItem(IDC_PROGRESS)))
        bar->setValue(m_recompressor.GetProgress());
    if (m_recompressor.IsDone())
        EndCompression();
}

void CCompressorDlg::EndCompression()
{
    // Stopped before Finish, which may open a modal box through the report: its event loop would
    // keep the timer firing and could enter EndCompression again.
    m_progressTimer.stop();
    Report report(this);
    const bool complete = m_recompressor.Finish(report) == CRecompressor::Outcome::Complete;
    EnableButtons(TRUE);
    GetDlgItem(IDC_BROWSE)->setEnabled(true);
    if (complete)
        QApplication::beep();
}

void CCompressorDlg::AbortCompression()
{
    // Without a run there is nothing to finish, so the destructor can call this after OnCancel
    // has.
    if (!m_recompressor.IsRunning())
        return;
    m_recompressor.Abort();
    // The dialog is going: the outcome goes to a box of its own.
    CWorkReport unowned;
    m_recompressor.Finish(unowned);
}

void CCompressorDlg::OnCancel()
{
    m_progressTimer.stop();
    AbortCompression();
    ReleasePlayback();
    CDialog::OnCancel();
}

void CCompressorDlg::ReleasePlayback()
{
    m_player.Close();
    m_pVideoArea->Clear();
    m_pVideoArea->update();
}

void CCompressorDlg::PlayFile(const QString& path)
{
    // Checked ahead of ReleasePlayback, so a path of 260 characters or more leaves the current
    // playback alone; 259 goes on. A missing file, found further down, has already ended it.
    if (path.size() >= 260) {
        ShowMessageBox(QStringLiteral("Filename too long"), {}, MB_OK, this);
        return;
    }
    ReleasePlayback();
    // isFile is false for an empty path and for a folder too, so both get this message.
    if (!QFileInfo(path).isFile()) {
        ShowMessageBox(
            QStringLiteral("The specified file does not exist.\r\n\r\nPlease provide a valid media filename."), {},
            MB_OK, this);
        return;
    }
    if (m_player.Open(path, m_pVideoArea) != 0)
        return;
    m_player.Run();
}

void CCompressorDlg::OnPlayInput()
{
    UpdateData(TRUE);
    PlayFile(m_strInputFile);
}

void CCompressorDlg::OnPlayOutput()
{
    UpdateData(TRUE);
    PlayFile(m_strOutputFile);
}

void CCompressorDlg::OnStop()
{
    if (!m_player.HasGraph())
        return;
    // Stop, rewind, pause: the file stays open at its start instead of being closed.
    m_player.Stop();
    m_player.SetPosition(0);
    m_player.Pause();
}
