#pragma once
// CWatershed: separates touching objects in one blob of a threshold mask. It
// measures how deep every object pixel lies inside the blob (chessboard
// distance), floods the blob from its deepest points level by level, and
// refuses to flood a pixel whose flooded neighbours would join two separate
// basins. The object pixels never flooded are the separation lines.
//
// The source is a mask: object pixels 254 (0xFEFEFE in a colour image),
// background 0. The results speak the same values: 254 background, 255
// flooded, anything else a line or an unflooded rest. Inside, the two
// markers sit at the top of the 16-bit range, so distances of any blob the
// image can hold stay apart from them.
//
// Use: SetImage, then Run, or Init followed by any sequence of Step and Peak
// (the dialog's buttons); GetResult shows the state at any time.

#include "platform/image/DIBExt.h"
#include "platform/object/Object.h"
#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

#include <array>
#include <vector>

class CDIB;

class CWatershed : public CObject {
    DECLARE_DYNCREATE(CWatershed)
public:
    // Empty work image, level 0, the neighbour table filled.
    CWatershed();

    // The work image takes the source's size and the low byte of each pixel.
    void SetImage(CDIB* source);
    // Distances, seeds at the deepest level, level = deepest - 1.
    void Init();
    // Floods the current level until nothing more can be flooded.
    void Step();
    // New basins of the current level, then one level down.
    void Peak();
    // The whole separation.
    void Run();
    // Appends every pixel that is neither background nor flooded.
    void CollectLines(std::vector<CPoint>& points) const;
    // The work image in result values (distances above 253 shown as 253).
    void GetResult(CDIB* target);

    // ---- the steps ----
    // Chessboard distance of every object pixel; returns the largest.
    int FindStartLevel();
    // Pixels at level D become flooded, the background becomes 254.
    void PrepareLevels(int deepest);
    // One sweep over the interior pixels of the level; true when any flooded.
    bool FloodLevel(int level);
    // Seeds of new basins among the level's unreached pixels; their number.
    int AddPeaks(int level);

    // 1 where the flooded neighbours of that pattern form one 8-connected
    // group (NW 128, N 64, NE 32, W 16, E 8, SW 4, S 2, SE 1); 74 is 0.
    const std::array<int, 256>& GetTable() const { return m_Table; }
    int GetLevel() const { return m_nLevel; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    // The result value of (x, y) (254 background, 255 flooded, else the
    // distance or source value, at most 253); 0 outside.
    int GetValue(int x, int y) const;

    // The internal markers.
    static constexpr WORD kBackground = 0xFFFE; // also an object pixel before the distances
    static constexpr WORD kFlooded = 0xFFFF;

private:
    WORD& At(std::vector<WORD>& v, int x, int y) const { return v[std::size_t(y) * std::size_t(m_nWidth) + std::size_t(x)]; }
    WORD At(const std::vector<WORD>& v, int x, int y) const
    {
        return v[std::size_t(y) * std::size_t(m_nWidth) + std::size_t(x)];
    }
    bool HasFloodedNeighbour(int x, int y) const;
    int FloodedPattern(const std::vector<WORD>& v, int x, int y) const;

    CDIBExt m_Work; // the work image as results show it (GetResult)
    std::vector<WORD> m_Values; // the work values, row by row from the top
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nLevel = 0;
    std::array<int, 256> m_Table{};
};
