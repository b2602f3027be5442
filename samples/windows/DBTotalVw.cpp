/*
 * Stacks the patient, results and morphology forms at the left, one visible at a time, beside a
 * pane for live video. The mode commands save the pane's shrink state, set the document's mode and
 * let ShowForm swap the forms. PlaceVideo derives the pane's place from the forms' size, at the
 * end of OnInitialUpdate and after later resizes. OnInitVideo makes the image document and pane on
 * demand. OnDestroy stores the two shrink settings and releases forms and image document; it does
 * its work once, whether the event filter or the destructor calls it first.
 */
#include "samples/windows/DBTotalVw.h"

#include "analysis/windows/ObjDataDoc.h"
#include "image/windows/DIBDocEx.h"
#include "image/windows/DIBVwEx.h"
#include "image/windows/FocusDlg.h"
#include "image/windows/IntegrationDlg.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/WinApp.h"
#include "platform/kit/DialogUnits.h"
#include "samples/database/DBDocADO.h"
#include "samples/database/DBForm.h"
#include "samples/windows/DBMorphology.h"
#include "samples/reports/ReportText.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QMdiArea>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

IMPLEMENT_DYNCREATE(CDBTotalVw, CBVFormView)

namespace {

const QString kTotalSection = QStringLiteral("DBTotalVw");
const QString kMotilKey = QStringLiteral("ShrinkToFitMotil");
const QString kMorphKey = QStringLiteral("ShrinkToFitMorph");
// The report texts are fields 3 to 26 of a ReportTexte row. The loops that use these constants
// also stop at the row's field count, so a table with fewer columns is read as far as it goes.
constexpr int kReportTextColumns = 24;
constexpr int kFirstReportTextColumn = 3;

// The video pane inside the placeholder (inside its sunken edge).
QRect PaneInside(const QRect& placeholder)
{
    // Leaves 1 pixel at the left and top and 4 at the right and bottom: a placeholder at (200, 4)
    // of 400 by 300 gives a pane at (201, 5) of 395 by 295.
    return {placeholder.left() + 1, placeholder.top() + 1, placeholder.width() - 5, placeholder.height() - 5};
}

} // namespace

// For a window of 1280 by 1024 and forms 400 wide, w is 1276, h is 920 and video is 866. The
// placeholder then starts at x 402 and the pane at 405, 861 by 915 in size. The placeholder's left
// edge works out as formsWidth + 2 whatever the window's width.
DBTotalGeometry MaximisedTotalGeometry(const QSize& mainClient, int formsWidth)
{
    const int w = mainClient.width() - 4;
    const int h = mainClient.height() - 104;
    const int video = w - formsWidth - 10;
    DBTotalGeometry g;
    g.frame = QRect(0, 0, w, h);
    g.placeholder = QRect(w - video - 8, 4, video, h);
    g.pane = QRect(w - video - 5, 7, video - 5, h - 5);
    return g;
}

CDBTotalVw::CDBTotalVw() : CBVFormView(IDD)
{
    m_pVideoFrame = new QFrame(this);
    SetControlId(m_pVideoFrame, IDC_VIDEO_FRAME);
    m_pVideoFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // Without auto-fill the frame would not paint the white set below, which shows while there is
    // no video.
    m_pVideoFrame->setAutoFillBackground(true);
    QPalette white = m_pVideoFrame->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_pVideoFrame->setPalette(white);
    m_pVideoFrame->setGeometry(kit::DluRect(192, 4, 444, 321));
    m_pFormsScroll = new QScrollBar(Qt::Vertical, this);
    m_pFormsScroll->hide();
    // A bar value of 60 puts the forms at y -60. The members are read at each scroll, so the forms
    // made later in OnInitialUpdate move too.
    connect(m_pFormsScroll, &QScrollBar::valueChanged, this, [this](int top) {
        for (CView* form : {static_cast<CView*>(m_pResultsForm), static_cast<CView*>(m_pPatientForm),
                            static_cast<CView*>(m_pMorphologyForm)})
            if (form)
                form->move(0, -top);
    });
    resize(kit::DluSize(640, 340));
    if (CWinApp* app = AfxGetApp()) {
        // The whole picture unless the operator chose 1:1: the pane is
        // narrower than the video on small screens and at large fonts.
        m_bShrinkToFitMotil = app->GetProfileInt(kTotalSection, kMotilKey, 1);
        m_bShrinkToFitMorph = app->GetProfileInt(kTotalSection, kMorphKey, 1);
    }
    BindCommands();
}

// Catches a view that goes without the frame's hide event having been seen; after an earlier
// OnDestroy the call returns at once.
CDBTotalVw::~CDBTotalVw()
{
    OnDestroy();
}

void CDBTotalVw::BindCommands()
{
    BeginCommandMap();
    OnCommand(ID_INIT_VIDEO, [this] { OnInitVideo(); });
    OnCommand(ID_PATIENT_DATA, [this] { OnPatientData(); });
    OnCommand(ID_SPERMIOGRAM_DATA, [this] { OnSpermiogramData(); });
    OnCommand(ID_MORPHOLOGY_IMAGES, [this] { OnMorphologyImages(); });
    OnCommand(ID_SPERMIOGRAM_INFO, [this] { OnSpermiogramInfo(); });
}

CDBDocADO* CDBTotalVw::GetDBDocument() const
{
    return dynamic_cast<CDBDocADO*>(GetDocument());
}

CView* CDBTotalVw::GetPatientForm() const
{
    return m_pPatientForm;
}

CView* CDBTotalVw::GetMorphologyForm() const
{
    return m_pMorphologyForm;
}

CView* CDBTotalVw::GetVideoView() const
{
    return m_pImageView;
}

CDocument* CDBTotalVw::GetVideoDocument() const
{
    return m_pImageDoc;
}

CCmdTarget* CDBTotalVw::GetVideoObjectData() const
{
    return m_pImageDoc ? m_pImageDoc->m_pObjDataDoc : nullptr;
}

// Sets up the frame, then makes the forms, agrees on one size for them, joins them to the document
// and places the video last, because PlaceVideo needs the final form size.
void CDBTotalVw::OnInitialUpdate()
{
    CBVFormView::OnInitialUpdate();
    CMDIChildWnd* frame = GetParentFrame();
    if (frame) {
        // Captionless, placed at the top left of the main window's MDI area.
        frame->setWindowFlag(Qt::FramelessWindowHint, true);
        // Lets eventFilter see the frame being hidden while it is destroyed.
        frame->installEventFilter(this);
        // The window fills the MDI area and follows its size, so no strip
        // of the area (or of the windows behind) shows below or beside it.
        auto* mdi = qobject_cast<const CMDIFrameWnd*>(AfxGetMainWnd());
        m_pMdiViewport = mdi ? mdi->GetMDIArea() : nullptr;
        if (m_pMdiViewport) {
            m_pMdiViewport->installEventFilter(this);
            frame->setGeometry(QRect(QPoint(0, 0), m_pMdiViewport->contentsRect().size()));
        }
        frame->show();
    }
    // QRect's right() and bottom() name the last pixel inside, while CRect's edges lie one past
    // it: a view at 0 that is 640 wide has right() 639 and is stored as 640.
    m_rcWindow = CRect(geometry().left(), geometry().top(), geometry().right() + 1, geometry().bottom() + 1);

    CDBDocADO* doc = GetDBDocument();
    m_pPatientForm = new CDBForm;
    m_pPatientForm->m_bEmbedded = TRUE;
    // The results form comes with its own library; until then its page stays
    // empty.
    if (const CRuntimeClass* results = CRuntimeClass::FromName(QStringLiteral("CDBResults"))) {
        // The unique_ptr owns the object until the cast has shown it to be a view; an object of
        // another kind is deleted at the end of the block.
        std::unique_ptr<CObject> object = results->CreateObject();
        if (auto* form = dynamic_cast<CView*>(object.get())) {
            object.release();
            m_pResultsForm = form;
        }
    }
    // The results form is known here only as a CView, so the flag is passed as a property and not
    // as the member the other two have.
    if (m_pResultsForm)
        m_pResultsForm->setProperty("embedded", true);
    m_pMorphologyForm = new CDBMorphology;
    // Must be set before OnInitialUpdate, where the form would otherwise fit the frame to itself.
    m_pMorphologyForm->m_bEmbedded = TRUE;

    const QRect area(0, 0, m_nFormsWidth, m_nFormsHeight);
    for (CView* form : {static_cast<CView*>(m_pResultsForm), static_cast<CView*>(m_pPatientForm),
                        static_cast<CView*>(m_pMorphologyForm)}) {
        if (!form)
            continue;
        // From here on this view is the Qt parent and deletes the form with itself.
        form->setParent(this);
        form->setWindowTitle(QStringLiteral("Video"));
        SetControlId(form, 2);
        form->move(0, 0);
    }
    // A results form larger than the area widens it for all three.
    if (m_pResultsForm && (m_pResultsForm->width() > area.width() || m_pResultsForm->height() > area.height())) {
        // Each dimension takes its own maximum, as only one may be exceeded: an area of 400 by 500
        // and a form of 450 by 480 give 450 by 500.
        m_nFormsWidth = std::max(area.width(), m_pResultsForm->width());
        m_nFormsHeight = std::max(area.height(), m_pResultsForm->height());
    }
    for (CView* form : {static_cast<CView*>(m_pResultsForm), static_cast<CView*>(m_pPatientForm),
                        static_cast<CView*>(m_pMorphologyForm)}) {
        if (!form)
            continue;
        // The forms may have a fixed size, as CDBMorphology does, and would then not follow the
        // resize below.
        form->setMinimumSize(0, 0);
        form->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        form->resize(m_nFormsWidth, m_nFormsHeight);
        // Joined before its initial update, because the form looks for its document there;
        // CDBMorphology would otherwise make no recordset at that point.
        if (doc)
            doc->AddView(form);
        form->OnInitialUpdate();
        form->setVisible(form == m_pResultsForm);
    }
    PlaceVideo();
    // Set last: resizeEvent ignores earlier resizes, such as the one in the constructor, when
    // there are no forms to place yet.
    m_bInitialized = TRUE;
}

void CDBTotalVw::PlaceVideo()
{
    // Forms taller than the window scroll; the bar stands between them and
    // the video.
    const int overflow = std::max(0, m_nFormsHeight - height());
    const int barWidth = overflow > 0 ? m_pFormsScroll->sizeHint().width() : 0;
    // Forms 700 high in a view of 600 give a range of 0 to 100. Once they fit, the range is 0 to
    // 0, which resets the bar's value and so moves scrolled forms back to the top.
    m_pFormsScroll->setRange(0, overflow);
    m_pFormsScroll->setPageStep(std::max(1, height()));
    m_pFormsScroll->setSingleStep(20);
    m_pFormsScroll->setGeometry(m_nFormsWidth, 0, barWidth, height());
    m_pFormsScroll->setVisible(overflow > 0);

    CMDIChildWnd* frame = GetParentFrame();
    QRect placeholder;
    QRect pane;
    // A maximised frame is laid out from the main window's size, otherwise from this view's own.
    // In both cases a visible scroll bar counts as part of the forms' width.
    if (frame && frame->isMaximized()) {
        const QWidget* main = AfxGetMainWnd();
        const DBTotalGeometry g = MaximisedTotalGeometry(main ? main->size() : size(), m_nFormsWidth + barWidth);
        placeholder = g.placeholder;
        pane = g.pane;
    } else {
        const int left = m_nFormsWidth + barWidth;
        // The lower limit of 0 keeps the size from turning negative when the view is narrower than
        // the forms.
        placeholder = QRect(left, 4, std::max(0, width() - left - 4), std::max(0, height() - 8));
        pane = PaneInside(placeholder);
    }
    m_pVideoFrame->setGeometry(placeholder);
    m_pVideoFrame->show();
    if (m_pImageView)
        m_pImageView->setGeometry(pane);
}

void CDBTotalVw::resizeEvent(QResizeEvent* event)
{
    CBVFormView::resizeEvent(event);
    if (m_bInitialized)
        PlaceVideo();
}

void CDBTotalVw::wheelEvent(QWheelEvent* event)
{
    // A turn of the wheel over the forms that no control took scrolls them.
    if (m_pFormsScroll->isVisible() && event->position().x() < m_nFormsWidth) {
        QCoreApplication::sendEvent(m_pFormsScroll, event);
        return;
    }
    CBVFormView::wheelEvent(event);
}

bool CDBTotalVw::eventFilter(QObject* watched, QEvent* event)
{
    auto* frame = qobject_cast<CMDIChildWnd*>(watched);
    // An ordinary hide is ignored; only a frame on its way out triggers the clean-up.
    if (frame && event->type() == QEvent::Hide && frame->IsBeingDestroyed())
        OnDestroy();
    if (watched == m_pMdiViewport && event->type() == QEvent::Resize)
        if (CMDIChildWnd* own = GetParentFrame(); own && !own->isMaximized() && !own->isMinimized())
            own->setGeometry(QRect(QPoint(0, 0), m_pMdiViewport->contentsRect().size()));
    return CBVFormView::eventFilter(watched, event);
}

// Needs the image document first, since the pane is entered in it. The pane is already stored in
// m_pImageView when InitGrabber fails, so a caller that gets FALSE has to clean up, as OnInitVideo
// does with CloseImageDocument.
BOOL CDBTotalVw::CreateImageView(BOOL initGrabber)
{
    EnsureImageDocument();
    auto* view = new CDIBVwEx(this);
    m_pImageView = view;
    view->m_bEmbedded = TRUE;
    m_pImageDoc->m_pLiveView = view;
    view->setWindowTitle(QStringLiteral("Video"));
    SetControlId(view, 2);
    view->setGeometry(PaneInside(m_pVideoFrame->geometry()));
    m_pImageDoc->AddView(view);
    view->m_bShrinkOnly = TRUE;
    view->SetShrinkToFit(m_bShrinkToFitMotil);
    if (initGrabber && !view->InitGrabber())
        return FALSE;
    view->OnInitialUpdate();
    view->show();
    // The pane and the white placeholder are overlapping siblings, so the pane is brought to the
    // front.
    view->raise();
    return TRUE;
}

// The first call makes the pane; a later one sets up the grabber of the existing pane again and
// takes a new picture. If a step fails the image document is closed.
void CDBTotalVw::OnInitVideo()
{
    CDIBDocEx* doc = EnsureImageDocument();
    if (!doc->InitVideoImage()) {
        CloseImageDocument();
        return;
    }
    if (!m_pImageView) {
        if (!CreateImageView(TRUE))
            CloseImageDocument();
        return;
    }
    if (!m_pImageView->InitGrabber()) {
        CloseImageDocument();
        return;
    }
    doc->UpdateViews();
    doc->Snapshot(1);
}

// Gives FALSE without a pane, so the callers test for one first; otherwise a stored setting would
// be overwritten.
BOOL CDBTotalVw::PaneShrinkState() const
{
    return m_pImageView ? m_pImageView->m_bShrinkToFit : FALSE;
}

void CDBTotalVw::SendDirectView()
{
    if (m_pImageView)
        m_pImageView->ExecuteCommand(ID_DIRECT_VIEW);
}

// Null hides all three forms and leaves the active view as it is. Otherwise the shown form becomes
// the active view, so that commands are routed to it.
void CDBTotalVw::ShowForm(CView* form)
{
    for (CView* f : {static_cast<CView*>(m_pPatientForm), m_pResultsForm, static_cast<CView*>(m_pMorphologyForm)})
        if (f && f != form)
            f->hide();
    if (!form)
        return;
    form->show();
    if (CMDIChildWnd* frame = GetParentFrame())
        frame->SetActiveView(form);
}

void CDBTotalVw::OnPatientData()
{
    CDBDocADO* doc = GetDBDocument();
    // The mode is read before SetMode replaces it: on leaving mode 2, the morphology images, the
    // pane's state is kept for the next visit.
    if (m_pImageView && doc && doc->m_nMode == 2)
        m_bShrinkToFitMorph = PaneShrinkState();
    if (doc)
        doc->SetMode(0);
    ShowForm(m_pPatientForm);
}

void CDBTotalVw::OnSpermiogramData()
{
    CDBDocADO* doc = GetDBDocument();
    if (m_pImageView && doc && doc->m_nLastDataMode == 2) {
        m_bShrinkToFitMorph = PaneShrinkState();
        // The direct-view command is sent only when the two settings differ. If the pane leaves
        // morphology with 1 and the other setting is 0, it is sent once; equal settings need no
        // switch.
        if (m_bShrinkToFitMorph != m_bShrinkToFitMotil)
            SendDirectView();
    }
    if (doc)
        doc->SetMode(1);
    if (m_pResultsForm) {
        ShowForm(m_pResultsForm);
        m_pResultsForm->OnUpdate(nullptr, 0, nullptr);
        // Index 0 means no spermiogram is chosen yet, so the form, just refreshed, is told to go
        // to the first.
        if (doc && doc->m_nSpermiogramIndex == 0)
            m_pResultsForm->ExecuteCommand(IDC_FIRST_SPERMIOGRAM);
    } else {
        ShowForm(nullptr);
    }
}

void CDBTotalVw::OnMorphologyImages()
{
    CDBDocADO* doc = GetDBDocument();
    if (m_pImageView) {
        m_bShrinkToFitMotil = PaneShrinkState();
        if (m_bShrinkToFitMorph != m_bShrinkToFitMotil)
            SendDirectView();
    }
    if (doc)
        doc->SetMode(2);
    ShowForm(m_pMorphologyForm);
    // OnUpdate opens the current sample's rows before OnRecordFirst moves in them and loads the
    // image. In the other order the cursor would move in the rows of the sample shown before.
    m_pMorphologyForm->OnUpdate(nullptr, 0, nullptr);
    m_pMorphologyForm->OnRecordFirst();
}

void CDBTotalVw::OnSpermiogramInfo()
{
    CDBDocADO* doc = GetDBDocument();
    const ConnectionPtr connection = doc ? doc->GetConnection() : nullptr;
    const long patient = doc ? doc->GetCurrentPatientID() : -1;
    // Without a current patient there is no sample to describe.
    if (doc && connection && patient > 0) {
        CReportText dialog(this);
        try {
            auto texts = std::make_shared<CAdoRecordset>(connection);
            texts->Open(QStringLiteral("SELECT * FROM ReportTexte WHERE PatientID = ? AND SpermiogrammNR = ?"),
                        {QVariant(qlonglong(patient)), QVariant(int(short(doc->m_nSpermiogramIndex)))});
            // A sample without a text row gets one at once, so the loops below have a current row.
            // It stays even if the dialog is cancelled.
            if (texts->GetRecordCount() == 0) {
                texts->AddNew();
                texts->PutValue(QStringLiteral("PatientID"), CVariant(LONG(patient)));
                texts->PutValue(QStringLiteral("SpermiogrammNR"), CVariant(short(doc->m_nSpermiogramIndex)));
                texts->Update();
                dialog.m_nNewSample = 1;
            }
            for (int i = 0; i < kReportTextColumns && kFirstReportTextColumn + i < texts->GetFieldCount(); ++i) {
                const CVariant value = texts->GetValue(kFirstReportTextColumn + i);
                // Other types, such as a null field, leave the dialog's text as it was.
                if (value.GetType() == VT_BSTR)
                    dialog.m_strValues[std::size_t(i)] = value.GetString();
            }
            if (dialog.DoModal() == IDOK) {
                // Uses the same mapping as the reading loop, so m_strValues[0] returns to field 3.
                // The texts are written back whether changed or not.
                for (int i = 0; i < kReportTextColumns && kFirstReportTextColumn + i < texts->GetFieldCount(); ++i)
                    texts->PutValue(kFirstReportTextColumn + i, CVariant(dialog.m_strValues[std::size_t(i)]));
                texts->Update();
            }
            texts->Close();
        } catch (const CComError& e) {
            ReportComError(connection, e);
        }
    }
    // Runs in every case, also without a patient, after a cancel or after an error, so the command
    // ends on the results form.
    OnSpermiogramData();
}

void CDBTotalVw::OnDestroy()
{
    if (m_bDestroyed)
        return;
    // Set before the work starts, so that a call arriving during the clean-up returns at once.
    m_bDestroyed = true;
    CDBDocADO* doc = GetDBDocument();
    // The pane's state has to be read before CloseImageDocument below, and the mode before
    // SetMode(1), which would otherwise hide that morphology was showing.
    if (m_pImageView) {
        if (doc && doc->m_nMode == 2)
            m_bShrinkToFitMorph = PaneShrinkState();
        else
            m_bShrinkToFitMotil = PaneShrinkState();
    }
    if (doc)
        doc->SetMode(1);
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt(kTotalSection, kMotilKey, m_bShrinkToFitMotil);
        app->WriteProfileInt(kTotalSection, kMorphKey, m_bShrinkToFitMorph);
    }
    // Takes the forms out of the document's views before they go. Forms that were never joined to
    // it are skipped.
    if (doc)
        for (CView* form : {static_cast<CView*>(m_pPatientForm), m_pResultsForm, static_cast<CView*>(m_pMorphologyForm)})
            if (form && form->GetDocument() == doc)
                doc->RemoveView(form);
    CloseImageDocument();
}
