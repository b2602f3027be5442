/*
 * Builds the limits dialog of a classification scheme from one table of rows and exchanges the
 * values with the members. The ids in the table tie each edit field to DoDataExchange and each
 * unit label to SetWhoUnitLabels. The caller's unit must be in place before OnInitDialog runs.
 */
#include "tracking/windows/TrackThresholds4.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/kit/DialogUnits.h"
#include "tracking/windows/TrackDialogControls.h"
#include "tracking/windows/TrackThresholds1.h"

#include <QPushButton>

CTrackThresholds4::CTrackThresholds4(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Sperm WHO Class Thresholds"));
    setFixedSize(kit::DluSize(220, 148));
    trackdlg::Group(this, QStringLiteral("Track Classification"), QRect(7, 7, 206, 114));
    // The min row must come directly before the max row, because the loop puts the radius heading
    // above min alone.
    const struct {
        const char* label;
        int id;
        int unit;
        const char* unitText;
    } rows[] = {
        {"VSL [WHO a]  > ", IDC_VSL_A, 2151, "Units/s"},
        {"VSL [WHO c]  < ", IDC_VSL_C, 2152, "Units/s"},
        {"VAP [Motile/non-motile]", IDC_MOTILE, 2153, "Units/s"},
        {"min:", IDC_RADIUS_MIN, 2154, "Units"},
        {"max:", IDC_RADIUS_MAX, 2155, "Units"},
    };
    // The speed rows take y = 20, 36 and 52. At 68 the heading is placed and y moves on by 14, so
    // min stands at 82 and max at 98.
    int y = 20;
    for (const auto& r : rows) {
        if (r.id == IDC_RADIUS_MIN) {
            trackdlg::Label(this, QStringLiteral("Radius circle swimmers"), QRect(14, y + 2, 140, 8));
            y += 14;
        }
        // Radius rows have a short label close to the field, the others a wide one from the left
        // edge.
        const bool radius = r.id == IDC_RADIUS_MIN || r.id == IDC_RADIUS_MAX;
        trackdlg::Label(this, QString::fromLatin1(r.label), QRect(radius ? 90 : 14, y + 2, radius ? 20 : 96, 8));
        trackdlg::Edit(this, r.id, QRect(112, y, 40, 12));
        trackdlg::Label(this, QString::fromLatin1(r.unitText), QRect(156, y + 2, 50, 8), r.unit);
        y += 16;
    }
    auto* defaults = new QPushButton(QStringLiteral("Default"), this);
    SetControlId(defaults, IDC_DEFAULT);
    defaults->setGeometry(kit::DluRect(7, 128, 50, 14));
    connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
    trackdlg::Buttons(this, QRect(109, 128, 50, 14), true);
}

bool CTrackThresholds4::OnInitDialog()
{
    SetWhoUnitLabels(this, m_strUnit);
    return CDialog::OnInitDialog();
}

void CTrackThresholds4::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_VSL_A, m_fVslA);
    DDX_Text(pDX, IDC_VSL_C, m_fVslC);
    DDX_Text(pDX, IDC_MOTILE, m_fMotile);
    DDX_Text(pDX, IDC_RADIUS_MAX, m_fRadiusMax);
    DDX_Text(pDX, IDC_RADIUS_MIN, m_fRadiusMin);
}

// The defaults go into the members first, as UpdateData(FALSE) copies from there to the controls.
void CTrackThresholds4::OnDefault()
{
    m_fVslA = 20.0f;
    m_fVslC = 5.0f;
    m_fMotile = 1.0f;
    m_fRadiusMin = 10.0f;
    m_fRadiusMax = 50.0f;
    UpdateData(FALSE);
}
