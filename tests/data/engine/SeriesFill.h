#pragma once
// Fills a series with the given values, all rows set.

#include "data/engine/DataArray.h"

#include <vector>

inline void Fill(CDataArray& s, const std::vector<double>& values)
{
    s.SetSize(int(values.size()), -1);
    for (int i = 0; i < int(values.size()); ++i)
        s.SetValue(i, values[std::size_t(i)]);
}
