#pragma once
// A contour stored as an 8-direction chain code: a start point and one byte
// per step naming the direction to the next boundary pixel. The tracer
// writes it while it walks, measured objects store and draw it, and the
// segmentation engine smooths it before the objects are measured.
//
// Directions (y grows downwards): 0 east, 1 north-east, 2 north,
// 3 north-west, 4 west, 5 south-west, 6 south, 7 south-east; any other byte
// steps east. Odd codes are diagonal steps. The step table is the one the
// polygons use (ChainCodeStep), so a chain and the polygon built from it
// always agree.
//
// Binary form: the start point as two 32-bit little-endian integers, then
// the codes as a byte array (element count, one byte per code).

#include "image/engine/ChainCodeView.h"
#include "platform/object/InvalidArgException.h"
#include "platform/object/Object.h"
#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

#include <vector>

class CDC;
class CRPointArray;
class Device;

// The byte array with its start point. Index access outside the codes
// throws CInvalidArgException.
class CChain : public CObject {
    DECLARE_DYNAMIC(CChain)
public:
    ~CChain() override;

    // Codes and start point; the step length stays.
    CChain& operator=(const CChain& other);
    // This chain becomes the first n codes of source (all of them when n is
    // larger) with its start point.
    void CopyFirst(const CChain& source, int n);

    // ---- the byte array ----
    int GetSize() const { return int(m_codes.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_codes.empty(); }
    // New codes are 0.
    void SetSize(int n);
    void RemoveAll() { m_codes.clear(); }
    // Inline: the tracer writes a code per step.
    BYTE GetAt(int i) const
    {
        if (i < 0 || i >= GetSize())
            AfxThrowInvalidArgException("chain code index out of range");
        return m_codes[std::size_t(i)];
    }
    void SetAt(int i, BYTE code) { ElementAt(i) = code; }
    BYTE& ElementAt(int i)
    {
        if (i < 0 || i >= GetSize())
            AfxThrowInvalidArgException("chain code index out of range");
        return m_codes[std::size_t(i)];
    }
    BYTE operator[](int i) const { return GetAt(i); }
    int Add(BYTE code);
    const BYTE* GetData() const { return m_codes.data(); }
    BYTE* GetData() { return m_codes.data(); }
    const std::vector<BYTE>& Codes() const { return m_codes; }

    // What the polygons are built from: the start point and all codes.
    operator ChainCodeView() const { return ChainCodeView{m_ptStart, {m_codes.data(), m_codes.size()}}; }
    // The same for the first n codes (clamped to the codes held).
    ChainCodeView View(int n) const;

    int m_nStep = 1;
    CPoint m_ptStart;

protected:
    CChain() = default;
    CChain(const CChain& other);

    std::vector<BYTE> m_codes;
};

class CChain8 : public CChain {
    DECLARE_SERIAL(CChain8)
public:
    // Empty, start (0, 0), step 1.
    CChain8();
    CChain8(const CChain8& other);
    CChain8& operator=(const CChain8& other)
    {
        CChain::operator=(other);
        return *this;
    }
    // The chain of a point list: start at point 0, one code per step and a
    // last code back to point 0 (a last point equal to the first is dropped);
    // a step between points that are not 8-neighbours gives the byte 255.
    explicit CChain8(const CRPointArray& points);
    ~CChain8() override;

    // The neighbour of (x, y) in direction code.
    static CPoint NextPoint(BYTE code, int x, int y) { return ChainCodeStep(code, x, y); }
    // The code of the step from (x0, y0) to (x1, y1); -1 when the points are
    // not 8-neighbours (also when they are equal).
    static signed char CodeFromStep(int x0, int y0, int x1, int y1);

    // Rebuilds the codes from the point list (see the constructor).
    void SetFromPoints(const CRPointArray& points);

    // MoveTo the start, one LineTo per code.
    void Draw(CDC* dc) const;
    // SetPixel on the start and on every point reached.
    void DrawToImage(Device* image, DWORD value) const;
    // Writes a work array of directions back into the codes: negative
    // entries are skipped, entries of 8 and more lose 8. The array keeps its
    // size; returns the number written.
    WORD FromDirections(WORD count, const int* dirs);
    // Smooths the first count codes and returns the new number of codes; the
    // start point moves when a change wraps over the end (ChainSmooth.cpp).
    int Smooth(int turns, int grade, int count);

    // Start point (8 bytes), then the byte array. A start point cut short
    // throws the archive's end-of-file error.
    void Serialize(CArchive& ar) override;

private:
    // FromDirections for chains of any length (Smooth works on chains longer
    // than a WORD counts).
    int WriteDirections(int count, const int* dirs);
};
