/*
 * Builds the measurement page in code and keeps it in step with the engine's groups. The list and
 * combo handlers write their choices straight into the chosen group, while the edit fields reach
 * the members through DoDataExchange, which also checks the sampling interval on saving. The video
 * variant shares this path and replaces two virtual steps, ExchangeRunTime and RunSeconds.
 * m_pGroups must be set before the page is initialised and must outlive its use here.
 */
#include "data/windows/DataDlg1.h"

#include "data/engine/DataGroupAttrib.h"
#include "data/engine/DataItemAttrib.h"
#include "platform/framework/DataExchange.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/object/InvalidArgException.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

namespace {

// The label goes into the given column and the edit into the next one. The control id is what the
// data exchange and GetDlgItem find the field by.
QLineEdit* AddEdit(QWidget* page, QGridLayout* grid, int row, int column, const QString& label, UINT id)
{
    auto* edit = new QLineEdit(page);
    SetControlId(edit, id);
    grid->addWidget(new QLabel(label, page), row, column);
    grid->addWidget(edit, row, column + 1);
    return edit;
}

} // namespace

CDataDlg1::CDataDlg1(QWidget* parent) : CDataDlg1(IDD, false, parent) {}

CDataDlg1::CDataDlg1(int templateId, bool video, QWidget* parent)
    : CPropertyPage(templateId, QStringLiteral("Measurement Options"), parent),
      m_pXAxis(new QComboBox(this)),
      m_pMethod(new QComboBox(this)),
      m_pChannels(new QListWidget(this)),
      m_pGrid(new QGridLayout(this)),
      m_bVideo(video)
{
    SetControlId(m_pXAxis, IDC_XAXIS);
    SetControlId(m_pMethod, IDC_METHOD);
    SetControlId(m_pChannels, IDC_CHANNELS);
    m_pChannels->setSelectionMode(QAbstractItemView::MultiSelection);
    // Two columns of their own, each packed from the top: the tall channel
    // list on the left stretches no row of the interval and run-time fields.
    auto* left = new QGridLayout;
    auto* right = new QGridLayout;
    m_pGrid->addLayout(left, 0, 0);
    m_pGrid->addLayout(right, 0, 1, Qt::AlignTop);
    left->addWidget(new QLabel(QStringLiteral("Method (Y-Axis)"), this), 0, 0);
    left->addWidget(m_pMethod, 0, 1);
    left->addWidget(new QLabel(QStringLiteral("X-Axis"), this), 1, 0);
    left->addWidget(m_pXAxis, 1, 1);
    left->addWidget(m_pChannels, 2, 0, 1, 2);
    right->addWidget(new QLabel(QStringLiteral("Interval"), this), 0, 0, 1, 2);
    AddEdit(this, right, 1, 0, QStringLiteral("Minutes"), IDC_INTERVAL_MIN);
    AddEdit(this, right, 2, 0, QStringLiteral("Seconds"), IDC_INTERVAL_SEC);
    AddEdit(this, right, 3, 0, QStringLiteral("Milliseconds"), IDC_INTERVAL_MSEC);
    right->addWidget(new QLabel(QStringLiteral("Run time"), this), 4, 0, 1, 2);
    // The video flag decides which fields exist: days, clock start and count for a live
    // measurement, seconds for a video. Code that looks up a field by id must allow for a missing
    // one.
    if (!video)
        AddEdit(this, right, 5, 0, QStringLiteral("Days"), IDC_RUN_DAYS);
    AddEdit(this, right, 6, 0, QStringLiteral("Hours"), IDC_RUN_HOURS);
    AddEdit(this, right, 7, 0, QStringLiteral("Minutes"), IDC_RUN_MIN);
    if (video) {
        AddEdit(this, right, 8, 0, QStringLiteral("Seconds"), IDC_RUN_SEC);
    } else {
        auto* clock = new QCheckBox(QStringLiteral("Clock Synchron"), this);
        SetControlId(clock, IDC_CLOCK_SYNCHRON);
        left->addWidget(clock, 3, 0, 1, 2);
        AddEdit(this, left, 4, 0, QStringLiteral("Start hour"), IDC_START_HOUR);
        AddEdit(this, left, 5, 0, QStringLiteral("Start minute"), IDC_START_MIN);
        AddEdit(this, left, 6, 0, QStringLiteral("Count"), IDC_COUNT);
    }
    connect(m_pMethod, &QComboBox::currentIndexChanged, this, [this] { OnMethodChange(); });
    connect(m_pXAxis, &QComboBox::currentIndexChanged, this, [this] { OnXAxisChange(); });
    connect(m_pChannels, &QListWidget::itemSelectionChanged, this, [this] { OnChannelSelChange(); });
}

CDataGroupAttrib* CDataDlg1::ChosenGroup() const
{
    // A null list, a negative index and an index past the end all throw, so callers use the result
    // without a null check.
    if (!m_pGroups || m_nGroupIndex < 0 || std::size_t(m_nGroupIndex) >= m_pGroups->size())
        AfxThrowInvalidArgException();
    // The static_cast is unchecked: the list must hold nothing but CDataGroupAttrib objects.
    return static_cast<CDataGroupAttrib*>((*m_pGroups)[std::size_t(m_nGroupIndex)].get());
}

bool CDataDlg1::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    {
        // Without the blocker, clearing and filling the combo would run OnXAxisChange, which
        // overwrites m_nXAxisType before it is selected below and retitles the group.
        const QSignalBlocker quiet(m_pXAxis);
        m_pXAxis->clear();
        m_pXAxis->addItems({QStringLiteral("Time"), QStringLiteral("Count")});
        m_pXAxis->setCurrentIndex(m_nXAxisType);
    }
    {
        const QSignalBlocker quiet(m_pMethod);
        m_pMethod->clear();
        const int groups = m_pGroups ? int(m_pGroups->size()) : 0;
        for (int i = 0; i < groups; ++i)
            m_pMethod->addItem(static_cast<CDataGroupAttrib*>((*m_pGroups)[std::size_t(i)].get())->m_strYTitle);
        // An index that no longer fits the list falls back to the first group, so a stale setting
        // does not make ChosenGroup throw.
        if (m_nGroupIndex < 0 || m_nGroupIndex >= groups)
            m_nGroupIndex = 0;
        m_pMethod->setCurrentIndex(m_nGroupIndex);
    }
    // With no groups the fill is skipped, since ChosenGroup would throw.
    if (m_pGroups && !m_pGroups->empty())
        FillChannelList();
    EnableControls();
    UpdateData(TRUE);
    return true;
}

void CDataDlg1::FillChannelList()
{
    CDataGroupAttrib* group = ChosenGroup();
    // Selecting rows here must not reach OnChannelSelChange: it rebuilds the m_bVisible marks from
    // the rows selected so far and would clear those of channels not yet inserted.
    const QSignalBlocker quiet(m_pChannels);
    m_pChannels->clear();
    for (std::size_t i = 0; i < group->m_Items.size(); ++i) {
        CDataItemAttrib& item = *group->m_Items[i];
        m_pChannels->insertItem(int(i), item.m_strName);
        // The first channel is chosen at the first fill; every channel the
        // group marks is shown chosen, as it is the one recorded.
        if (m_bFirstFill && i == 0)
            item.m_bVisible = TRUE;
        // On a first fill where only the third channel is marked, the first and the third end up
        // selected.
        if (item.m_bVisible)
            m_pChannels->item(int(i))->setSelected(true);
    }
    // An empty group leaves the flag set, so the next group with channels still gets its first one
    // chosen.
    if (m_bFirstFill && !group->m_Items.empty())
        m_bFirstFill = FALSE;
}

void CDataDlg1::EnableControls()
{
    // Index 0 is "Time", which uses interval and run time; "Count" uses the count field alone. The
    // null checks cover fields the video variant does not create.
    const bool time = m_nXAxisType == 0;
    for (UINT id : {UINT(IDC_CLOCK_SYNCHRON), UINT(IDC_INTERVAL_MIN), UINT(IDC_INTERVAL_SEC), UINT(IDC_INTERVAL_MSEC),
                    UINT(IDC_RUN_DAYS), UINT(IDC_RUN_HOURS), UINT(IDC_RUN_MIN), UINT(IDC_START_HOUR),
                    UINT(IDC_START_MIN)})
        if (QWidget* w = GetDlgItem(id))
            w->setEnabled(time);
    if (QWidget* w = GetDlgItem(IDC_COUNT))
        w->setEnabled(!time);
}

void CDataDlg1::OnMethodChange()
{
    // The flag is raised again so that the newly chosen group also gets its first channel
    // selected. The index must be stored before the fill, which reads it through ChosenGroup.
    m_bFirstFill = TRUE;
    m_nGroupIndex = m_pMethod->currentIndex();
    FillChannelList();
}

void CDataDlg1::OnXAxisChange()
{
    // The new type is stored first because EnableControls reads it.
    m_nXAxisType = m_pXAxis->currentIndex();
    EnableControls();
    CDataGroupAttrib* group = ChosenGroup();
    // The group's type code is not the combo index: "Count" is index 1 and stores 0, "Time" is
    // index 0 and stores 2.
    if (m_nXAxisType == 1) {
        group->m_strXTitle = QStringLiteral("Count");
        group->m_nXType = 0;
    } else {
        group->m_strXTitle = QStringLiteral("Time");
        group->m_nXType = 2;
    }
}

void CDataDlg1::OnChannelSelChange()
{
    CDataGroupAttrib* group = ChosenGroup();
    // The marks are cleared and then rebuilt from the list. This relies on row i standing for item
    // i, the order FillChannelList inserts them in.
    for (auto& item : group->m_Items)
        item->m_bVisible = FALSE;
    bool any = false;
    for (int i = 0; i < m_pChannels->count(); ++i) {
        if (m_pChannels->item(i)->isSelected() && std::size_t(WORD(i)) < group->m_Items.size()) {
            group->m_Items[std::size_t(WORD(i))]->m_bVisible = TRUE;
            any = true;
        }
    }
    // A group with channels keeps at least one chosen: deselecting the last one brings back the
    // first. The blocker stops that selection from calling this handler again.
    if (!any && !group->m_Items.empty()) {
        const QSignalBlocker quiet(m_pChannels);
        m_pChannels->item(0)->setSelected(true);
        group->m_Items[0]->m_bVisible = TRUE;
    }
}

unsigned CDataDlg1::RunSeconds() const
{
    // One day, 2 hours and 30 minutes give ((24 + 2) * 60 + 30) * 60 = 95400 seconds.
    return ((m_nRunDays * 24 + m_nRunHours) * 60 + m_nRunMin) * 60;
}

void CDataDlg1::ExchangeRunTime(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_RUN_DAYS, m_nRunDays);
    // Each range check directly follows the exchange of its own field, because a failed check
    // refers to the field exchanged last.
    DDV_MinMaxUInt(pDX, m_nRunDays, 0, 31);
    ExchangeHoursMinutes(pDX);
    DDX_Check(pDX, IDC_CLOCK_SYNCHRON, m_bClockSynchron);
    DDX_Text(pDX, IDC_START_HOUR, m_nStartHour);
    DDV_MinMaxInt(pDX, m_nStartHour, 0, 24);
    DDX_Text(pDX, IDC_START_MIN, m_nStartMin);
    DDV_MinMaxInt(pDX, m_nStartMin, 0, 60);
    DDX_Text(pDX, IDC_COUNT, m_nCount);
    DDV_MinMaxInt(pDX, m_nCount, 1, 1000000);
}

void CDataDlg1::ExchangeHoursMinutes(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_RUN_HOURS, m_nRunHours);
    // Both limits are allowed, so 24 hours and 60 minutes pass together and count as 25 hours.
    DDV_MinMaxUInt(pDX, m_nRunHours, 0, 24);
    DDX_Text(pDX, IDC_RUN_MIN, m_nRunMin);
    DDV_MinMaxUInt(pDX, m_nRunMin, 0, 60);
}

void CDataDlg1::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_INTERVAL_MIN, m_nIntervalMin);
    DDV_MinMaxUInt(pDX, m_nIntervalMin, 0, 60);
    DDX_Text(pDX, IDC_INTERVAL_MSEC, m_nIntervalMSec);
    DDV_MinMaxUInt(pDX, m_nIntervalMSec, 0, 999);
    DDX_Text(pDX, IDC_INTERVAL_SEC, m_nIntervalSec);
    DDV_MinMaxUInt(pDX, m_nIntervalSec, 0, 60);
    ExchangeRunTime(pDX);
    // The checks below concern user input and are skipped when the members are being written to
    // the controls.
    if (!pDX->m_bSaveAndValidate)
        return;
    // Milliseconds are left out, so the sample count is an estimate from whole seconds. A run of
    // 31 days is 2678400 seconds: at 1 second it is refused, at 3 seconds its 892800 samples pass.
    const unsigned interval = m_nIntervalMin * 60 + m_nIntervalSec;
    if (interval > 0) {
        if (RunSeconds() / interval > 1000000u) {
            AfxMessageBox(QStringLiteral("Too much data!\n Decrease runtime or increase interval"), MB_ICONSTOP);
            pDX->Fail();
        }
    } else if (!m_bVideo) {
        // Reached for intervals below one second. Reading the field again makes it the last one
        // exchanged, the one that Fail goes back to by the MFC convention.
        DDX_Text(pDX, IDC_INTERVAL_MSEC, m_nIntervalMSec);
        // 20, 30, 40 and 100 to 999 pass; 0 and 50 are refused.
        if (m_nIntervalMSec < 100 && m_nIntervalMSec != 20 && m_nIntervalMSec != 30 && m_nIntervalMSec != 40) {
            AfxMessageBox(QStringLiteral("Select a 20 ms or a 40 ms interval"), MB_ICONSTOP);
            pDX->Fail();
        }
    }
}

// IDD is this class's own 472 here, as it hides the base class's 413.
CDataDlg11::CDataDlg11(QWidget* parent) : CDataDlg1(IDD, true, parent) {}

unsigned CDataDlg11::RunSeconds() const
{
    // One hour, 2 minutes and 3 seconds give 3723 seconds. Days do not count, as this page has no
    // field for them.
    return (m_nRunHours * 60 + m_nRunMin) * 60 + m_nRunSec;
}

void CDataDlg11::ExchangeRunTime(CDataExchange* pDX)
{
    // The base version is not called, because it exchanges days, clock start and count, whose
    // controls this page never creates.
    ExchangeHoursMinutes(pDX);
    DDX_Text(pDX, IDC_RUN_SEC, m_nRunSec);
    DDV_MinMaxUInt(pDX, m_nRunSec, 0, 60);
}
