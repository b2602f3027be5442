/*
 * Lets the user edit a following-parameter record through plain dialog members. OnInitDialog
 * copies m_Params into the members, DoDataExchange moves them to and from the fields and checks
 * the ranges, and OnOK copies them back once all of them passed. The protocol switch is not part
 * of the record and travels in m_bProtocol alone. OnShow reads the fields as well, but only to
 * draw a preview, and leaves m_Params as it is.
 */
#include "tracking/windows/TrackOpt.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/kit/DialogUnits.h"
#include "tracking/windows/TrackDialogControls.h"
#include "tracking/windows/TrackingHost.h"

#include <QCheckBox>
#include <QPushButton>

namespace {
// Seconds × 1000 must fit the record's milliseconds.
constexpr UINT kMaxRunTimeSeconds = 86400;
} // namespace

CTrackOpt::CTrackOpt(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Tracking Options"));
    setFixedSize(kit::DluSize(250, 214));
    // Positions are in dialog units. The label is 8 high and the edit 12, so starting the label 2
    // lower centres it on the edit.
    const auto row = [this](const char* label, int id, int y) {
        trackdlg::Label(this, QString::fromLatin1(label), QRect(14, y + 2, 90, 8));
        trackdlg::Edit(this, id, QRect(110, y, 50, 12));
    };
    trackdlg::Group(this, QStringLiteral("Automatic Tracking"), QRect(7, 7, 160, 44));
    row("Number of objects:", IDC_OBJECTS, 18);
    row("Search Pos. (Pixel):", IDC_NET, 34);
    trackdlg::Group(this, QStringLiteral("Search Field"), QRect(7, 55, 160, 60));
    row("Radius (Pixel):", IDC_RADIUS, 66);
    row("Step width (Pixel):", IDC_STEP, 82);
    auto* show = new QPushButton(QStringLiteral("Show"), this);
    // The data exchange and other id-based access find a control by this number, not by its
    // pointer.
    SetControlId(show, IDC_SHOW);
    show->setGeometry(kit::DluRect(110, 98, 50, 13));
    connect(show, &QPushButton::clicked, this, [this] { OnShow(); });
    trackdlg::Group(this, QStringLiteral("Filter"), QRect(7, 119, 160, 28));
    row("Match factor:", IDC_MATCH, 130);
    trackdlg::Group(this, QStringLiteral("Timing"), QRect(7, 151, 160, 58));
    row("Runtime (sec):", IDC_RUNTIME, 162);
    row("Max. Stops (Frames):", IDC_MAX_STOPS, 178);
    row("Interval (cycles):", IDC_INTERVAL, 194);
    auto* protocol = new QCheckBox(QStringLiteral("Show protocol"), this);
    SetControlId(protocol, IDC_PROTOCOL);
    protocol->setGeometry(kit::DluRect(174, 28, 70, 10));
    trackdlg::Buttons(this, QRect(174, 7, 50, 14), false);
}

bool CTrackOpt::OnInitDialog()
{
    // The members have to be filled before the base call, because that is what puts them into the
    // fields.
    m_nObjects = m_Params.FolParamAnzObjects;
    m_nRadius = m_Params.FolParamSearchRadius;
    m_nStep = m_Params.FolParamSearchStep;
    m_fMatch = m_Params.FolParamMatchFactor;
    m_nNet = m_Params.FolParamAnzNet;
    // Only whole seconds are shown: 90500 ms appear as 90, and OK then stores 90000.
    m_nRunTime = UINT(m_Params.FolParamRunTime / 1000);
    m_nMaxStops = m_Params.FolParamMaxStops;
    m_nInterval = m_Params.FolParamInterval;
    return CDialog::OnInitDialog();
}

// Serves both directions, fields to members and back, as pDX says. Each range check directly
// follows the transfer of its own value, so that a refusal concerns the field just read. The upper
// limits also protect the narrowing in OnOK: the largest value stored as a WORD is 20000, well
// below 65535. Raising a limit beyond that would cut the value silently.
void CTrackOpt::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_OBJECTS, m_nObjects);
    DDV_MinMaxInt(pDX, m_nObjects, 1, 200);
    DDX_Text(pDX, IDC_RADIUS, m_nRadius);
    DDV_MinMaxUInt(pDX, m_nRadius, 1, 80);
    DDX_Text(pDX, IDC_STEP, m_nStep);
    DDV_MinMaxUInt(pDX, m_nStep, 1, 10);
    DDX_Text(pDX, IDC_MATCH, m_fMatch);
    DDV_MinMaxFloat(pDX, m_fMatch, 0.0f, 10.0f);
    DDX_Text(pDX, IDC_NET, m_nNet);
    DDV_MinMaxUInt(pDX, m_nNet, 10, 2000);
    DDX_Text(pDX, IDC_RUNTIME, m_nRunTime);
    DDV_MinMaxUInt(pDX, m_nRunTime, 0, kMaxRunTimeSeconds);
    DDX_Text(pDX, IDC_MAX_STOPS, m_nMaxStops);
    DDV_MinMaxUInt(pDX, m_nMaxStops, 0, 20000);
    DDX_Check(pDX, IDC_PROTOCOL, m_bProtocol);
    DDX_Text(pDX, IDC_INTERVAL, m_nInterval);
    DDV_MinMaxUInt(pDX, m_nInterval, 1, 1000);
}

void CTrackOpt::OnOK()
{
    // A refused field keeps the dialog open, and m_Params has not been touched yet.
    if (!UpdateData(TRUE))
        return;
    m_Params.FolParamAnzObjects = WORD(m_nObjects);
    m_Params.FolParamSearchRadius = WORD(m_nRadius);
    m_Params.FolParamSearchStep = WORD(m_nStep);
    m_Params.FolParamMatchFactor = m_fMatch;
    m_Params.FolParamAnzNet = WORD(m_nNet);
    // The largest allowed input, 86400 s, becomes 86,400,000 ms and fits a DWORD.
    m_Params.FolParamRunTime = DWORD(m_nRunTime) * 1000u;
    m_Params.FolParamMaxStops = WORD(m_nMaxStops);
    m_Params.FolParamInterval = WORD(m_nInterval);
    EndDialog(IDOK);
}

void CTrackOpt::OnShow()
{
    ITrackingHost& host = TrackingHost();
    if (!host.IsGrabberInit())
        return;
    // The preview goes on with whatever the fields hold, refused or not.
    UpdateData(TRUE);
    // Once obtained, the device context has to be given back; the call at the end does so whether
    // or not a preview function is installed.
    CDC* dc = host.GetGrabberDC();
    if (!dc)
        return;
    if (const SearchNetPreview& preview = GetSearchNetPreview())
        preview(*dc, m_nRadius, m_nStep, host.IsFieldMode(), kNetColour, kNetOffset, kNetOffset);
    host.ReleaseGrabberDC(dc);
}
