/*
 * Edits a segmentation threshold in m_Thres, the one copy that bar moves, learned pixels, the
 * automatic limit and the expert dialog all change. After a change of limits the handlers redraw
 * the bars with ShowValues, and UpdatePalette rebuilds the table and copies the threshold under
 * m_thresMutex for the worker. RefreshPreview redoes the mask in the host's work image. The worker
 * takes its limits from the guarded copy, stops on two atomic flags and returns each mask through
 * a queued signal. The host must be set before the dialog initialises and must outlive it, since
 * the destructor still calls it.
 */
#include "analysis/dialogs/ThresDlg.h"

#include "analysis/dialogs/ThresExtDlg.h"
#include "analysis/dialogs/ThresholdHost.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/messages/WindowMessages.h"
#include "platform/util/WaitEvent.h"
#include "platform/util/WaitUtils.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QThread>

#include <algorithm>

namespace {

// The order is the index rule of the whole dialog: i < 3 means the lower limit, otherwise the
// upper, and i % 3 is the channel. Index 4 is therefore upper green. kTextIds and m_pBars must
// keep the same order.
constexpr UINT kBarIds[6] = {CThresDlg::IDC_LOWER_RED, CThresDlg::IDC_LOWER_GREEN, CThresDlg::IDC_LOWER_BLUE,
                             CThresDlg::IDC_UPPER_RED, CThresDlg::IDC_UPPER_GREEN, CThresDlg::IDC_UPPER_BLUE};
constexpr UINT kTextIds[6] = {CThresDlg::IDC_LOWER_RED_TEXT, CThresDlg::IDC_LOWER_GREEN_TEXT,
                              CThresDlg::IDC_LOWER_BLUE_TEXT, CThresDlg::IDC_UPPER_RED_TEXT,
                              CThresDlg::IDC_UPPER_GREEN_TEXT, CThresDlg::IDC_UPPER_BLUE_TEXT};
const char* const kChannelNames[3] = {"Red", "Green", "Blue"};
// The status line after Automatic in a mode without an automatic limit.
constexpr const char* kNoAutomaticLimitText =
    "The automatic threshold sets a limit in Dark and Bright only: the band stays as set";

int Channel(COLORREF c, int i)
{
    // A COLORREF holds red in its lowest byte, so i = 0, 1, 2 selects red, green, blue: of
    // 0x102030, channel 0 is 0x30 and channel 2 is 0x10.
    return int((c >> (8 * i)) & 0xFF);
}

COLORREF WithChannel(COLORREF c, int i, int value)
{
    // Clears one byte and fills it again while the others stay: 0x505050 with channel 1 set to
    // 0xF0 becomes 0x50F050. The mask on value keeps a larger number from spilling into the next
    // channel.
    return (c & ~(COLORREF(0xFF) << (8 * i))) | (COLORREF(value & 0xFF) << (8 * i));
}

// The limit that lies nearer to c moves to c, when c lies strictly inside
// its side in all three channels; otherwise nothing changes.
void MoveNearerLimit(COLORREF c, COLORREF& lower, COLORREF& upper)
{
    // dL and dU add up, over the channels, how far c lies above the lower and below the upper
    // limit. With a grey band of 80 to 240, a grey pixel of 200 gives dL 360 and dU 120, so the
    // upper limit drops to 200; a pixel of 100 gives 60 and 420, so the lower rises to 100.
    int dL = 0;
    int dU = 0;
    bool upperMovable = true;
    bool lowerMovable = true;
    for (int i = 0; i < 3; ++i) {
        const int v = Channel(c, i);
        dL += std::max(v - Channel(lower, i), 0);
        dU += std::max(Channel(upper, i) - v, 0);
        upperMovable = upperMovable && Channel(upper, i) - v >= 1;
        lowerMovable = lowerMovable && v - Channel(lower, i) >= 1;
    }
    // A tie moves the upper limit. A pixel at or beyond the chosen limit in even one channel moves
    // nothing, and the other limit is not tried instead.
    if (dL >= dU) {
        if (upperMovable)
            upper = c;
    } else if (lowerMovable) {
        lower = c;
    }
}

COLORREF PerChannel(COLORREF a, COLORREF b, bool larger)
{
    // Each byte is compared by itself, because comparing whole COLORREF values would let blue, the
    // highest byte, decide. The minimum of 0x500010 and 0x105050 is 0x100010, which is neither
    // input.
    COLORREF r = 0;
    for (int i = 0; i < 3; ++i)
        r = WithChannel(r, i, larger ? std::max(Channel(a, i), Channel(b, i)) : std::min(Channel(a, i), Channel(b, i)));
    return r;
}

COLORREF Min3(COLORREF a, COLORREF b)
{
    return PerChannel(a, b, false);
}

COLORREF Max3(COLORREF a, COLORREF b)
{
    return PerChannel(a, b, true);
}

} // namespace

CThresDlg::CThresDlg(QWidget* parent) : CKitDialog(IDD, parent), m_pWorkerEnded(std::make_unique<CWaitEvent>(true))
{
    setWindowTitle(QStringLiteral("Thresholds"));
    setModal(false);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("lower level"), this), 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("high level"), this), 0, 3, 1, 2);
    // Rows are channels and column pairs are limits: i = 4 gives channel 1 and column 3, so upper
    // green sits in row 2 with its number in column 4.
    for (int i = 0; i < 6; ++i) {
        const int channel = i % 3;
        const int column = i < 3 ? 1 : 3;
        if (i < 3)
            grid->addWidget(new QLabel(QString::fromLatin1(kChannelNames[channel]), this), channel + 1, 0);
        auto* bar = new QScrollBar(Qt::Horizontal, this);
        bar->setRange(0, 255);
        bar->setSingleStep(1);
        bar->setPageStep(10);
        // Without tracking the bar's value stays put while the thumb is dragged, so limits and
        // preview change once, on release.
        bar->setTracking(false);
        bar->setMinimumWidth(120);
        SetControlId(bar, kBarIds[i]);
        m_pBars[i] = bar;
        auto* text = new QLabel(QStringLiteral("0"), this);
        text->setMinimumWidth(28);
        SetControlId(text, kTextIds[i]);
        grid->addWidget(bar, channel + 1, column);
        grid->addWidget(text, channel + 1, column + 1);

        const UINT id = kBarIds[i];
        // A step becomes a scroll code that OnHScroll applies to the limit in m_Thres, not to the
        // bar's own position; the EndScroll after it redoes the preview.
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar, id](int action) {
            switch (action) {
            case QAbstractSlider::SliderSingleStepSub: OnHScroll(id, LineLeft, 0); break;
            case QAbstractSlider::SliderSingleStepAdd: OnHScroll(id, LineRight, 0); break;
            case QAbstractSlider::SliderPageStepSub: OnHScroll(id, PageLeft, 0); break;
            case QAbstractSlider::SliderPageStepAdd: OnHScroll(id, PageRight, 0); break;
            default: return; // dragging changes nothing until the thumb is released
            }
            OnHScroll(id, EndScroll, 0);
            // The action applies the slider position after this signal: let
            // it apply the clamped value.
            const int index = int(std::find(std::begin(kBarIds), std::end(kBarIds), id) - std::begin(kBarIds));
            const COLORREF limit = index < 3 ? m_Thres.m_crLower : m_Thres.m_crUpper;
            bar->setSliderPosition(Channel(limit, index % 3));
        });
        connect(bar, &QAbstractSlider::sliderReleased, this, [this, bar, id] {
            OnHScroll(id, ThumbPosition, bar->sliderPosition());
            OnHScroll(id, EndScroll, 0);
        });
    }

    auto* modes = new QGroupBox(QStringLiteral("Object Appearance"), this);
    auto* modeLayout = new QVBoxLayout(modes);
    m_pModeGroup = new QButtonGroup(this);
    const std::pair<UINT, const char*> radios[] = {
        {IDC_DARK, "Dark"}, {IDC_BRIGHT, "Bright"}, {IDC_MIDDLE, "Middle"}, {IDC_DARK_BRIGHT, "Dark/Bright"}};
    // The button ids count from 0 in the order of the radios, and OnModeRadio stores them as
    // m_wMode. EnableControls and LearnPixel test the same numbers, so reordering the list would
    // change what a stored mode means.
    int mode = 0;
    for (const auto& [id, caption] : radios) {
        auto* radio = new QRadioButton(QString::fromLatin1(caption), modes);
        SetControlId(radio, id);
        m_pModeGroup->addButton(radio, mode++);
        modeLayout->addWidget(radio);
    }
    // idClicked comes from a click only, not from a check set by the program, so filling the
    // controls does not run OnModeRadio.
    connect(m_pModeGroup, &QButtonGroup::idClicked, this, [this](int m) { OnModeRadio(m); });
    grid->addWidget(modes, 4, 0, 4, 2);

    auto button = [this](UINT id, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        // In a dialog, push buttons are auto-default unless told otherwise, and Enter in the
        // offset field could then press one of them.
        b->setAutoDefault(false);
        SetControlId(b, id);
        return b;
    };
    QPushButton* automatic = button(IDC_AUTOMATIC, QStringLiteral("Automatic"));
    auto* offset = new QLineEdit(this);
    SetControlId(offset, IDC_OFFSET);
    QPushButton* tighten = button(IDC_TIGHTEN, QStringLiteral("-><-"));
    QPushButton* relax = button(IDC_RELAX, QStringLiteral("<- ->"));
    QPushButton* deflt = button(IDC_DEFAULT, QStringLiteral("Default"));
    QPushButton* learnObject = button(IDC_LEARN_OBJECT, QStringLiteral("Learn Object"));
    QPushButton* learnBack = button(IDC_LEARN_BACK, QStringLiteral("Learn Back"));
    QPushButton* preview = button(IDC_PREVIEW, QStringLiteral("Preview"));
    QPushButton* pseudoLive = button(IDC_PSEUDO_LIVE, QStringLiteral("Pseudo Live"));
    QPushButton* expert = button(IDC_EXPERT, QStringLiteral("Expert"));
    grid->addWidget(automatic, 4, 2);
    grid->addWidget(new QLabel(QStringLiteral("Offset:"), this), 4, 3);
    grid->addWidget(offset, 4, 4);
    grid->addWidget(tighten, 5, 2);
    grid->addWidget(relax, 5, 3);
    grid->addWidget(deflt, 5, 4);
    grid->addWidget(learnObject, 6, 2);
    grid->addWidget(learnBack, 6, 3);
    grid->addWidget(expert, 6, 4);
    grid->addWidget(preview, 7, 2);
    grid->addWidget(pseudoLive, 7, 3);
    auto* status = new QLineEdit(this);
    status->setReadOnly(true);
    SetControlId(status, IDC_STATUS);
    grid->addWidget(status, 8, 0, 1, 5);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), IDOK);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
    grid->addWidget(buttons, 9, 0, 1, 5);

    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    connect(automatic, &QPushButton::clicked, this, [this] { OnAutomatic(); });
    connect(tighten, &QPushButton::clicked, this, [this] {
        m_Thres.Tighten(5);
        ShowValues();
        UpdatePalette();
        RefreshPreview();
    });
    connect(relax, &QPushButton::clicked, this, [this] {
        m_Thres.Relax(5);
        ShowValues();
        UpdatePalette();
        RefreshPreview();
    });
    connect(deflt, &QPushButton::clicked, this, [this] { OnDefault(); });
    // Each learn button toggles its own mode: pushed again it goes back to 0, while pushing the
    // other one switches straight over.
    connect(learnObject, &QPushButton::clicked, this, [this] { SetLearnMode(m_nLearnMode == 1 ? 0 : 1); });
    connect(learnBack, &QPushButton::clicked, this, [this] { SetLearnMode(m_nLearnMode == 2 ? 0 : 2); });
    connect(preview, &QPushButton::clicked, this, [this] { OnPreview(); });
    connect(pseudoLive, &QPushButton::clicked, this, [this] { OnPseudoLive(); });
    connect(expert, &QPushButton::clicked, this, [this] { OnExpert(); });
    connect(offset, &QLineEdit::textEdited, this, [this] { OnOffsetChanged(); });
    // The signal is emitted on the worker's thread, so the queued connection moves the work to
    // this dialog's thread. A mask still in the queue when the preview is switched off is dropped
    // here, because RefreshPreview has deleted the work image by then.
    connect(this, &CThresDlg::previewReady, this, [this](const QImage& mask) {
        if (!m_pHost || !m_bPreview)
            return;
        m_pHost->ShowPreviewMask(mask);
        m_pHost->InvalidateView();
    }, Qt::QueuedConnection);
}

CThresDlg::~CThresDlg()
{
    // The worker uses the mutex, the event and the host, so it has to end before the members go
    // and before the work image is deleted.
    StopPreviewWorker();
    if (m_pHost)
        m_pHost->DeleteWorkImage();
}

BOOL CThresDlg::Create(IThresholdHost* host)
{
    // The host has to be known by the time OnInitDialog runs, which reads the input channel from
    // it and enables the buttons by it.
    m_pHost = host;
    show();
    return TRUE;
}

bool CThresDlg::OnInitDialog()
{
    const int channel = m_pHost ? m_pHost->GetInputChannel() : 0;
    setWindowTitle(QStringLiteral("%1 [Channel:%2]").arg(QStringLiteral("Thresholds")).arg(channel + 1));
    m_nModeRadio = m_Thres.m_wMode;
    // Multiplying one byte by 0x010101 repeats it in all three channels: 0x123456 has green 0x34
    // and becomes 0x343434.
    if (IsGrey()) {
        // A grey picture keeps the green byte of each: the limits and the
        // mark become what it holds of them, so the mark stays a value a
        // painted contour reads back as (a mark left from a colour picture
        // is no grey).
        m_Thres.m_crLower = COLORREF(GetGValue(m_Thres.m_crLower)) * 0x010101;
        m_Thres.m_crUpper = COLORREF(GetGValue(m_Thres.m_crUpper)) * 0x010101;
        m_Thres.m_crMark = COLORREF(GetGValue(m_Thres.m_crMark)) * 0x010101;
    }
    m_nOffset = m_Thres.m_nAutoOffset;
    CKitDialog::OnInitDialog(); // fills the controls from the members
    ShowValues();
    UpdatePalette();
    SetStatus(QStringLiteral("Ready"));
    // Has to follow the base class call, since it reads the checked radio button that the data
    // exchange has just set.
    EnableControls();
    return true;
}

void CThresDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_DARK, m_nModeRadio);
    // A refused offset keeps the previous value.
    int offset = m_nOffset;
    DDX_Text(pDX, IDC_OFFSET, offset);
    DDV_MinMaxInt(pDX, offset, -50, 50);
    m_nOffset = offset;
}

void CThresDlg::SetStatus(const QString& text)
{
    if (auto* status = FindControlAs<QLineEdit>(this, IDC_STATUS))
        status->setText(text);
}

void CThresDlg::ShowValues()
{
    for (int i = 0; i < 6; ++i) {
        const int value = Channel(i < 3 ? m_Thres.m_crLower : m_Thres.m_crUpper, i % 3);
        // m_Thres holds the limits and the bars only show them; blocking the signals keeps a value
        // set here from being announced as a change.
        const QSignalBlocker block(m_pBars[i]);
        m_pBars[i]->setValue(value);
        if (auto* text = FindControlAs<QLabel>(this, kTextIds[i]))
            text->setText(QString::number(value));
    }
}

void CThresDlg::EnableControls()
{
    const int mode = m_pModeGroup->checkedId();
    for (int i = 0; i < 6; ++i) {
        // Dark (0) works with the lower limit alone and Bright (1) with the upper alone, so the
        // other row is switched off; the remaining modes use both. A grey picture also keeps just
        // the green bars, so grey in Dark leaves only bar 1 usable.
        bool on = i < 3 ? mode != 1 : mode != 0;
        if (IsGrey() && i % 3 != 1)
            on = false;
        m_pBars[i]->setEnabled(on);
    }
    const bool live = m_pHost && m_pHost->HasLiveLink();
    GetDlgItem(IDC_PSEUDO_LIVE)->setEnabled(live && m_bPreview);
    GetDlgItem(IDC_AUTOMATIC)->setEnabled(m_pHost && m_pHost->GetCurrentImage());
}

void CThresDlg::UpdatePalette()
{
    // Only the green bytes count here. With the default limits of 80 and 240, entries 80 to 240
    // are black, both ends included, and the rest white.
    const int lower = GetGValue(m_Thres.m_crLower);
    const int upper = GetGValue(m_Thres.m_crUpper);
    for (int i = 0; i < 256; ++i)
        m_Palette[std::size_t(i)] = (i >= lower && i <= upper) ? 0x000000 : 0xFFFFFF;
    // The worker may be copying this struct at the same moment; the lock keeps it from seeing half
    // of the old and half of the new limits.
    const std::lock_guard lock(m_thresMutex);
    m_WorkerThres = m_Thres;
}

void CThresDlg::OnHScroll(UINT barId, ScrollCode code, int thumb)
{
    const int index = int(std::find(std::begin(kBarIds), std::end(kBarIds), barId) - std::begin(kBarIds));
    if (index >= 6)
        return;
    // EndScroll moves no limit. Keeping the preview for this code means it is computed once for a
    // scroll action.
    if (code == EndScroll) {
        RefreshPreview();
        return;
    }
    const bool lowerBar = index < 3;
    const int channel = index % 3;
    COLORREF& limit = lowerBar ? m_Thres.m_crLower : m_Thres.m_crUpper;
    int pos = Channel(limit, channel);
    switch (code) {
    case LineLeft: pos -= 1; break;
    case LineRight: pos += 1; break;
    case PageLeft: pos -= 10; break;
    case PageRight: pos += 10; break;
    case ThumbPosition: pos = thumb; break;
    case EndScroll: break;
    }
    // A step starts from the stored limit and is first held to a byte: page right from 250 would
    // be 260 and becomes 255.
    pos = std::clamp(pos, 0, 255);
    const int channels[3] = {0, 1, 2};
    const bool grey = IsGrey();
    for (int c : channels) {
        // For a grey picture the loop sets all three channels from the one green bar, which keeps
        // the limit a grey value.
        if (!grey && c != channel)
            continue;
        int v = pos;
        // A bar stops at the opposite limit instead of pushing it. With the upper limit at 240,
        // page right on a lower bar at 235 asks for 245 and gets 240.
        if (lowerBar)
            v = std::min(v, Channel(m_Thres.m_crUpper, c));
        else
            v = std::max(v, Channel(m_Thres.m_crLower, c));
        limit = WithChannel(limit, c, v);
    }
    ShowValues();
    UpdatePalette();
}

void CThresDlg::SetLearnMode(int mode)
{
    m_nLearnMode = mode;
    if (m_pHost)
        m_pHost->SetThresholdMode(mode != 0);
    if (mode == 1)
        SetStatus(QStringLiteral("Learn Threshold Object - Push again to leave"));
    else if (mode == 2)
        SetStatus(QStringLiteral("Learn Threshold Background - Push again to leave"));
    else
        SetStatus(QStringLiteral("Ready"));
    RefreshPreview();
}

void CThresDlg::RefreshPreview()
{
    {
        const std::lock_guard lock(m_thresMutex);
        m_WorkerThres = m_Thres;
    }
    // In a learn mode the status line keeps its hint on how to leave; otherwise this call
    // overwrites it, so a caller with a message of its own must set it afterwards.
    if (m_nLearnMode == 0)
        SetStatus(m_bPreview ? QStringLiteral("Preview on - Push Preview again to leave") : QStringLiteral("Ready"));
    if (m_pHost) {
        if (m_bPreview) {
            m_pHost->CreateWorkImage();
            m_pHost->ThresholdPreview(m_Thres);
        } else {
            // The worker is stopped before the work image goes, so that no new masks are made for
            // a preview that has ended.
            StopPreviewWorker();
            m_pHost->DeleteWorkImage();
        }
    }
    EnableControls();
    if (m_pHost)
        m_pHost->InvalidateView();
}

void CThresDlg::OnModeRadio(int mode)
{
    // The mark colour depends on the mode, so the mode is stored first. The palette depends on the
    // green limits alone and needs no rebuild; RefreshPreview hands the worker the new mode.
    m_Thres.m_wMode = WORD(mode);
    m_Thres.SetMarkColorByMode();
    UpdateData(TRUE);
    EnableControls();
    RefreshPreview();
}

void CThresDlg::OnAutomatic()
{
    Device* image = m_pHost ? m_pHost->GetCurrentImage() : nullptr;
    if (!image)
        return;
    // AutoThreshold is given only the image and the region, so the offset must already be in
    // m_Thres. The region stays in a local variable because the call works on the pointer taken
    // from it.
    m_Thres.m_nAutoOffset = m_nOffset;
    const CImageAOI region = m_pHost->GetThresholdRegion();
    m_Thres.AutoThreshold(image, region.Get());
    ShowValues();
    UpdatePalette();
    if (m_bPreview)
        RefreshPreview();
    EnableControls();
    // Middle and Dark/Bright have no limit the histogram could give: the
    // band stays as set, and the operator reads why nothing moved.
    if (!m_Thres.HasAutomaticLimit())
        SetStatus(QLatin1String(kNoAutomaticLimitText));
}

void CThresDlg::OnDefault()
{
    // Learning ends here, in the host's mouse mode too, so later drags no longer move the fresh
    // limits. Mode, offset and mark colour stay as they are.
    m_nLearnMode = 0;
    if (m_pHost)
        m_pHost->SetThresholdMode(FALSE);
    m_Thres.m_crLower = 0x505050;
    m_Thres.m_crUpper = 0xF0F0F0;
    ShowValues();
    UpdatePalette();
    RefreshPreview();
}

void CThresDlg::OnPreview()
{
    m_nLearnMode = 0;
    if (m_pHost)
        m_pHost->SetThresholdMode(FALSE);
    m_bPreview = !m_bPreview;
    // The worker's loop tests this atomic copy, as m_bPreview is a plain variable of the
    // user-interface thread. Switching off also reaches StopPreviewWorker through RefreshPreview.
    m_bPreviewOn = m_bPreview != FALSE;
    RefreshPreview();
}

void CThresDlg::OnPseudoLive()
{
    if (!m_pHost || !m_pHost->HasLiveLink())
        return;
    // The button is a toggle, and starting needs the preview to be on, because the worker's loop
    // ends as soon as m_bPreviewOn is false.
    if (m_bPreviewRunning)
        StopPreviewWorker();
    else if (m_bPreview)
        StartPreviewWorker();
}

void CThresDlg::StartPreviewWorker()
{
    // The host is used without a test: OnPseudoLive, the only caller, has checked it and its live
    // link. The snapshot sound stays off until StopPreviewWorker turns it on again.
    m_pHost->Snapshot(1);
    m_pHost->SetSnapshotSound(false);
    if (m_bPreviewRunning)
        return;
    UpdatePalette(); // hands the worker the current limits
    m_bPreviewRunning = true;
    // The event may still be set from an earlier run; reset before the thread starts, it cannot
    // end the next wait too early.
    m_pWorkerEnded->Reset();
    IThresholdHost* host = m_pHost;
    m_pPreviewThread = QThread::create([this, host] {
        while (m_bPreviewRunning && m_bPreviewOn) {
            CSegThres thres;
            {
                // The lock covers only the copy, not the slow snapshot, so the operator's next
                // change does not wait for a frame. Each pass takes a new copy, so changed limits
                // show from the following frame on.
                const std::lock_guard lock(m_thresMutex);
                thres = m_WorkerThres;
            }
            QImage mask;
            if (host->SnapshotPreview(thres, mask))
                emit previewReady(mask);
            else
                QThread::msleep(5);
        }
        // The last act of the thread; it wakes StopPreviewWorker, also when the loop ended because
        // the preview went off.
        m_pWorkerEnded->Set();
    });
    m_pPreviewThread->start(QThread::LowestPriority);
}

void CThresDlg::StopPreviewWorker()
{
    if (!m_pPreviewThread)
        return;
    // The loop reads this flag between frames, so a snapshot already under way is finished first.
    m_bPreviewRunning = false;
    // Events keep being dispatched while the worker finishes its frame.
    WaitForObjectWithMessages(m_pWorkerEnded.get(), INFINITE);
    // The event is set just before the thread function returns, so the thread may still be
    // running; a QThread must have finished before it is deleted.
    m_pPreviewThread->wait();
    delete m_pPreviewThread;
    m_pPreviewThread = nullptr;
    if (m_pHost)
        m_pHost->SetSnapshotSound(true);
}

void CThresDlg::OnExpert()
{
    CThresExtDlg dlg(this);
    // The expert dialog works on copies, and Cancel leaves everything here untouched. After OK the
    // radio and offset members are taken from the new threshold before UpdateData shows them.
    dlg.m_Thres = m_Thres;
    dlg.m_strParamDir = m_strParamDir;
    dlg.m_bAutoThreshold = m_bAutoThreshold;
    if (dlg.DoModal() != IDOK)
        return;
    m_Thres = dlg.m_Thres;
    m_bAutoThreshold = dlg.m_bAutoThreshold;
    m_nModeRadio = m_Thres.m_wMode;
    m_nOffset = m_Thres.m_nAutoOffset;
    UpdateData(FALSE);
    ShowValues();
    UpdatePalette();
    EnableControls();
}

void CThresDlg::OnOffsetChanged()
{
    auto* edit = FindControlAs<QLineEdit>(this, IDC_OFFSET);
    const QString text = edit ? edit->text() : QString();
    // Typing -12 passes through "-", which is no number yet; it and an empty field are skipped,
    // and the previous offset stays until digits follow.
    if (text.isEmpty() || text == QLatin1String("-"))
        return;
    UpdateData(TRUE);
}

void CThresDlg::LearnPixel(COLORREF colour)
{
    if (m_nLearnMode == 0)
        return;
    const bool object = m_nLearnMode == 1;
    COLORREF& L = m_Thres.m_crLower;
    COLORREF& U = m_Thres.m_crUpper;
    const COLORREF c = colour & 0xFFFFFF;
    // Dark and Bright move their single limit: in Dark with a lower limit of 80, an object pixel
    // of 100 raises it to 100 and a background pixel of 60 lowers it to 60. Middle widens the band
    // to take in object pixels and pulls the nearer limit in for background; Dark/Bright does the
    // reverse, since its objects lie outside the band.
    switch (m_Thres.m_wMode) {
    case 0: L = object ? Max3(L, c) : Min3(L, c); break;
    case 1: U = object ? Min3(U, c) : Max3(U, c); break;
    case 2:
        if (object) {
            L = Min3(L, c);
            U = Max3(U, c);
        } else {
            MoveNearerLimit(c, L, U);
        }
        break;
    default:
        if (object) {
            MoveNearerLimit(c, L, U);
        } else {
            L = Min3(L, c);
            U = Max3(U, c);
        }
        break;
    }
    ShowValues();
    UpdatePalette();
    if (m_bPreview)
        RefreshPreview();
}

void CThresDlg::OnOK()
{
    // The owner takes m_Thres and not m_nOffset, so an offset that was typed but not yet used by
    // Automatic is stored here.
    m_Thres.m_nAutoOffset = m_nOffset;
    CloseWindow(1);
}

void CThresDlg::OnCancel()
{
    CloseWindow(2);
}

void CThresDlg::CloseWindow(int result)
{
    if (m_bClosed)
        return;
    // Set before the worker is stopped, since that wait dispatches events: a second OK or Cancel
    // arriving meanwhile returns at once, and the owner gets one message with the first result.
    m_bClosed = true;
    m_nResult = result;
    StopPreviewWorker();
    hide();
    if (m_pHost && m_pHost->GetOwnerView())
        PostMessage(m_pHost->GetOwnerView(), WM_TOOL_CLOSED, WPARAM(m_nResult), LPARAM(IDD));
}
