#pragma once
// CNormFeature: the running normal statistics of one feature learned into a
// class prototype, with the feature's name and its feature id (type).

#include "data/engine/NormStat.h"

#include <QString>

class CNormFeature : public CNormStat {
    DECLARE_SERIAL(CNormFeature)
public:
    CNormFeature() = default;
    // Statistics initialised from the range (see CNormStat).
    CNormFeature(const QString& name, int type, double min, double max)
        : CNormStat(min, max), m_strName(name), m_nType(type)
    {
    }

    // XML archive: the element "CNormFeature" with name, type and every
    // statistic. The classes file stores the statistic through
    // CNormStat::Serialize and names and types apart.
    void Serialize(CArchive& ar) override;

    QString m_strName;
    int m_nType = 0;
};
