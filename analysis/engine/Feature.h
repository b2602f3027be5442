#pragma once
// CFeature: one set of per-feature bounds (a lower or an upper set of a class
// filter). m_dwFeatures says which bounds are in force (column-mask bits).
// Binary record: class record, then 78 bytes (see Serialize); m_dwFlags is
// never stored; m_fAreaHoles only from schema 2 on.

#include "platform/object/Object.h"
#include "platform/types/WinTypes.h"

class CFeature : public CObject {
    DECLARE_SERIAL(CFeature)
public:
    CFeature() = default;
    CFeature(const CFeature& other) : CObject() { *this = other; }

    virtual void SetFeatureBits(DWORD bits, int on) { on == 1 ? m_dwFeatures |= bits : m_dwFeatures &= ~bits; }
    virtual void SetFlagBits(DWORD bits, int on) { on == 1 ? m_dwFlags |= bits : m_dwFlags &= ~bits; }
    virtual void SetArea(float v) { m_fArea = v; }
    virtual void SetFF(float v) { m_fFF = v; }
    virtual void SetLength(float v) { m_fLength = v; }
    virtual void SetWidth(float v) { m_fWidth = v; }
    virtual void SetMeanColor(DWORD v) { m_lMeanColor = v; }
    virtual void SetHomogenity(double v) { m_dHomogenity = v; }
    virtual void SetConvexity(double v) { m_dConvexity = v; }
    virtual void SetCurvature(float v) { m_fCurvature = v; }
    virtual void SetAreaHoles(float v) { m_fAreaHoles = v; }
    virtual void SetNuclei(WORD v) { m_wNuclei = v; }
    virtual void SetNC(float v) { m_fNC = v; }
    virtual void SetValue1(double v) { m_dValue1 = v; }
    virtual void SetValue2(double v) { m_dValue2 = v; }
    virtual void SetValue3(double v) { m_dValue3 = v; }
    virtual CFeature& operator=(const CFeature& other);
    // TRUE when any field differs, m_dwFlags included.
    virtual BOOL operator!=(const CFeature& other) const;

    void Serialize(CArchive& ar) override;

    DWORD m_dwFeatures = 0;
    DWORD m_dwFlags = 0;
    float m_fArea = 0.0f;
    float m_fFF = 1.0f;
    float m_fLength = 0.0f;
    float m_fWidth = 1.0f;
    DWORD m_lMeanColor = 0;
    double m_dHomogenity = 1.0;
    double m_dConvexity = 1.0;
    float m_fCurvature = 180.0f;
    float m_fNC = 0.0f;
    WORD m_wNuclei = 0;
    double m_dValue1 = 0.0;
    double m_dValue2 = 0.0;
    double m_dValue3 = 0.0;
    float m_fAreaHoles = 0.0f;
};
