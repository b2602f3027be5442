/*
 * Implements the form-parameter sheet and its two pages, which edit one CFormThres through
 * m_pFormThres. Button handlers and the exchange write straight into that object, so the pages see
 * each other's parameters and the owner decides after closing whether to keep them. The page
 * constructors only build and connect controls; the parameter pointer is set afterwards, so
 * handlers look it up when clicked and do nothing with parameters while it is null. On closing,
 * the sheet records its result and posts it to the owner.
 */
#include "analysis/dialogs/FormSheet.h"

#include "analysis/dialogs/FParFloat.h"
#include "analysis/dialogs/ParameterFileDialog.h"
#include "analysis/dialogs/SensitivityPrompt.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString kFormSection = QStringLiteral("Formparameter");
// Feature bits, used both in the type flags of CFormThres and in the m_dwFeatures of the filter
// limits.
constexpr DWORD kAreaBit = 4;
constexpr DWORD kFormFactorBit = 8;
// Marks the tail in the type flags and, separately, in m_dwFilter of filter 0, so detection and
// filtering can be switched independently.
constexpr DWORD kTailBit = 0x40000;

// Auto-default is switched off so that Enter does not press a page button that happens to have the
// focus.
QPushButton* PageButton(QWidget* page, UINT id, const QString& caption)
{
    auto* button = new QPushButton(caption, page);
    button->setAutoDefault(false);
    SetControlId(button, id);
    return button;
}

QCheckBox* PageCheck(QWidget* page, UINT id, const QString& caption)
{
    auto* check = new QCheckBox(caption, page);
    SetControlId(check, id);
    return check;
}

} // namespace

// The sheet is modeless, so no DoModal call returns a result; the finished signal carries it to
// OnFinished instead.
CFormSheet::CFormSheet(const QString& caption, QWidget* parent, UINT startPage)
    : CPropertySheet(caption, parent, startPage), m_pOwner(parent)
{
    setModal(false);
    connect(this, &QDialog::finished, this, [this](int result) { OnFinished(result); });
    m_bInitialised = TRUE;
}

// Result 1 stands for accepted, and any other way of closing gives 2. The messages are posted, not
// sent, so the owner handles them after this signal handler has returned. Without an owner only
// m_nResult is set.
void CFormSheet::OnFinished(int result)
{
    m_nResult = result == QDialog::Accepted ? 1 : 2;
    if (!m_pOwner)
        return;
    PostMessage(m_pOwner, WM_TOOL_CLOSED, WPARAM(m_nResult), 434);
    PostMessage(m_pOwner, WM_TOOL_CLOSED, WPARAM(m_nResult), 431);
}

CFormDlg::CFormDlg(int templateId, const QString& caption, QWidget* owner)
    : CPropertyPage(templateId, caption), m_pOwner(owner)
{
}

// Skips the exchange for a page that is not initialised, whose fields then keep their values. A
// failed exchange returns FALSE before the base class applies anything.
BOOL CFormDlg::OnApply()
{
    if (IsInitialized() && !UpdateData(TRUE))
        return FALSE;
    return CPropertyPage::OnApply();
}

// ---- page "Object" ----

CFormDlg01::CFormDlg01(QWidget* owner, const QString& caption) : CFormDlg(IDD, caption, owner)
{
    auto* outer = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Selected Object Features"), this);
    auto* grid = new QGridLayout(group);
    QCheckBox* area = PageCheck(group, IDC_AREA, QStringLiteral("Area"));
    QCheckBox* ff = PageCheck(group, IDC_FORM_FACTOR, QStringLiteral("Formfactor"));
    QCheckBox* movement = PageCheck(group, IDC_MOVEMENT, QStringLiteral("Movement"));
    // Disabled, so the user can't change them; DoDataExchange keeps all three checked.
    for (QCheckBox* c : {area, ff, movement})
        c->setEnabled(false);
    grid->addWidget(area, 0, 0);
    grid->addWidget(PageButton(group, IDC_AREA_FILTER, QStringLiteral("- Filter -")), 0, 1);
    grid->addWidget(ff, 1, 0);
    grid->addWidget(PageButton(group, IDC_FF_FILTER, QStringLiteral("- Filter -")), 1, 1);
    grid->addWidget(movement, 2, 0);
    grid->addWidget(PageButton(group, IDC_MOVEMENT_SENSITIVITY, QStringLiteral("Sensitivity")), 2, 1);
    grid->addWidget(PageCheck(group, IDC_CUTTING, QStringLiteral("Cutting active")), 3, 0);
    grid->addWidget(PageButton(group, IDC_CUT_SENSITIVITY, QStringLiteral("Sensitivity")), 3, 1);
    outer->addWidget(group);
    auto* row = new QHBoxLayout;
    row->addWidget(PageButton(this, IDC_DEFAULT, QStringLiteral("&Default")));
    row->addWidget(PageButton(this, IDC_LOAD, QStringLiteral("&Load")));
    row->addWidget(PageButton(this, IDC_SAVE, QStringLiteral("&Save")));
    outer->addLayout(row);

    // Looks the button up by id, so it works only for controls created and given their id above
    // this point.
    auto onClick = [this](UINT id, auto handler) {
        connect(FindControlAs<QAbstractButton>(this, id), &QAbstractButton::clicked, this, handler);
    };
    onClick(IDC_AREA, [this] {
        UpdateData(TRUE);
        RefreshFilterTexts();
    });
    onClick(IDC_FORM_FACTOR, [this] {
        UpdateData(TRUE);
        RefreshFilterTexts();
    });
    onClick(IDC_AREA_FILTER, [this] { OnFilter(kAreaBit); });
    onClick(IDC_FF_FILTER, [this] { OnFilter(kFormFactorBit); });
    onClick(IDC_MOVEMENT_SENSITIVITY, [this] {
        if (m_pFormThres)
            AskSensitivity(this, QStringLiteral("Sensitivity Movement"), 5, m_pFormThres->m_nMovementDetection);
    });
    onClick(IDC_CUT_SENSITIVITY,
            [this] { AskSensitivity(this, QStringLiteral("Sensitivity Cutting"), 10, m_nCutSensitivity); });
    // Flips the field together with the check box, without a full exchange. The field thus stays
    // current, and the UpdateData(FALSE) in OnDefault or OnLoad does not put an old state back
    // into the box.
    onClick(IDC_CUTTING, [this] { m_bCutting = !m_bCutting; });
    onClick(IDC_DEFAULT, [this] { OnDefault(); });
    onClick(IDC_LOAD, [this] { OnLoad(); });
    onClick(IDC_SAVE, [this] { OnSave(); });
}

// The refresh comes after the base class start-up because it enables the filter buttons from
// m_bArea and m_bFormFactor, which are 0 until an exchange towards the controls sets them to 1.
bool CFormDlg01::OnInitDialog()
{
    const bool result = CFormDlg::OnInitDialog();
    RefreshFilterTexts();
    return result;
}

// Saving sets the area and form factor flags from the boxes, and since those are shown checked,
// parameters loaded with a flag off get it back on the next save. Cutting and movement stay in the
// page's own fields and are not written to m_pFormThres here.
void CFormDlg01::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate)
        m_bArea = m_bFormFactor = m_bMovement = 1; // shown checked, never unchecked
    DDX_Check(pDX, IDC_AREA, m_bArea);
    DDX_Check(pDX, IDC_FORM_FACTOR, m_bFormFactor);
    DDX_Check(pDX, IDC_MOVEMENT, m_bMovement);
    DDX_Check(pDX, IDC_CUTTING, m_bCutting);
    if (pDX->m_bSaveAndValidate && m_pFormThres) {
        m_pFormThres->SetTypeFlag(kAreaBit, m_bArea ? 1 : 0);
        m_pFormThres->SetTypeFlag(kFormFactorBit, m_bFormFactor ? 1 : 0);
    }
}

// Shows on each button which limits are active, without opening the filter dialog. If the lower
// limit has features 12 (4 + 8) and the upper only 8, the area button reads "+ Filter -" and the
// form factor button "+ Filter +". It has to be called after every change to those bits.
void CFormDlg01::RefreshFilterTexts()
{
    if (!m_pFormThres)
        return;
    auto text = [this](DWORD bit) {
        QString t = QStringLiteral("- Filter -");
        // Positions 0 and 9 are the two dashes of the ten-character text; a different caption
        // would need other indexes.
        if (m_pFormThres->m_Filter0.m_Min.m_dwFeatures & bit)
            t[0] = QLatin1Char('+');
        if (m_pFormThres->m_Filter0.m_Max.m_dwFeatures & bit)
            t[9] = QLatin1Char('+');
        return t;
    };
    auto* area = FindControlAs<QPushButton>(this, IDC_AREA_FILTER);
    auto* ff = FindControlAs<QPushButton>(this, IDC_FF_FILTER);
    area->setText(text(kAreaBit));
    ff->setText(text(kFormFactorBit));
    area->setEnabled(m_bArea);
    ff->setEnabled(m_bFormFactor);
}

// Runs CFParFloat on copies of one feature's limits and writes them back only after IDOK. The bit
// selects both the fields used and the flags changed: kAreaBit means area, anything else the form
// factor.
void CFormDlg01::OnFilter(DWORD bit)
{
    if (!m_pFormThres)
        return;
    CFeature& lower = m_pFormThres->m_Filter0.m_Min;
    CFeature& upper = m_pFormThres->m_Filter0.m_Max;
    const bool area = bit == kAreaBit;
    CFParFloat dlg(this);
    if (area) {
        dlg.m_strCheckLower = QStringLiteral("Min Area (") + m_strUnit + QStringLiteral(")");
        dlg.m_strCheckUpper = QStringLiteral("Max Area (") + m_strUnit + QStringLiteral(")");
        dlg.m_fLower = lower.m_fArea;
        dlg.m_fUpper = upper.m_fArea;
        dlg.m_fDefaultUpper = 500000.0f;
    } else {
        dlg.m_strCheckLower = QStringLiteral("Min Formfactor");
        dlg.m_strCheckUpper = QStringLiteral("Max Formfactor");
        dlg.m_fLower = lower.m_fFF;
        dlg.m_fUpper = upper.m_fFF;
        dlg.m_fDefaultUpper = 5.0f;
    }
    dlg.m_fDefaultLower = 1.0f;
    dlg.m_bDefaultLower = dlg.m_bDefaultUpper = 1;
    // The checks show whether each limit is on; the numbers are passed along even for a limit that
    // is off, so its value is kept.
    dlg.m_bLower = (lower.m_dwFeatures & bit) ? 1 : 0;
    dlg.m_bUpper = (upper.m_dwFeatures & bit) ? 1 : 0;
    if (dlg.DoModal() != IDOK)
        return;
    if (area) {
        lower.SetArea(dlg.m_fLower);
        upper.SetArea(dlg.m_fUpper);
    } else {
        lower.SetFF(dlg.m_fLower);
        upper.SetFF(dlg.m_fUpper);
    }
    // Set after the values, so the user's checks have the last word on whether each limit is on.
    lower.SetFeatureBits(bit, dlg.m_bLower ? 1 : 0);
    upper.SetFeatureBits(bit, dlg.m_bUpper ? 1 : 0);
    RefreshFilterTexts();
}

// Switches both features and all four limits on, with area 1 to 500000 and form factor 1 to 5, the
// same numbers OnFilter offers as defaults. The sensitivities and the cutting check are not reset.
void CFormDlg01::OnDefault()
{
    if (!m_pFormThres)
        return;
    m_pFormThres->SetTypeFlag(kAreaBit | kFormFactorBit, 1);
    CFeature& lower = m_pFormThres->m_Filter0.m_Min;
    CFeature& upper = m_pFormThres->m_Filter0.m_Max;
    lower.SetFeatureBits(kAreaBit | kFormFactorBit, 1);
    upper.SetFeatureBits(kAreaBit | kFormFactorBit, 1);
    lower.SetArea(1.0f);
    upper.SetArea(500000.0f);
    lower.SetFF(1.0f);
    upper.SetFF(5.0f);
    // The exchange comes first because RefreshFilterTexts enables the buttons from the fields it
    // sets.
    UpdateData(FALSE);
    RefreshFilterTexts();
}

// Nothing is read when the choice is cancelled or no parameters are attached. After reading, both
// the checks and the filter texts are renewed, as the file may change the limit bits.
void CFormDlg01::OnLoad()
{
    const QString path = ChooseParameterFile(true, m_strParamDir, this);
    if (path.isEmpty() || !m_pFormThres)
        return;
    m_pFormThres->ReadIni(kFormSection, path);
    UpdateData(FALSE);
    RefreshFilterTexts();
}

void CFormDlg01::OnSave()
{
    const QString path = ChooseParameterFile(false, m_strParamDir, this);
    if (!path.isEmpty() && m_pFormThres)
        m_pFormThres->WriteIni(kFormSection, path);
}

// ---- page "Tail Detection" ----

CFormDlg03::CFormDlg03(QWidget* owner, const QString& caption) : CFormDlg(IDD, caption, owner)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageCheck(this, IDC_TAIL_DETECTION, QStringLiteral("Tail Detection")));
    layout->addWidget(PageCheck(this, IDC_TAIL_FILTER, QStringLiteral("Filter active")));
    layout->addWidget(PageButton(this, IDC_SENSITIVITY, QStringLiteral("Sensitivity")));
    // The group makes the two radio buttons exclude each other.
    auto* group = new QButtonGroup(this);
    auto* bright = new QRadioButton(QStringLiteral("Tail appears bright"), this);
    SetControlId(bright, IDC_BRIGHT);
    auto* dark = new QRadioButton(QStringLiteral("Tail appears dark"), this);
    SetControlId(dark, IDC_DARK);
    group->addButton(bright);
    group->addButton(dark);
    layout->addWidget(bright);
    layout->addWidget(dark);
    // Each click runs the full exchange, so the parameters change at once rather than on OK.
    for (UINT id : {UINT(IDC_TAIL_DETECTION), UINT(IDC_TAIL_FILTER), UINT(IDC_BRIGHT), UINT(IDC_DARK)})
        connect(FindControlAs<QAbstractButton>(this, id), &QAbstractButton::clicked, this, [this] { UpdateData(TRUE); });
    connect(FindControlAs<QAbstractButton>(this, IDC_SENSITIVITY), &QAbstractButton::clicked, this, [this] {
        if (m_pFormThres)
            AskSensitivity(this, QStringLiteral("Sensitivity Tail Detection"), 10, m_pFormThres->m_nFlagellumDetection);
    });
}

// Without parameters the page exchanges nothing. Otherwise its fields are refreshed from
// m_pFormThres before showing and written back after reading the controls, so the parameters stay
// the master copy.
void CFormDlg03::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pFormThres)
        return;
    if (!pDX->m_bSaveAndValidate) {
        m_bTailDetection = m_pFormThres->HasTypeFlag(kTailBit) ? 1 : 0;
        m_bTailFilter = (m_pFormThres->m_Filter0.m_dwFilter & kTailBit) ? 1 : 0;
        m_nTailColour = m_pFormThres->m_nTailColor;
    }
    DDX_Check(pDX, IDC_TAIL_DETECTION, m_bTailDetection);
    DDX_Check(pDX, IDC_TAIL_FILTER, m_bTailFilter);
    // Counts from the first radio button: 0 is bright, 1 is dark, and -1 means neither is chosen.
    DDX_Radio(pDX, IDC_BRIGHT, m_nTailColour);
    if (pDX->m_bSaveAndValidate) {
        m_pFormThres->SetTypeFlag(kTailBit, m_bTailDetection ? 1 : 0);
        // Changes only the tail bit and keeps the other filters: 0x4000C becomes 0xC when the tail
        // filter is switched off.
        if (m_bTailFilter)
            m_pFormThres->m_Filter0.m_dwFilter |= kTailBit;
        else
            m_pFormThres->m_Filter0.m_dwFilter &= ~kTailBit;
        m_pFormThres->m_nTailColor = m_nTailColour;
    }
}
