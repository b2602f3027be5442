#pragma once
// The histogram control as the program's views and dialogs see it: Create
// makes the control by its class id; each operation is one automation call
// with the histogram's dispatch id. Draw takes the device context and the
// rectangle typed (null rectangle: the control's own client rectangle).

#include "controls/host/HostedControl.h"

class CDC;

class _DZRHist : public CHostedControl {
    DECLARE_DYNCREATE(_DZRHist)

public:
    // The class name is ignored: the class id decides.
    BOOL Create(const QString& className, const QString& windowName, DWORD style, const CRect& rect,
                QWidget* parent, UINT id);

    // Recomputes the histogram with that many bins.
    void SetBars(short bars);
    void SetXTitle(const QString& title);
    // Gap between bars as a fraction of the bar width (0 .. 0.5).
    void SetBarBlank(double fraction);
    // The range the bins cover (the control's own choice after SetData).
    double GetXMin() const;
    double GetXMax() const;
    // Bins over this range from now on; SetBars recounts them.
    void SetXRange(double xmin, double xmax);
    // Values, or rows [count, label], for chart index.
    void SetData(const CVariant& data, short chart);
    void Draw(CDC* dc, const CRect* rect, short flag);
};
