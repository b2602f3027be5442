/*
 * Carries what the tracking forms have in common: the tracking document and its view, controls
 * that scale with the form, a frame fitted to the main window, and live video. A derived class
 * registers its controls in the constructor; at the initial update it calls the base, lays out the
 * controls and places its views. Layouts start from the designed rectangles kept at registration.
 * OnDestroy takes views and documents apart once, whether it is reached through the closing frame
 * or the destructor.
 */
#include "tracking/forms/TrackingFormBase.h"

#include "capture/FGBoard.h"
#include "image/windows/DIBDocEx.h"
#include "image/windows/DIBVwEx.h"
#include "image/windows/FocusDlg.h"
#include "image/windows/IntegrationDlg.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/kit/GradientStatic.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/strings/StringTable.h"
#include "platform/util/GeometryUtils.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/windows/OrvanView.h"
#include "tracking/windows/RunServices.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

IMPLEMENT_DYNAMIC(CTrackingFormBase, CBVFormView)

namespace {

constexpr COLORREF kTitleStart = RGB(255, 0, 0);
constexpr COLORREF kTitleEnd = RGB(0, 0, 0);
constexpr COLORREF kTitleText = RGB(255, 255, 255);
// Views sit this far inside their frames; the live view 1 pixel inside the
// top-left corner and 5 pixels smaller.
constexpr int kViewInset = 2;
constexpr int kVideoInset = 1;
constexpr int kVideoShrink = 5;
constexpr int kRunPollMs = 50;

// The form's picture: the program's name on a small gradient plate.
QPixmap LogoPicture()
{
    // A new pixmap has undefined contents, so the gradient must fill all of it before the text is
    // drawn.
    QPixmap logo(96, 40);
    QPainter painter(&logo);
    QLinearGradient gradient(0, 0, 0, logo.height());
    gradient.setColorAt(0.0, QColor(40, 40, 40));
    gradient.setColorAt(1.0, QColor(0, 0, 0));
    painter.fillRect(logo.rect(), gradient);
    painter.setPen(QColor(255, 0, 0));
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(18);
    painter.setFont(font);
    painter.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("Torvex"));
    return logo;
}

// Closes the tracking document once no run of it is on the stack; a run
// still running is asked to stop first.
void CloseTrackingDocumentAfterRun(COrvanDoc* doc)
{
    if (doc->IsRunOnStack()) {
        doc->m_bRun = FALSE;
        // The timer captures only the document, so the wait can go on after the form has been
        // deleted.
        QTimer::singleShot(kRunPollMs, [doc] { CloseTrackingDocumentAfterRun(doc); });
        return;
    }
    doc->OnCloseDocument();
}

} // namespace

CTrackingFormBase::CTrackingFormBase(UINT templateId) : CBVFormView(templateId), m_DesignSize(kDesignSize)
{
    resize(m_DesignSize);
    m_pTrackDoc = new COrvanDoc;
    m_pTrackDoc->OnNewDocument();
    m_pTrackDoc->m_bFormMode = TRUE;
    m_pTrackView = new COrvanView;
    m_pTrackView->setParent(this);
    m_pTrackView->hide();
    m_pTrackView->m_bSkipPlacement = TRUE;
    BindCommonCommands();
}

CTrackingFormBase::~CTrackingFormBase()
{
    // This runs the base version whatever a derived class overrides, so a derived class with its
    // own cleanup must call its override earlier. After an earlier call it does nothing.
    OnDestroy();
}

void CTrackingFormBase::BindCommonCommands()
{
    OnCommand(ID_INIT_VIDEO, [this] { OnInitVideo(); });
}

CView* CTrackingFormBase::GetTrackingView()
{
    return m_pTrackView;
}

CView* CTrackingFormBase::GetImageView()
{
    return CBVFormView::GetImageView();
}

void CTrackingFormBase::SetCountText(const QString& text)
{
    if (m_pCount)
        m_pCount->setText(text);
}

void CTrackingFormBase::RegisterControl(QWidget* control, UINT id, const QRect& designed, bool keepSize)
{
    control->setParent(this);
    control->setGeometry(designed);
    SetControlId(control, id);
    control->show();
    // The designed rectangle is kept unchanged and mapped anew at each layout, so rounding does
    // not add up over many resizes.
    m_Designed.push_back({control, id, designed, keepSize});
}

void CTrackingFormBase::AddCommonControls(const QRect& trackFrame, const QRect& tableFrame, const QRect& count)
{
    for (auto [id, rect] : {std::pair{IDC_TABLE_FRAME, tableFrame}, std::pair{IDC_TRACK_FRAME, trackFrame},
                            std::pair{IDC_VIDEO_FRAME, kVideoFrameRect}}) {
        auto* frame = AddControl(new QFrame, id, rect);
        frame->setFrameShape(QFrame::Box);
        frame->setFrameShadow(QFrame::Sunken);
    }
    m_pTitle = AddControl(new CGradientStatic, IDC_TITLE, kTitleRect);
    m_pLogo = AddControl(new QLabel, IDC_LOGO, kLogoRect);
    m_pLogo->setPixmap(LogoPicture());
    m_pLogo->setScaledContents(true);
    m_pCount = AddControl(new QLineEdit, IDC_COUNT, count, true);
    m_pCount->setReadOnly(true);
}

QRect CTrackingFormBase::GetDesignedRect(UINT id) const
{
    // The first entry with the id counts; an unknown id gives an empty rectangle.
    for (const sDesigned& d : m_Designed) {
        if (d.id == id)
            return d.rect;
    }
    return {};
}

QRect CTrackingFormBase::MapDesigned(const QRect& designed) const
{
    // The designed rectangle as it lies on the screen over a form of the
    // designed size, mapped onto the form as it is now.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    CRect rect = CRect::FromQRect(designed.translated(origin));
    const CRect reference = CRect::FromQRect(QRect(origin, m_DesignSize));
    MapRectToWindow(rect, this, reference);
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

void CTrackingFormBase::LayOutControls()
{
    for (const sDesigned& d : m_Designed) {
        if (!d.control)
            continue;
        const QRect mapped = MapDesigned(d.rect);
        // A control registered with keepSize, such as the count field, moves with the form but
        // keeps its designed width and height.
        d.control->setGeometry(d.keepSize ? QRect(mapped.topLeft(), d.rect.size()) : mapped);
    }
    for (const auto& [view, frameId] : m_FramedViews) {
        // The inset applies on all four sides: a frame of 372 by 260 pixels holds a view of 368 by
        // 256.
        if (view)
            view->setGeometry(MapDesigned(GetDesignedRect(frameId)).adjusted(kViewInset, kViewInset, -kViewInset,
                                                                             -kViewInset));
    }
    if (m_pImageView) {
        const QRect frame = MapDesigned(GetDesignedRect(IDC_VIDEO_FRAME));
        m_pImageView->setGeometry(frame.left() + kVideoInset, frame.top() + kVideoInset,
                                  frame.width() - kVideoShrink, frame.height() - kVideoShrink);
    }
    // The font exists only after StyleTitle, so earlier layouts skip this. A title 40 pixels high
    // gets 12 points; the lower limit of 1 keeps the size valid for Qt on a very flat title.
    if (m_pTitle && m_pTitle->m_font) {
        QFont font = *m_pTitle->m_font;
        font.setPointSizeF(std::max(1.0, 0.3 * m_pTitle->height()));
        m_pTitle->m_font = font;
    }
}

void CTrackingFormBase::PlaceTrackingView(CView* view, UINT frameId, const QString& name)
{
    view->setParent(this);
    SetControlId(view, frameId);
    view->setObjectName(name);
    // From this entry LayOutControls finds the view's frame and OnDestroy finds the view to
    // delete.
    m_FramedViews.emplace_back(view, frameId);
    view->setGeometry(MapDesigned(GetDesignedRect(frameId)).adjusted(kViewInset, kViewInset, -kViewInset,
                                                                     -kViewInset));
    // The view gets its document before its initial update, which can then already read from it.
    m_pTrackDoc->AddView(view);
    view->OnInitialUpdate();
    view->show();
    // The view lies over a frame control of the same form; raising it keeps the frame from
    // covering it.
    view->raise();
}

void CTrackingFormBase::StyleTitle(const QString& caption)
{
    m_pTitle->setText(caption);
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setFamily(font.defaultFamily());
    font.setPointSizeF(std::max(1.0, 0.3 * m_pTitle->height()));
    m_pTitle->m_font = font;
    m_pTitle->m_clrStart = kTitleStart;
    m_pTitle->m_clrEnd = kTitleEnd;
    m_pTitle->m_clrText = kTitleText;
    m_pTitle->UpdateText();
}

void CTrackingFormBase::FitFrame()
{
    CMDIChildWnd* frame = GetParentFrame();
    if (!frame)
        return;
    const Qt::WindowFlags flags =
        frame->windowFlags() & ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // Qt hides a window when its flags are set. They are therefore changed only when they differ,
    // and a window that was visible is shown again.
    if (flags != frame->windowFlags()) {
        const bool visible = frame->isVisible();
        frame->setWindowFlags(flags);
        if (visible)
            frame->show();
    }
    QWidget* main = AfxGetMainWnd();
    if (!main)
        return;
    const QSize size(main->width() - kMainWidthLess, main->height() - kMainHeightLess);
    // A very small main window would give a zero or negative size; the frame then keeps the size
    // it has.
    if (size.width() <= 0 || size.height() <= 0)
        return;
    // A fixed size: the frame has no sizing border.
    frame->setFixedSize(size);
}

void CTrackingFormBase::OnSize(UINT type, int, int)
{
    // The event filter passes type 3 when the main window has been resized. Other types leave the
    // frame alone and only lay out the controls.
    if (type == 3)
        FitFrame();
    LayOutControls();
}

void CTrackingFormBase::resizeEvent(QResizeEvent* event)
{
    CBVFormView::resizeEvent(event);
    // Resizes before the initial update, such as the one in the constructor, are skipped because
    // the form is not set up yet.
    if (m_bInitialised)
        LayOutControls();
}

void CTrackingFormBase::OnInitialUpdate()
{
    // Set before the base call, so a resize during that call already lays out the controls.
    m_bInitialised = true;
    CBVFormView::OnInitialUpdate();
    if (CMDIChildWnd* frame = GetParentFrame())
        frame->installEventFilter(this);
    // The window is remembered so that a repeated update does not install the filter again and
    // OnDestroy can remove it.
    if (QWidget* main = AfxGetMainWnd(); main && main != m_pWatchedMain) {
        m_pWatchedMain = main;
        main->installEventFilter(this);
    }
    FitFrame();
}

bool CTrackingFormBase::eventFilter(QObject* watched, QEvent* event)
{
    auto* frame = qobject_cast<CMDIChildWnd*>(watched);
    // A hidden frame alone is no reason to take the form down, since FitFrame also hides it for a
    // moment when it changes the flags. Only a frame that is being destroyed counts.
    if (frame && event->type() == QEvent::Hide && frame->IsBeingDestroyed())
        OnDestroy();
    else if (watched == m_pWatchedMain && event->type() == QEvent::Resize && !m_bDestroyed)
        OnSize(3, width(), height());
    // The event is passed on in each case, so the watched windows still handle it themselves.
    return CBVFormView::eventFilter(watched, event);
}

BOOL CTrackingFormBase::CreateImageView(BOOL initGrabber)
{
    if (!m_pImageDoc)
        return FALSE;
    auto* view = new CDIBVwEx(this);
    m_pImageView = view;
    view->m_bEmbedded = TRUE;
    m_pImageDoc->m_pLiveView = view;
    SetControlId(view, IDC_VIDEO_FRAME);
    view->setObjectName(QStringLiteral("Video"));
    const QRect frame = MapDesigned(GetDesignedRect(IDC_VIDEO_FRAME));
    view->setGeometry(frame.left() + kVideoInset, frame.top() + kVideoInset, frame.width() - kVideoShrink,
                      frame.height() - kVideoShrink);
    view->show();
    view->raise();
    m_pImageDoc->AddView(view);
    // On failure the view is already attached to the image document; OnInitVideo answers FALSE by
    // closing that document.
    if (initGrabber && !view->InitGrabber())
        return FALSE;
    view->OnInitialUpdate();
    return TRUE;
}

void CTrackingFormBase::OnInitVideo()
{
    CDIBDocEx* doc = EnsureImageDocument();
    if (!doc->InitVideoImage()) {
        CloseImageDocument();
        return;
    }
    // A repeated command keeps the existing view and only refreshes it.
    if (m_pImageView) {
        doc->UpdateViews();
        return;
    }
    if (!CreateImageView(TRUE))
        CloseImageDocument();
}

bool CTrackingFormBase::PrepareStart()
{
    FGBoard* grabber = COrvanDoc::RunServices().GetGrabber();
    if (!grabber || !grabber->IsInit()) {
        AfxMessageBox(LoadStringResource(IDS_VIDEO_NOT_INITIALIZED), MB_OK);
        return false;
    }
    const CDocument* formDoc = GetDocument();
    const QString path = formDoc ? formDoc->GetPathName() : QString();
    // The form document's path decides. When it is empty the tracking document's path is cleared
    // too, so a run does not write to a file chosen earlier.
    if (path.isEmpty())
        m_pTrackDoc->ClearPathName();
    else
        m_pTrackDoc->SetPathName(path, FALSE);
    return true;
}

bool CTrackingFormBase::IsRunBusy() const
{
    // The busy count is tested apart from the document, so it still holds after OnDestroy has set
    // m_pTrackDoc to null.
    return m_nBusy > 0 || (m_pTrackDoc && (m_pTrackDoc->m_bRun || m_pTrackDoc->IsRunOnStack()));
}

void CTrackingFormBase::OnDestroy()
{
    if (m_bDestroyed)
        return;
    // Set before the work starts, because hiding views and closing documents can raise events that
    // lead back here.
    m_bDestroyed = true;
    if (m_pWatchedMain)
        m_pWatchedMain->removeEventFilter(this);
    // The save question comes first, while the views and the document are still connected.
    if (m_pTrackView && m_pTrackDoc)
        m_pTrackDoc->SaveModified();
    CloseImageDocument();
    for (auto& [view, frameId] : m_FramedViews) {
        if (!view)
            continue;
        // The view is detached at once, since deleteLater deletes it only from the event loop and
        // the document must not update it until then.
        if (CDocument* doc = view->GetDocument())
            doc->RemoveView(view);
        view->hide();
        view->deleteLater();
    }
    m_FramedViews.clear();
    // This covers a track view that was never placed. A placed one gets a second deleteLater,
    // which Qt permits.
    if (m_pTrackView) {
        if (CDocument* doc = m_pTrackView->GetDocument())
            doc->RemoveView(m_pTrackView);
        m_pTrackView->deleteLater();
        m_pTrackView = nullptr;
    }
    if (COrvanDoc* doc = m_pTrackDoc) {
        // The member is cleared before closing, so the form no longer reaches a document that may
        // live on until its run returns.
        m_pTrackDoc = nullptr;
        CloseTrackingDocumentAfterRun(doc);
    }
}
