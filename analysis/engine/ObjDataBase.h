#pragma once
// CObjDataBase: the abstract base of every measured object. It declares the
// feature getters that classification and filters read (each class answers
// them, fixed values where it measures nothing) and answers features by id.
//
// The defaults here are the answers of a class that measures nothing:
// area, form, homogeneity and convexity 1.0, everything else 0.

#include "data/engine/BaseObj.h"

#include <initializer_list>

struct sFeatureName {
    const char* name;
    DWORD id;
};
// The features the learning dialog offers, in its order.
extern const sFeatureName kFeatureNames[8];

class CObjDataBase : public CBaseObj {
    DECLARE_DYNAMIC(CObjDataBase)
public:
    ~CObjDataBase() override = default;

    virtual double GetArea() const { return 1.0; }
    virtual double GetFormFactor() const { return 1.0; }
    virtual double GetLength() const { return 0.0; }
    virtual double GetWidth() const { return 0.0; }
    virtual double GetRoundness() const { return 0.0; }
    virtual DWORD GetMeanColor() const { return 0; }
    virtual double GetHomogeneity() const { return 1.0; }
    virtual double GetConvexity() const { return 1.0; }
    virtual double GetTailLength() const { return 0.0; }
    virtual double GetMovement() const { return 0.0; }
    virtual int GetTipCount() const { return 0; }
    virtual int GetNodeCount() const { return 0; }
    // Extra feature i (0 .. 5); 0.0 for every class of this program.
    virtual double GetExtraFeature(int i) const
    {
        (void)i;
        return 0.0;
    }

    // Nonzero when m_Type carries the bit(s) the feature needs; 0 for an
    // unknown id.
    BOOL HasFeature(DWORD id) const;
    // The feature's value through the getters (HasFeature is not asked);
    // 0.0 for an unknown id.
    double GetFeatureValue(DWORD id) const;

    // The program-wide calibration factor at this moment.
    static double Factor() { return m_Calibration.Factor; }

protected:
    CObjDataBase() = default;
    // Titles of a class that always lists all its columns.
    static void AppendTitles(QStringList& titles, std::initializer_list<const char*> names);
};
