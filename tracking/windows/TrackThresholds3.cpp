/*
 * Shows the limits of a classification scheme beside the text of its rules. The constructor
 * creates the controls, OnInitDialog sets the unit labels and loads the rules file into
 * m_strRules, and DoDataExchange carries that text and the limits to and from the controls. The
 * caller must set the unit and the path before the dialog opens.
 */
#include "tracking/windows/TrackThresholds3.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/kit/DialogUnits.h"
#include "tracking/windows/TrackDialogControls.h"
#include "tracking/windows/TrackThresholds1.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

CTrackThresholds3::CTrackThresholds3(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Sperm WHO Class Thresholds"));
    setFixedSize(kit::DluSize(240, 214));
    trackdlg::Group(this, QStringLiteral("Track Classification"), QRect(7, 7, 226, 180));
    trackdlg::Label(this, QStringLiteral("x"), QRect(14, 22, 8, 8));
    trackdlg::Edit(this, IDC_X, QRect(24, 20, 36, 12));
    trackdlg::Label(this, QStringLiteral("y"), QRect(66, 22, 8, 8));
    trackdlg::Edit(this, IDC_Y, QRect(76, 20, 36, 12));
    trackdlg::Label(this, QStringLiteral("-"), QRect(115, 22, 6, 8));
    trackdlg::Label(this, QStringLiteral("z"), QRect(123, 22, 8, 8));
    trackdlg::Edit(this, IDC_Z, QRect(133, 20, 36, 12));
    // This is the one speed label here; SetWhoUnitLabels passes over 2152 and 2153, which the
    // dialog lacks.
    trackdlg::Label(this, QStringLiteral("Units/s"), QRect(173, 22, 50, 8), 2151);
    auto* rules = new QPlainTextEdit(this);
    // The box is created directly, so it needs its id set by hand for DDX_Text to find it.
    SetControlId(rules, IDC_RULES);
    rules->setReadOnly(true);
    rules->setGeometry(kit::DluRect(14, 38, 212, 90));
    trackdlg::Label(this, QStringLiteral("Radius circle swimmers"), QRect(14, 136, 140, 8));
    trackdlg::Label(this, QStringLiteral("min:"), QRect(100, 150, 18, 8));
    trackdlg::Edit(this, IDC_RADIUS_MIN, QRect(120, 148, 40, 12));
    trackdlg::Label(this, QStringLiteral("Units"), QRect(164, 150, 50, 8), 2154);
    trackdlg::Label(this, QStringLiteral("max:"), QRect(100, 168, 18, 8));
    trackdlg::Edit(this, IDC_RADIUS_MAX, QRect(120, 166, 40, 12));
    trackdlg::Label(this, QStringLiteral("Units"), QRect(164, 168, 50, 8), 2155);
    auto* defaults = new QPushButton(QStringLiteral("Default"), this);
    SetControlId(defaults, IDC_DEFAULT);
    defaults->setGeometry(kit::DluRect(7, 194, 50, 14));
    connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
    trackdlg::Buttons(this, QRect(129, 194, 50, 14), true);
}

bool CTrackThresholds3::OnInitDialog()
{
    SetWhoUnitLabels(this, m_strUnit);
    // Loading comes before the base call, which in MFC fills the controls from the members. With
    // an empty path or a file that does not open, m_strRules keeps what it held.
    if (!m_strRulesPath.isEmpty()) {
        QFile file(m_strRulesPath);
        if (file.open(QIODevice::ReadOnly)) {
            QByteArray bytes = file.readAll();
            // A file holding "abc", a zero byte and "def" yields "abc"; without a zero byte the
            // whole file is used.
            const qsizetype zero = bytes.indexOf('\0');
            if (zero >= 0)
                bytes.truncate(zero);
            m_strRules = QString::fromLocal8Bit(bytes);
        }
    }
    return CDialog::OnInitDialog();
}

void CTrackThresholds3::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_X, m_fX);
    DDX_Text(pDX, IDC_Y, m_fY);
    DDX_Text(pDX, IDC_Z, m_fZ);
    DDX_Text(pDX, IDC_RULES, m_strRules);
    DDX_Text(pDX, IDC_RADIUS_MIN, m_fRadiusMin);
    DDX_Text(pDX, IDC_RADIUS_MAX, m_fRadiusMax);
}

void CTrackThresholds3::OnDefault()
{
    // The scheme's own defaults.
    m_fX = 5.0f;
    m_fY = 5.0f;
    m_fZ = 20.0f;
    m_fRadiusMin = 10.0f;
    m_fRadiusMax = 50.0f;
    // This rewrites every exchanged control, the rules box too, so m_strRules must still hold the
    // text.
    UpdateData(FALSE);
}
