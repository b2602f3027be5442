#pragma once
// "Statistics" (dialog 444): labelled counts as bars of the histogram
// control (2857), one bar per value with its label, the title on the x
// axis. The caller fills title, values and labels (one per value), then
// runs the dialog modally. Without values the control stays empty.

#include "controls/host/DZRHist.h"
#include "platform/framework/Dialog.h"

#include <QStringList>

#include <vector>

class CStatDlg : public CDialog {
    Q_OBJECT
public:
    enum : int { IDD = 444, IDC_HIST = 2857 };

    explicit CStatDlg(QWidget* parent = nullptr);

    // Gives the control the rows [value, label]; FALSE (and nothing done)
    // without values. A value without a label throws CInvalidArgException
    // before the control is touched.
    BOOL FillHistogram();

    QString m_strTitle;
    std::vector<LONG> m_Values;
    QStringList m_Labels;
    _DZRHist m_HistCtrl;

protected:
    // FALSE when there are no values.
    bool OnInitDialog() override;
};
