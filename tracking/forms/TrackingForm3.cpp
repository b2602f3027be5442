/*
 * Provides a form that follows contours and can send through a device link. The constructor
 * switches the tracking document to contour following, and the initial update loads the link
 * library and lends its link object to the document. The form keeps the library, so the document's
 * pointer must be cleared before the library is unloaded.
 */
#include "tracking/forms/TrackingForm3.h"

#include "platform/msgbox/MessageBox.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/windows/OrvanView.h"
#include "tracking/windows/TrackingHost.h"

IMPLEMENT_DYNCREATE(CTrackingForm3, CTrackingFormBase)

namespace {

// The form's own controls as designed; they follow its size in
// proportion. The table frame stays empty: this form shows no table.
const QRect kTrackFrame3(8, 56, 372, 300);
const QRect kTableFrame3(8, 364, 372, 188);
const QRect kCountField3(388, 366, 172, 28);

QString& LinkPathOverride()
{
    static QString path;
    return path;
}

} // namespace

CTrackingForm3::CTrackingForm3() : CTrackingFormBase(IDD)
{
    AddCommonControls(kTrackFrame3, kTableFrame3, kCountField3);
    // The form follows contours.
    m_pTrackDoc->ExecuteCommand(COrvanDoc::ID_TRACK_CONTOUR);
    OnCommand(ID_START_MEASUREMENT, [this] { OnStart(); });
}

CTrackingForm3::~CTrackingForm3()
{
    // Called here because in the base destructor a virtual call no longer reaches this class's
    // override, and the link would not be unloaded by it.
    OnDestroy();
}

void CTrackingForm3::SetLinkLibraryPath(const QString& path)
{
    LinkPathOverride() = path;
}

QString CTrackingForm3::LinkLibraryPath()
{
    const QString& path = LinkPathOverride();
    return path.isEmpty() ? TrackingHost().GetLibraryFolder() + CDeviceLinkLibrary::DefaultFileName() : path;
}

void CTrackingForm3::OnInitialUpdate()
{
    m_pTitle->setText(QString::fromUtf8("- Torvex Tracking System für Velmark -"));
    CTrackingFormBase::OnInitialUpdate();
    LayOutControls();
    PlaceTrackingView(m_pTrackView, IDC_TRACK_FRAME, QStringLiteral("Tracks"));
    StyleTitle(m_pTitle->text());
    LoadDeviceLink();
}

void CTrackingForm3::LoadDeviceLink()
{
    // Cleared before loading, so that each early return below leaves the document without a link
    // instead of with an old one.
    if (m_pTrackDoc)
        m_pTrackDoc->m_pDeviceLink = nullptr;
    switch (m_Link.Load(LinkLibraryPath())) {
    case CDeviceLinkLibrary::NotLoadable:
        AfxMessageBox(QStringLiteral("Can not load dSPACELink.dll"), MB_OK);
        return;
    case CDeviceLinkLibrary::NoLinkObject:
        return;
    case CDeviceLinkLibrary::Loaded:
        break;
    }
    // A library that loads but whose link does not report 1 gives no message; the document then
    // runs without a link.
    if (m_pTrackDoc && m_Link.GetLink()->IsReady() == 1)
        m_pTrackDoc->m_pDeviceLink = m_Link.GetLink();
}

void CTrackingForm3::OnStart()
{
    const sBusy busy(*this);
    if (PrepareStart())
        m_pTrackDoc->RunContourLink();
}

void CTrackingForm3::OnDestroy()
{
    // The document no longer sends through a link about to be released.
    if (m_pTrackDoc)
        m_pTrackDoc->m_pDeviceLink = nullptr;
    // The pointer is cleared before this call because the base sets m_pTrackDoc to null, while the
    // document itself may live on until its run has returned.
    CTrackingFormBase::OnDestroy();
    m_Link.Unload();
}
