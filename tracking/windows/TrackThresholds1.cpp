/*
 * Lays out a dialog of WHO limits and moves its values between members and controls. The
 * constructor creates the controls under fixed ids; OnInitDialog and DoDataExchange find them
 * again by those ids, so the numbers must agree. SetWhoUnitLabels is a free function because the
 * dialogs of schemes 0 and 2 call it too.
 */
#include "tracking/windows/TrackThresholds1.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/kit/DialogUnits.h"
#include "tracking/windows/TrackDialogControls.h"

#include <QLabel>
#include <QPushButton>

// With the unit "mm", labels 2151 to 2153 read "mm/s" and 2154 and 2155 read "mm". The null test
// lets a dialog have only some of the five.
void SetWhoUnitLabels(QWidget* dialog, const QString& unit)
{
    const QString speed = unit + QStringLiteral("/s");
    for (int id : {2151, 2152, 2153, 2154, 2155})
        if (auto* label = FindControlAs<QLabel>(dialog, UINT(id)))
            label->setText(id <= 2153 ? speed : unit);
}

CTrackThresholds1::CTrackThresholds1(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("WHO Thresholds"));
    setFixedSize(kit::DluSize(220, 164));
    trackdlg::Group(this, QStringLiteral("Track Classification"), QRect(7, 7, 206, 130));
    // The unit id 0 is outside the range SetWhoUnitLabels fills, so the "%" keeps its text.
    const struct {
        const char* label;
        int id;
        int unit;
        const char* unitText;
    } rows[] = {
        {"VAP [Motile/non-motile]", IDC_MOTILE, 2151, "Units/s"},
        {"VAP [Progressive] >=", IDC_PROGRESSIVE, 2153, "Units/s"},
        {"VAP [Fast/Slow]", IDC_FAST, 2152, "Units/s"},
        {"Linearity", IDC_LINEARITY, 0, "%"},
    };
    // The four rows take y = 20, 36, 52 and 68; the radius heading follows at 84, min at 98 and
    // max at 114.
    int y = 20;
    for (const auto& r : rows) {
        trackdlg::Label(this, QString::fromLatin1(r.label), QRect(14, y + 2, 96, 8));
        trackdlg::Edit(this, r.id, QRect(112, y, 40, 12));
        trackdlg::Label(this, QString::fromLatin1(r.unitText), QRect(156, y + 2, 50, 8), r.unit);
        y += 16;
    }
    trackdlg::Label(this, QStringLiteral("Radius circle swimmers"), QRect(14, y + 2, 140, 8));
    y += 14;
    trackdlg::Label(this, QStringLiteral("min:"), QRect(90, y + 2, 20, 8));
    trackdlg::Edit(this, IDC_RADIUS_MIN, QRect(112, y, 40, 12));
    trackdlg::Label(this, QStringLiteral("Units"), QRect(156, y + 2, 50, 8), 2154);
    y += 16;
    trackdlg::Label(this, QStringLiteral("max:"), QRect(90, y + 2, 20, 8));
    trackdlg::Edit(this, IDC_RADIUS_MAX, QRect(112, y, 40, 12));
    trackdlg::Label(this, QStringLiteral("Units"), QRect(156, y + 2, 50, 8), 2155);
    auto* defaults = new QPushButton(QStringLiteral("Default"), this);
    SetControlId(defaults, IDC_DEFAULT);
    defaults->setGeometry(kit::DluRect(7, 144, 50, 14));
    connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
    trackdlg::Buttons(this, QRect(109, 144, 50, 14), true);
}

// The unit text is read only here, so the caller must set it before the dialog opens.
bool CTrackThresholds1::OnInitDialog()
{
    SetWhoUnitLabels(this, m_strUnit);
    return CDialog::OnInitDialog();
}

void CTrackThresholds1::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MOTILE, m_fMotile);
    DDX_Text(pDX, IDC_FAST, m_fFast);
    DDX_Text(pDX, IDC_LINEARITY, m_fLinearity);
    DDX_Text(pDX, IDC_RADIUS_MIN, m_fRadiusMin);
    // The range check follows the transfer of its own field, since it tests the value just read.
    DDV_MinMaxFloat(pDX, m_fRadiusMin, 0.0f, 1000.0f);
    DDX_Text(pDX, IDC_RADIUS_MAX, m_fRadiusMax);
    DDV_MinMaxFloat(pDX, m_fRadiusMax, 0.0f, 1000.0f);
    DDX_Text(pDX, IDC_PROGRESSIVE, m_fProgressive);
}

// The members change at once, before OK is pressed, and UpdateData(FALSE) then overwrites whatever
// was typed.
void CTrackThresholds1::OnDefault()
{
    m_fMotile = 1.0f;
    m_fProgressive = 5.0f;
    m_fFast = 25.0f;
    m_fLinearity = 50.0f;
    m_fRadiusMin = 10.0f;
    m_fRadiusMax = 50.0f;
    UpdateData(FALSE);
}
