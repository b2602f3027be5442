#pragma once
// CVectorNormal: one class prototype. Its class number is written into the
// objects classified to it; its feature vector keeps, per learned feature,
// the normal statistics of the values learned into the class. An index
// outside the feature vector throws CInvalidArgException.

#include "analysis/engine/NormFeature.h"
#include "image/engine/ColorClassPrototypes.h"
#include "platform/object/Object.h"
#include "platform/types/WinTypes.h"
#include "platform/xml/ArrayObjectsXML.h"

#include <QString>

class CVectorNormal : public CObject, public IClassPrototype {
    DECLARE_SERIAL(CVectorNormal)
public:
    CVectorNormal() = default;
    CVectorNormal(const CVectorNormal& other) : CObject(), IClassPrototype() { *this = other; }
    CVectorNormal& operator=(const CVectorNormal& other);

    // XML archive: "CVectorNormal" with "Class", "Name", "Color" and
    // "FeatureVector".
    void Serialize(CArchive& ar) override;
    // Classes file: class record (schema 9), number, name, colour, count,
    // the statistics, then the names and the types as arrays.
    virtual void SerializeBinary(CArchive& ar);

    // Appends a feature with statistics made from the range; the new count.
    int AddFeature(const QString& name, int type, double min, double max);
    void RemoveFeature(int index);
    void ResetFeatures();
    void SetFeatureRange(int index, double min, double max);
    // Learns one value (weight 1) and finishes the statistics.
    void AddValue(double value, int index);
    // |value - mean| / (3 sigma); 1e-8 stands for 3 sigma when sigma is 0.
    double GetNormDistance(double value, int index) const override;
    // Index of the first feature of that type, -1 when none.
    int FindFeature(int type) const override;
    int GetClassNumber() const override { return m_nClass; }
    QString GetFeatureName(int index) const;
    // which: 1 minimum, 2 maximum, 3 mean, 4 standard deviation (0 for a
    // variance that is not positive); else 0.0.
    double GetFeatureStat(int index, int which) const;
    int GetFeatureCount() const { return m_FeatureVector.GetSize(); }

    int m_nClass = 1;
    QString m_strName;
    COLORREF m_Color = 0xFF0000;
    CArrayObjectsXML<CNormFeature> m_FeatureVector;

private:
    const CNormFeature& Feature(int index) const;
    CNormFeature& Feature(int index);
};
