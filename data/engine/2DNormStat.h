#pragma once
// A container of statistic entries with two values. Nothing fills or reads
// the entries yet; the image integration dialog holds one as a member.

#include "platform/object/Object.h"

#include <array>
#include <vector>

struct sStatEntry {
    std::array<unsigned char, 24> raw{};
};

class C2DNormStat : public CObject {
public:
    std::vector<sStatEntry> m_Entries;
    double m_dValue1 = 0.0;
    double m_dValue2 = 0.0;
};
