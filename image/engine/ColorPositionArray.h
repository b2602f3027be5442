#pragma once
// A list of coloured pixel positions that object analysis fills from a region
// (CAOI::CollectColorPositions) and reads back.

#include "platform/object/Object.h"
#include "platform/types/WinTypes.h"

#include <vector>

struct tagCOLOR_POS {
    COLORREF colour = 0;
    int x = 0;
    int y = 0;
};
static_assert(sizeof(tagCOLOR_POS) == 12);

class CColorPositionArray : public CObject {
    DECLARE_DYNCREATE(CColorPositionArray)
public:
    CColorPositionArray() = default;

    // Appends {colour, x, y} unless the colour's red byte is 255.
    void Add(COLORREF colour, int x, int y);
    int GetSize() const { return int(m_positions.size()); }
    const tagCOLOR_POS& operator[](int i) const { return m_positions.at(std::size_t(i)); }
    void RemoveAll() { m_positions.clear(); }

    std::vector<tagCOLOR_POS> m_positions;
    // Kept for object analysis; 0 at construction.
    int m_nValue = 0;
};
