/*
 * Compares the light of the current picture with a stored reference and charts the colour levels
 * of the selected region. CreateIlluminationWizard builds the wizard over the view's document and
 * fills both pages before showing them; the first page's snapshot comes before the second page's
 * analysis. While live video is on, a worker thread measures frames from the image source and
 * queues the results to the first page. StopPreview must end that worker before the page goes, so
 * validatePage, done, hideEvent and the destructors call it. A mouse release in the view redraws
 * the chart if the region's rectangle has changed.
 */
#include "samples/dialogs/SettingWizard.h"

#include "samples/database/SampleApp.h"

#include "capture/FGBoard.h"
#include "controls/host/DZRChart.h"
#include "data/engine/DataFilter.h"
#include "image/engine/AOI2.h"
#include "image/engine/AOIDoc.h"
#include "image/windows/DIBDoc.h"
#include "image/windows/DIBVwEx.h"
#include "image/windows/FocusDlg.h"
#include "image/windows/IntegrationDlg.h"
#include "image/windows/ToolWindow.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/kit/DialogUnits.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/util/WaitUtils.h"
#include "platform/variant/SafeArray.h"

#include <QEvent>
#include <QHideEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <QToolButton>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

// A pass of the preview at most as often as frames come.
constexpr auto kPreviewPause = std::chrono::milliseconds(40);
// What the indicator tolerates, in per cent of the full scale.
constexpr double kBrightnessTolerance = 5.0;

QLineEdit* AddReadOnlyEdit(QWidget* parent, UINT id, const QRect& rect)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    edit->setReadOnly(true);
    edit->setGeometry(rect);
    return edit;
}

// The lookup starts at the page, not at the wizard, because the pages share an id: 2299 is
// IDC_REFERENCE_CONTRAST on the first and IDC_RED_MIN on the second. A control that isn't found is
// skipped silently.
void SetEditText(QWidget* page, UINT id, const QString& text)
{
    if (auto* edit = FindControlAs<QLineEdit>(page, id))
        edit->setText(text);
}

// Tells the owner view that the wizard closed.
void NotifyOwnerClosed(QWidget* owner)
{
    // Posted rather than sent, so the call returns before the view handles the message; the view
    // destroys the wizard on it, which must not happen inside the wizard's own done().
    if (owner)
        PostMessage(owner, WM_TOOLWINDOW_CLOSED, 0, CSettingWizard2::IDD);
}

} // namespace

// Runs on the page's thread and, from PreviewLoop, on the worker, so it works only on its argument
// and on locals. Keep page members out of it.
IlluminationStats MeasureIllumination(CDIB& image)
{
    IlluminationStats stats;
    if (image.GetWidth() == 0 || image.GetHeight() == 0)
        return stats;
    const CAOI2 whole(CRect(0, 0, int(image.GetWidth()), int(image.GetHeight())));
    whole.GetColorStatistics(&image, &stats.mean, &stats.deviation);
    whole.GetCooccurrenceFeatures(&image, 0, &stats.energy, &stats.contrast, &stats.entropy, &stats.homogeneity, 1);
    return stats;
}

// ---- the grabber as the source ----

CGrabberIlluminationSource::CGrabberIlluminationSource(CDIBDoc* doc)
    : m_pDoc(doc), m_pGrabber(doc ? doc->Grabber() : nullptr)
{
}

void CGrabberIlluminationSource::Snapshot()
{
    if (m_pDoc)
        m_pDoc->Snapshot(1);
}

void CGrabberIlluminationSource::BeginPreview()
{
    if (m_pDoc && m_pGrabber)
        m_pDoc->ContinuousGrab();
}

void CGrabberIlluminationSource::EndPreview()
{
    if (m_pDoc && m_pGrabber)
        m_pDoc->FreezeVideo();
}

bool CGrabberIlluminationSource::CopyFrame(CDIB& frame)
{
    // Without a grabber or without the lock nothing is held, so this return needs no UnlockImage.
    if (!m_pGrabber || !m_pGrabber->LockImage(1000))
        return false;
    const CRect all(0, 0, int(m_pGrabber->GetWidth()), int(m_pGrabber->GetHeight()));
    // The result is kept in a variable so that the unlock below runs whether the copy worked or
    // not. An empty rectangle counts as no frame and skips CopyDIB.
    const bool copied = !all.IsRectEmpty() && m_pGrabber->CopyDIB(all, &frame);
    m_pGrabber->UnlockImage();
    return copied;
}

// ---- first page ----

CSettingWizard1::CSettingWizard1(QWidget* parent) : QWizardPage(parent)
{
    setTitle(QStringLiteral("Setup Microscope Illumination"));
    setMinimumSize(kit::DluSize(260, 183));
    auto* current = new QGroupBox(QStringLiteral("Current"), this);
    current->setGeometry(kit::DluRect(7, 7, 120, 48));
    auto* reference = new QGroupBox(QStringLiteral("Reference"), this);
    reference->setGeometry(kit::DluRect(133, 7, 120, 48));
    for (int x : {14, 140}) {
        auto* brightness = new QLabel(QStringLiteral("Brightness (0-255):"), this);
        brightness->setGeometry(kit::DluRect(x, 20, 70, 8));
        auto* contrast = new QLabel(QStringLiteral("Contrast:"), this);
        contrast->setGeometry(kit::DluRect(x, 36, 70, 8));
    }
    AddReadOnlyEdit(this, IDC_CURRENT_BRIGHTNESS, kit::DluRect(85, 18, 36, 12));
    AddReadOnlyEdit(this, IDC_CURRENT_CONTRAST, kit::DluRect(85, 34, 36, 12));
    AddReadOnlyEdit(this, IDC_REFERENCE_BRIGHTNESS, kit::DluRect(211, 18, 36, 12));
    AddReadOnlyEdit(this, IDC_REFERENCE_CONTRAST, kit::DluRect(211, 34, 36, 12));

    m_pLiveButton = new QPushButton(QStringLiteral("Start Live Video"), this);
    SetControlId(m_pLiveButton, IDC_LIVE_VIDEO);
    m_pLiveButton->setGeometry(kit::DluRect(7, 62, 100, 14));
    // In a dialog a push button is auto-default, so it would take over the Enter key from the
    // wizard's own buttons while focused.
    m_pLiveButton->setAutoDefault(false);
    connect(m_pLiveButton, &QPushButton::clicked, this, [this] { OnToggleLiveVideo(); });
    auto* save = new QPushButton(QStringLiteral("Save Reference Image"), this);
    SetControlId(save, IDC_SAVE_REFERENCE);
    save->setGeometry(kit::DluRect(7, 80, 100, 14));
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, [this] { OnSaveReferenceImage(); });

    m_pIndicator = new QToolButton(this);
    SetControlId(m_pIndicator, IDC_INDICATOR);
    // One icon carries both lights: the enabled button shows GO, the disabled one STOP.
    // UpdateDisplay therefore switches the picture with setEnabled alone.
    QIcon lights;
    const QPixmap go(QStringLiteral(":/setup/GO.png"));
    lights.addPixmap(go, QIcon::Normal);
    lights.addPixmap(QPixmap(QStringLiteral(":/setup/STOP.png")), QIcon::Disabled);
    m_pIndicator->setIcon(lights);
    m_pIndicator->setIconSize(go.size());
    m_pIndicator->setGeometry(kit::DluRect(30, 110, 40, 40));

    auto* frameLabel = new QLabel(QStringLiteral("Reference Image:"), this);
    frameLabel->setGeometry(kit::DluRect(133, 62, 120, 8));
    // Only marks the place of the reference picture; paintEvent draws the picture into this
    // frame's rectangle.
    auto* frame = new QFrame(this);
    SetControlId(frame, IDC_REFERENCE_FRAME);
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(kit::DluRect(133, 72, 120, 90));
}

// The worker uses this page's members, so it has to end before they are destroyed. If the preview
// has already stopped, the call returns at once.
CSettingWizard1::~CSettingWizard1() { StopPreview(); }

// A source set from outside wins; otherwise a grabber source is made on first use, since m_pDoc is
// assigned only after the page's constructor. StartPreview calls this before the thread starts, so
// the worker finds the source ready and never creates it in a race with the page.
IIlluminationSource* CSettingWizard1::Source()
{
    if (m_pSource)
        return m_pSource;
    if (!m_pOwnSource)
        m_pOwnSource = std::make_unique<CGrabberIlluminationSource>(m_pDoc);
    return m_pOwnSource.get();
}

bool CSettingWizard1::OnInitDialog()
{
    if (!m_pDoc)
        return false;
    Source()->Snapshot();
    if (CDIB* image = m_pDoc->GetCurrentImage())
        m_Current = MeasureIllumination(*image);
    // When the file cannot be loaded, m_Reference keeps its default statistics and the indicator
    // is judged against those.
    if (m_ReferenceImage.JPEG2DIB(m_strReferencePath))
        m_Reference = MeasureIllumination(m_ReferenceImage);
    UpdateDisplay();
    return true;
}

double CSettingWizard1::GetBrightnessDifference() const
{
    return std::fabs(m_Current.mean.GetLuminance() - m_Reference.mean.GetLuminance()) / 255.0 * 100.0;
}

void CSettingWizard1::UpdateDisplay()
{
    SetEditText(this, IDC_CURRENT_BRIGHTNESS, QString::asprintf("%.2lf", m_Current.mean.GetLuminance()));
    SetEditText(this, IDC_CURRENT_CONTRAST, QString::asprintf("%.2lf", m_Current.contrast));
    SetEditText(this, IDC_REFERENCE_BRIGHTNESS, QString::asprintf("%.2lf", m_Reference.mean.GetLuminance()));
    SetEditText(this, IDC_REFERENCE_CONTRAST, QString::asprintf("%.2lf", m_Reference.contrast));
    // The limit itself still counts as GO. A luminance of 120 against 108 differs by 12 / 255 x
    // 100 = 4.7 and shows GO; 121 against 108 gives 5.1 and shows STOP.
    const bool go = GetBrightnessDifference() <= kBrightnessTolerance;
    m_pIndicator->setEnabled(go);
    m_pIndicator->setToolTip(go ? QStringLiteral("GO") : QStringLiteral("STOP"));
}

void CSettingWizard1::OnToggleLiveVideo()
{
    // The button names what the next click does: "Live Video Off" while the preview runs, "Live
    // Video On" after it was stopped.
    if (IsPreviewRunning()) {
        m_pLiveButton->setText(QStringLiteral("Live Video On"));
        StopPreview();
    } else {
        m_pLiveButton->setText(QStringLiteral("Live Video Off"));
        StartPreview();
    }
}

void CSettingWizard1::StartPreview()
{
    if (IsPreviewRunning())
        return;
    Source()->BeginPreview();
    // The event and the flag must be in place before the thread starts: the worker sets the event
    // at its end, and with the flag still false its loop would end without measuring a frame.
    m_pPreviewEnded = std::make_unique<CWaitEvent>();
    m_bPreviewRunning = true;
    m_pPreviewThread.reset(QThread::create([this] { PreviewLoop(); }));
    m_pPreviewThread->start(QThread::LowestPriority);
}

// Body of the worker thread. It reads the flag once per pass, so after StopPreview clears it the
// loop still finishes the pass in hand, pause included.
void CSettingWizard1::PreviewLoop()
{
    IIlluminationSource* source = Source();
    CDIB frame;
    while (m_bPreviewRunning.load()) {
        const bool copied = source->CopyFrame(frame);
        // A failed copy is reported too, with copied false and default statistics that
        // OnPreviewMeasured ignores.
        const IlluminationStats stats = copied ? MeasureIllumination(frame) : IlluminationStats();
        // Queued: runs on the page's thread, and never after the page is gone.
        QMetaObject::invokeMethod(
            this, [this, copied, stats] { OnPreviewMeasured(copied, stats); }, Qt::QueuedConnection);
        // The pause comes on top of the copying and measuring, so there are at most 1000 / 40 = 25
        // passes a second, fewer with large frames.
        std::this_thread::sleep_for(kPreviewPause);
    }
    // The worker's last use of the page: once this is set, StopPreview stops waiting for messages
    // and joins the thread.
    m_pPreviewEnded->Set();
}

// Runs on the page's thread through the queued call, so m_Current needs no lock. When no frame
// could be copied, the last good numbers stay on display.
void CSettingWizard1::OnPreviewMeasured(bool measured, const IlluminationStats& stats)
{
    if (measured)
        m_Current = stats;
    UpdateDisplay();
}

void CSettingWizard1::StopPreview()
{
    // The thread pointer, not the flag, tells whether there is something to end. Once it has been
    // reset, further calls do nothing, which lets several closing paths call this one after the
    // other.
    if (!m_pPreviewThread)
        return;
    // Cleared before the wait, since the worker sets the event only after it has seen the flag
    // false.
    m_bPreviewRunning = false;
    // The dispatched events include the worker's last results.
    WaitForObjectWithMessages(m_pPreviewEnded.get(), INFINITE);
    // The event is set shortly before the thread function returns, and a QThread must not be
    // deleted while it still runs. Hence the join first, then the thread object, then the event it
    // used.
    m_pPreviewThread->wait();
    m_pPreviewThread.reset();
    m_pPreviewEnded.reset();
    // Live video stops last, when no CopyFrame of the worker can still be under way.
    Source()->EndPreview();
}

// QWizard calls this on Next and Finish. The preview ends before the page is left, and true lets
// the wizard go on in every case.
bool CSettingWizard1::validatePage()
{
    StopPreview();
    return true;
}

void CSettingWizard1::OnSaveReferenceImage()
{
    // Asks only if a reference picture is loaded; Cancel is the default button, so a hasty Enter
    // keeps the old one.
    if (!m_ReferenceImage.IsEmpty()
        && ShowMessageBox(QStringLiteral("Reference Image already exits - Overwrite?"), QString(),
                          MB_OKCANCEL | MB_DEFBUTTON2, this)
               != IDOK)
        return;
    if (!m_pDoc)
        return;
    CDIB* image = m_pDoc->GetCurrentImage();
    if (!image)
        return;
    m_pDoc->OnSaveDocument(m_strReferencePath);
    // The reference is copied from memory, not read back from the saved file, so these numbers
    // describe the picture as it stands. The next wizard measures the file instead.
    m_ReferenceImage = *image;
    m_Reference = MeasureIllumination(m_ReferenceImage);
    UpdateDisplay();
    // UpdateDisplay changes only the edits and the indicator; the new reference picture appears
    // through this repaint.
    update();
}

void CSettingWizard1::paintEvent(QPaintEvent* event)
{
    QWizardPage::paintEvent(event);
    if (m_ReferenceImage.IsEmpty())
        return;
    QPainter painter(this);
    // The frame is a child of the page, so its geometry is already in page coordinates. Children
    // are painted after their parent, which puts the frame's border over the picture.
    m_ReferenceImage.StretchDIB(painter, CRect::FromQRect(FindControl(this, IDC_REFERENCE_FRAME)->geometry()));
}

// ---- second page ----

CSettingWizard2::CSettingWizard2(QWidget* parent) : QWizardPage(parent), m_pChart(std::make_unique<_DZRChart>())
{
    setTitle(QStringLiteral("Setup Microscope Illumination"));
    setMinimumSize(kit::DluSize(260, 199));
    m_pChart->Create(QString(), QString(), WS_VISIBLE, CRect::FromQRect(kit::DluRect(7, 7, 246, 130)), this,
                     IDC_CHART);
    // One row for each colour: the ids of its two edits and its top in dialog units, 14 apart. The
    // labels sit 2 units lower to line up with the text in the edits.
    const struct {
        const char* label;
        UINT minId;
        UINT maxId;
        int y;
    } rows[] = {{"Red:", IDC_RED_MIN, IDC_RED_MAX, 154},
                {"Green:", IDC_GREEN_MIN, IDC_GREEN_MAX, 168},
                {"Blue:", IDC_BLUE_MIN, IDC_BLUE_MAX, 182}};
    auto* minimum = new QLabel(QStringLiteral("Minimum"), this);
    minimum->setGeometry(kit::DluRect(50, 142, 40, 8));
    auto* maximum = new QLabel(QStringLiteral("Maximum"), this);
    maximum->setGeometry(kit::DluRect(100, 142, 40, 8));
    for (const auto& r : rows) {
        auto* label = new QLabel(QString::fromLatin1(r.label), this);
        label->setGeometry(kit::DluRect(14, r.y + 2, 34, 8));
        AddReadOnlyEdit(this, r.minId, kit::DluRect(50, r.y, 40, 12));
        AddReadOnlyEdit(this, r.maxId, kit::DluRect(100, r.y, 40, 12));
    }
}

// Defined here because the header only declares _DZRChart, and unique_ptr needs the complete type
// to delete it.
CSettingWizard2::~CSettingWizard2() = default;

bool CSettingWizard2::OnInitDialog()
{
    // Without a chart control only the drawing is skipped; UpdateLevelChart still works out the
    // bands and fills the edits.
    if (m_pChart->GetControl()) {
        m_pChart->SetXTitle(QStringLiteral("Value"));
        m_pChart->SetYTitle(QStringLiteral("Number"));
        m_pChart->SetXType(0);
    }
    UpdateLevelChart();
    return true;
}

void CSettingWizard2::UpdateLevelChart()
{
    if (!m_pDoc)
        return;
    CDIB* image = m_pDoc->GetCurrentImage();
    const CImageAOI histogram = m_pDoc->GetAOIDoc()->GetActiveAOIFor(image);
    CAOI* region = histogram.Get();
    if (!region || !image)
        return;
    // Remembered for RegionMaybeChanged, which redraws only when the rectangle differs from this
    // one.
    m_LastRegion = region->GetRect();
    CDataFilter red(CDataArray::Long), green(CDataArray::Long), blue(CDataArray::Long);
    CDataFilter* series[3] = {&red, &green, &blue};
    // One bin for each level from 0 to 255.
    for (CDataFilter* s : series)
        s->SetSize(256, 0);
    region->GetColorHistograms(image, &red, &green, &blue);
    // Smoothed before both the drawing and the peak search, so a spike at a single level hardly
    // moves the peak, and the bands match the curves shown.
    for (CDataFilter* s : series)
        s->SetFilter(CDataFilter::Mean, 15);

    if (m_pChart->GetControl()) {
        // The colours hold red in the lowest byte, so 0x0000FF is red and 0xFF0000 blue. The order
        // must match series, because the loop below uses the same index for curve and data.
        const struct {
            const char* name;
            long colour;
        } curves[] = {{"Red", 0x0000FF}, {"Green", 0x00FF00}, {"Blue", 0xFF0000}};
        m_pChart->SetBackColor(0xFFFFFF);
        m_pChart->SetForeColor(0);
        m_pChart->AddData(CVariant(QStringLiteral("Reset")), 0);
        for (const auto& c : curves)
            m_pChart->AddCurve(QString::fromLatin1(c.name), c.colour);
        for (short i = 0; i < 3; ++i) {
            CSafeArray values(VT_R4, 256);
            for (int bin = 0; bin < 256; ++bin)
                values.PutElement(LONG(bin), CVariant(float(series[i]->GetY(bin))));
            m_pChart->AddData(CVariant(values), i);
        }
        // The level axis is fixed at 0 to 255, so charts of different regions can be compared;
        // only the number axis follows the data.
        m_pChart->Setxmin(0.0);
        m_pChart->Setxmax(255.0);
        double yMin = 0.0;
        double yMax = 0.0;
        m_pChart->AutoScale(&yMin, &yMax);
        m_pChart->Setymin(yMin);
        m_pChart->Setymax(yMax);
    }

    // Pointers to the page's members, in the order of series, let one loop fill the bands of all
    // three colours.
    int* bands[3][2] = {{&m_nRedMin, &m_nRedMax}, {&m_nGreenMin, &m_nGreenMax}, {&m_nBlueMin, &m_nBlueMax}};
    int peakSum = 0;
    for (int i = 0; i < 3; ++i) {
        double min = 0.0, max = 0.0, minPos = 0.0, maxPos = 0.0;
        // Only maxPos is used: the level at which the smoothed curve is highest. It is the
        // starting point for GetPeakBand.
        series[i]->GetMinMax(&min, &max, &minPos, &maxPos);
        const int peak = int(maxPos);
        peakSum += peak;
        series[i]->GetPeakBand(peak, bands[i][0], bands[i][1]);
    }
    // Whole-number division drops the fraction: peaks at 100, 120 and 130 add up to 350 and give
    // 116.
    m_nMeanPeak = peakSum / 3;
    ShowBands();
}

void CSettingWizard2::ShowBands()
{
    // FALSE selects the direction from the members to the edits; nothing is read back from the
    // read-only fields.
    CDataExchange::Run(this, FALSE, [this](CDataExchange* pDX) {
        DDX_Text(pDX, int(IDC_RED_MIN), m_nRedMin);
        DDX_Text(pDX, int(IDC_RED_MAX), m_nRedMax);
        DDX_Text(pDX, int(IDC_GREEN_MIN), m_nGreenMin);
        DDX_Text(pDX, int(IDC_GREEN_MAX), m_nGreenMax);
        DDX_Text(pDX, int(IDC_BLUE_MIN), m_nBlueMin);
        DDX_Text(pDX, int(IDC_BLUE_MAX), m_nBlueMax);
    });
}

// ---- the wizard ----

CSettingWizard::CSettingWizard(CDIBVwEx* view, IIlluminationSource* source)
    : QWizard(view), m_pView(view), m_pPage1(new CSettingWizard1), m_pPage2(new CSettingWizard2)
{
    setWindowTitle(QStringLiteral("Settings"));
    setWizardStyle(QWizard::ClassicStyle);
    CDIBDoc* doc = view ? view->GetDocument() : nullptr;
    m_pPage1->m_pDoc = doc;
    m_pPage2->m_pDoc = doc;
    m_pPage1->m_pOwner = view;
    m_pPage2->m_pOwner = view;
    m_pPage1->m_pSource = source;
    m_pPage1->m_strReferencePath = GetSampleApp().GetImageFolder() + QStringLiteral("ReferenceImage.jpg");
    // addPage makes the wizard the owner of the pages, so they are never deleted by hand.
    addPage(m_pPage1);
    addPage(m_pPage2);
    if (view)
        view->installEventFilter(this);
}

CSettingWizard::~CSettingWizard()
{
    // The worker ends before the page goes.
    m_pPage1->StopPreview();
}

// Finish and Cancel both end here. The preview stops before the view is told, because StopPreview
// dispatches messages while it waits: with the notice already posted, the view could destroy the
// wizard in the middle of this method.
void CSettingWizard::done(int result)
{
    m_pPage1->StopPreview();
    NotifyOwnerClosed(m_pView);
    QWizard::done(result);
}

void CSettingWizard::hideEvent(QHideEvent* event)
{
    // Closing ends the worker; minimising does not.
    if (!event->spontaneous())
        m_pPage1->StopPreview();
    QWizard::hideEvent(event);
}

bool CSettingWizard::eventFilter(QObject* watched, QEvent* event)
{
    // The view moves or resizes the region when the mouse is released; the
    // chart follows once the view has handled it.
    if (watched == m_pView && event->type() == QEvent::MouseButtonRelease)
        QMetaObject::invokeMethod(this, [this] { RegionMaybeChanged(); }, Qt::QueuedConnection);
    return QWizard::eventFilter(watched, event);
}

// Compares rectangles only, so a click that leaves the region where it was costs no new histogram.
// Without a region the last chart stays.
void CSettingWizard::RegionMaybeChanged()
{
    CDIBDoc* doc = m_pPage2->m_pDoc;
    if (!doc)
        return;
    if (const CImageAOI region = doc->GetAOIDoc()->GetActiveAOIFor(doc->GetCurrentImage());
        region && region.Get()->GetRect() != m_pPage2->m_LastRegion)
        m_pPage2->UpdateLevelChart();
}

QWidget* CreateIlluminationWizard(CDIBVwEx* view)
{
    if (!view || !view->GetDocument())
        return nullptr;
    auto* wizard = new CSettingWizard(view);
    // The pages are filled by hand before the wizard is shown. The order matters: the first page
    // takes the snapshot into the document, and the second charts the document's current image.
    wizard->Page1()->OnInitDialog();
    wizard->Page2()->OnInitDialog();
    wizard->show();
    return wizard;
}
