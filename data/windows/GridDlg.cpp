/*
 * Shows a list of names whose selection mirrors a vector of flags. OnInitDialog carries the flags
 * into the list, and OnSelectionChanged rebuilds them all from the list, one per row, so names and
 * flags match by position.
 */
#include "data/windows/GridDlg.h"

#include "platform/framework/ControlId.h"

#include <QListWidget>
#include <QVBoxLayout>

CGridDlg::CGridDlg(QWidget* parent)
    : CPropertyPage(IDD, QStringLiteral("Draw Parameter"), parent), m_pList(new QListWidget(this))
{
    SetControlId(m_pList, IDC_LIST);
    m_pList->setSelectionMode(QAbstractItemView::MultiSelection);
    m_pList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pList);
    connect(m_pList, &QListWidget::itemSelectionChanged, this, &CGridDlg::OnSelectionChanged);
}

CGridDlg::~CGridDlg()
{
    m_Names.clear();
    m_Flags.clear();
}

bool CGridDlg::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Without the blocker the first setSelected would run OnSelectionChanged, which rebuilds
    // m_Flags from the rows inserted so far and loses the flags of the later ones.
    const QSignalBlocker quiet(m_pList);
    m_pList->clear();
    for (int i = 0; i < m_Names.size(); ++i) {
        m_pList->insertItem(i, m_Names[i]);
        if (std::size_t(i) < m_Flags.size() && m_Flags[std::size_t(i)])
            m_pList->item(i)->setSelected(true);
    }
    return true;
}

void CGridDlg::OnSelectionChanged()
{
    m_Flags.clear();
    for (int i = 0; i < m_pList->count(); ++i)
        m_Flags.push_back(BYTE(m_pList->item(i)->isSelected() ? 1 : 0));
}
