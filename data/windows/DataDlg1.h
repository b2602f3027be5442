#pragma once
// The measurement page of the line-data "Configuration" sheet: the method
// (the engine's measurement group, its y title), the channels of that group,
// the x axis ("Time" or "Count"), interval, run time, a clock-synchronised
// start and the count of a count axis.
//
// The page edits the engine's groups in place: the channel list marks the
// items selected (m_bVisible), the x-axis choice retitles the chosen group.
// Saving checks the interval: more than 1000000 samples, or an interval
// under one second that is below 100 ms and not 20, 30 or 40 ms, keeps the
// page open with a message.
//
// CDataDlg11 is the variant for a played-back video: no days, clock start
// or count, and run-time seconds.

#include "platform/framework/PropertyPage.h"

#include <QObject>

#include <memory>
#include <vector>

class CDataGroupAttrib;
class CObject;
class QComboBox;
class QListWidget;
class QGridLayout;

class CDataDlg1 : public CPropertyPage {
    Q_OBJECT
public:
    enum : int {
        IDD = 413,
        IDC_INTERVAL_MIN = 2503,
        IDC_INTERVAL_SEC = 2504,
        IDC_INTERVAL_MSEC = 2505,
        IDC_RUN_DAYS = 2506,
        IDC_RUN_HOURS = 2507,
        IDC_RUN_MIN = 2508,
        IDC_RUN_SEC = 2509,
        IDC_CHANNELS = 2527,
        IDC_CLOCK_SYNCHRON = 2528,
        IDC_METHOD = 2529,
        IDC_START_HOUR = 2555,
        IDC_START_MIN = 2556,
        IDC_XAXIS = 2859,
        IDC_COUNT = 2860,
    };

    explicit CDataDlg1(QWidget* parent = nullptr);

    // The engine's groups (CDataGroupAttrib objects); not owned.
    const std::vector<std::unique_ptr<CObject>>* m_pGroups = nullptr;
    int m_nGroupIndex = 0;
    int m_nXAxisType = 0;
    BOOL m_bFirstFill = TRUE;
    UINT m_nIntervalMin = 0;
    UINT m_nIntervalMSec = 0;
    UINT m_nIntervalSec = 0;
    UINT m_nRunDays = 0;
    UINT m_nRunHours = 0;
    UINT m_nRunMin = 0;
    int m_bClockSynchron = 0;
    int m_nStartHour = 0;
    int m_nStartMin = 0;
    int m_nCount = 1;

    // The chosen group; throws for an index outside the list.
    CDataGroupAttrib* ChosenGroup() const;
    void FillChannelList();
    void EnableControls();

protected:
    CDataDlg1(int templateId, bool video, QWidget* parent);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The run time in whole seconds, as the page shows it.
    virtual unsigned RunSeconds() const;
    virtual void ExchangeRunTime(CDataExchange* pDX);
    void ExchangeHoursMinutes(CDataExchange* pDX);

    void OnMethodChange();
    void OnXAxisChange();
    void OnChannelSelChange();

    QComboBox* m_pXAxis;
    QComboBox* m_pMethod;
    QListWidget* m_pChannels;
    QGridLayout* m_pGrid;
    bool m_bVideo;
};

class CDataDlg11 : public CDataDlg1 {
    Q_OBJECT
public:
    enum : int { IDD = 472 };
    explicit CDataDlg11(QWidget* parent = nullptr);

    UINT m_nRunSec = 0;

protected:
    unsigned RunSeconds() const override;
    void ExchangeRunTime(CDataExchange* pDX) override;
};
