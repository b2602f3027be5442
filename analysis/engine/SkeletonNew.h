#pragma once
// CSkeletonNew: the centre line of one traced object. The object is
// rendered into a private 8-bit mask (its bounding box plus a one-pixel
// border: 255 object, 0 background), thinned boundary by boundary to a
// one-pixel-wide skeleton, cleaned of corner pixels and walked round as a
// closed contour; the walk's end and branch points are its tips.
//
// Local coordinates are image coordinates minus (left - 1, top - 1). Each
// thinning sub-iteration tests only the pixels of the current boundary,
// which the label tracer follows, so a pass costs the boundary's length.

#include "image/engine/RPolygon.h"
#include "platform/image/DIB.h"
#include "platform/object/Object.h"

#include <vector>

class CChain;
class CKontur8;

// An end or branch point of a skeleton: its position and the indexes of the
// skeleton walk that pass it. More than one index makes it a branch point.
struct TipNode {
    int x = 0;
    int y = 0;
    std::vector<int> indexes;

    TipNode() = default;
    TipNode(int px, int py, int index) : x(px), y(py), indexes{index} {}
    TipNode(const TipNode&) = default;
    // Takes x and y and appends the source's indexes to its own.
    TipNode& operator=(const TipNode& other);

    bool IsBranch() const { return indexes.size() > 1; }
};

class CSkeletonNew : public CObject {
    DECLARE_DYNAMIC(CSkeletonNew)
public:
    CSkeletonNew() = default;

    // Renders, thins and walks one object whose bounding box starts at
    // (left, top); FALSE when the mask cannot be created.
    BOOL Skeletonize(int left, int top, const CChain& outer, const std::vector<CChain*>& holes);
    // Fills m_Tips from the skeleton walk and merges close branch points;
    // TRUE.
    BOOL FindTips();
    // The 8 neighbours of (x, y) (255 counts) into m_byNeighbours in the
    // order N, NE, E, SE, S, SW, W, NW; returns how many are set.
    int NeighbourCount(int x, int y);
    // Appends index to the node at (x, y), or a new node.
    void AddTip(int x, int y, int index);
    // Branch points closer than 5 pixels become one node.
    void MergeTips();
    // One thinning pass (two sub-iterations) on the boundary in contour,
    // which is re-traced after each; the number of pixels removed.
    int ThinPass(CRPolygon& contour);
    // Removes staircase corner pixels and walks the skeleton into
    // m_Polygon; the number of pixels removed.
    int RemoveCorners();

    CRPolygon m_Polygon;
    CDIB m_Image;
    std::vector<TipNode> m_Tips;
    int m_nPasses = 0;
    BYTE m_byNeighbours[8] = {};

private:
    bool IsSet(int x, int y);
    // Replaces contour by the label trace from (x, y) in direction dir.
    void TraceInto(CRPolygon& contour, int x, int y, int dir);
    CKontur8* m_pTracer = nullptr; // during Skeletonize only
};
