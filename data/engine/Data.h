#pragma once
// The interface of every series of values a chart can draw or a table can
// list: y values over an x axis plus named value channels per sample. Data
// series, tracks and the histogram data implement it.

#include "data/engine/BaseObj.h"

class CData : public CBaseObj {
    DECLARE_DYNAMIC(CData)
public:
    // Sizes the storage to n values; growBy is kept as the storage's grow-by.
    virtual void SetSize(int n, int growBy) = 0;
    virtual int GetSize() const = 0;
    virtual double GetStep() const = 0;
    virtual double GetX(int i) const = 0;
    virtual double GetY(int i) const = 0;
    virtual double GetAvgX(int i) const = 0;
    virtual double GetAvgY(int i) const = 0;
    // Forgets how many values were filled; the values stay.
    virtual void ResetCount() = 0;
    virtual int GetChannelCount() const = 0;
    virtual QString GetChannelName(int c) const = 0;
    virtual double GetChannelValue(int i, int c) const = 0;
};
