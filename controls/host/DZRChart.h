#pragma once
// The chart control as the program's views and dialogs see it: Create makes
// the control by its class id; every operation below is one automation call
// with the chart's dispatch id (the control numbers its members by their
// position in its dispatch table). Values cross as CVariant; arrays are
// built and freed by the caller.
//
// Pointers travel typed: DrawMetaFile takes the device context to draw
// into, GetDataArray gives the control's own curve array (same process
// only; the caller reads it at once and keeps no pointer).

#include "controls/host/HostedControl.h"

#include <memory>
#include <vector>

class CDC;
class CDataFilter;

using CChartCurveArray = std::vector<std::unique_ptr<CDataFilter>>;

class _DZRChart : public CHostedControl {
    DECLARE_DYNCREATE(_DZRChart)

public:
    // The class name is ignored: the class id decides.
    BOOL Create(const QString& className, const QString& windowName, DWORD style, const CRect& rect,
                QWidget* parent, UINT id);

    // ---- properties ----
    short GetFilterType() const;
    void SetFilterType(short type);
    short GetFilterWidth() const;
    void SetFilterWidth(short width);
    short GetDataMethod() const;
    QString GetYTitle() const;
    void SetYTitle(const QString& title);
    void Setymin(double value);
    void Setymax(double value);
    long GetXType() const;
    void SetXType(long type);
    void Setxmin(double value);
    void Setxmax(double value);
    void SetXTitle(const QString& title);
    void SetYType(long type);
    // The chart file's date (DATE as double).
    double GetTimeStamp() const;
    void SetBackColor(long colour);
    void SetForeColor(long colour);
    long GetLineStyle(short item) const;
    void SetLineStyle(short item, long style);

    // ---- methods ----
    void PlotSegment(long numberData);
    void DrawMetaFile(CDC* dc);
    short GetDataItemCount() const;
    long GetDataSize(short item, BOOL filtered) const;
    float GetDataValue(short item, short index, BOOL filtered) const;
    void OnShowPropertyPages();
    void AddCurve(const QString& title, long colour);
    long AddData(const CVariant& data, short item);
    BOOL AutoScale(double* yMin, double* yMax);
    void RemoveData(short item);
    void AddDataFloat(float value, short item);
    void SetDataSize(double min, double max, double step);
    double GetStep(short item) const;
    double GetMinX(short item) const;
    QString GetTitle(short item) const;
    void Load(const QString& path);
    void Save(const QString& path);
    void Reset();
    const CChartCurveArray* GetDataArray() const;
};
