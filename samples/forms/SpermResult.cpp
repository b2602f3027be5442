/*
 * Builds a dialog that shows four grade percentages as read-only fields and as histogram bars of
 * cell counts. The constructor creates the controls and gives them their ids. The percentages and
 * the sample count must be set before the dialog initialises, because the bars are computed once
 * at that point. The data exchange ties the same percentages to the fields by id.
 */
#include "samples/forms/SpermResult.h"

#include "controls/host/DZRHist.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/kit/DialogUnits.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/variant/SafeArray.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CSpermResult::CSpermResult(QWidget* parent) : CDialog(IDD, parent), m_Histogram(std::make_unique<_DZRHist>())
{
    setWindowTitle(QStringLiteral("WHO Statistics"));
    setFixedSize(kit::DluSize(332, 260));
    const QRect area = kit::DluRect(7, 7, 318, 160);
    // QRect's right() and bottom() name the last pixel inside, while CRect's edges lie one past
    // it; without the + 1 the control would lose a pixel each way.
    m_Histogram->Create({}, QStringLiteral("Histogram"), WS_CHILD | WS_VISIBLE,
                        CRect(area.left(), area.top(), area.right() + 1, area.bottom() + 1), this, kHistogram);
    auto* group = new QGroupBox(QStringLiteral("WHO motility grades"), this);
    group->setGeometry(kit::DluRect(7, 172, 250, 80));
    const struct {
        UINT id;
        const char* label;
    } grades[] = {{kWhoA, "a.) rapid linear progressive:"},
                  {kWhoB, "b.) slow / non-linear progressive:"},
                  {kWhoC, "c.) non-progressive:"},
                  {kWhoD, "d.) immotile:"}};
    int y = 184;
    for (const auto& g : grades) {
        auto* label = new QLabel(QString::fromLatin1(g.label), this);
        label->setGeometry(kit::DluRect(14, y + 2, 140, 8));
        auto* edit = new QLineEdit(this);
        edit->setReadOnly(true);
        // DoDataExchange addresses the fields by these ids, so id and label must stay paired with
        // the same percentage there.
        SetControlId(edit, g.id);
        edit->setGeometry(kit::DluRect(158, y, 60, 12));
        auto* percent = new QLabel(QStringLiteral("%"), this);
        percent->setGeometry(kit::DluRect(222, y + 2, 10, 8));
        y += 16;
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, IDOK);
    ok->setDefault(true);
    ok->setGeometry(kit::DluRect(275, 238, 50, 14));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
}

CSpermResult::~CSpermResult() = default;

int CSpermResult::GradeCount(float percentage, int samples)
{
    // The added 0.5 turns the cut into rounding for counts of 0 and above: 12.5 percent of 20 is
    // 2.5, which gives 3.
    return int(double(percentage) / 100.0 * samples + 0.5);
}

bool CSpermResult::OnInitDialog()
{
    // Without a created control the bars are skipped, but the base class still initialises the
    // dialog.
    if (m_Histogram->GetControl()) {
        m_Histogram->SetXTitle(QStringLiteral("WHO Categories"));
        CSafeArray grades(VT_VARIANT, 4);
        const float values[4] = {m_fWhoA, m_fWhoB, m_fWhoC, m_fWhoD};
        const char* labels[4] = {"WHO A", "WHO B", "WHO C", "WHO D"};
        for (int i = 0; i < 4; ++i) {
            // Each bar is a pair of count and label. The grades are rounded separately, so the
            // bars need not add up to the sample count: four times 25 percent of 10 gives 3 each,
            // 12 in all.
            CSafeArray pair(VT_VARIANT, 2);
            pair.PutElement(0, CVariant(LONG(GradeCount(values[i], m_nSampleCount))));
            pair.PutElement(1, CVariant(QString::fromLatin1(labels[i])));
            grades.PutElement(i, CVariant(pair));
        }
        m_Histogram->SetData(CVariant(grades), 0);
        m_Histogram->SetBarBlank(0.2);
        // The control leaves the redraw to its host; setting the title
        // again repaints it with the bars.
        m_Histogram->SetXTitle(QStringLiteral("WHO Categories"));
    }
    return CDialog::OnInitDialog();
}

void CSpermResult::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, int(kWhoA), m_fWhoA);
    DDX_Text(pDX, int(kWhoB), m_fWhoB);
    DDX_Text(pDX, int(kWhoC), m_fWhoC);
    DDX_Text(pDX, int(kWhoD), m_fWhoD);
}
