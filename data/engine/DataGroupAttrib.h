#pragma once
// The axis titles, axis kinds and ranges of a chart with the attributes of
// its curves (and of its binary curves, which are kept but not stored).

#include "data/engine/DataItemAttrib.h"

#include <memory>
#include <vector>

class CDataGroupAttrib : public CObject {
    DECLARE_SERIAL(CDataGroupAttrib)
public:
    CDataGroupAttrib() = default;
    CDataGroupAttrib(const QString& xTitle, int xType, const QString& yTitle, int yType, float yMin, float yMax);
    ~CDataGroupAttrib() override;
    CDataGroupAttrib(const CDataGroupAttrib&) = delete;
    CDataGroupAttrib& operator=(const CDataGroupAttrib&) = delete;

    // Empties the x, y and second titles and deletes the curve items.
    void RemoveAllItems();
    // Empties the binary title and deletes the binary items.
    void RemoveAllBinaryItems();
    void AddItem(const CDataItemAttrib& item);
    void AddBinaryItem(const CDataItemAttrib& item);
    // Titles, binary value, axis kinds (normalised to 0, 1, 2 or 4), y range
    // and copies of both item lists; the second axis block stays as it was.
    void CopyFrom(const CDataGroupAttrib& src);
    // Titles and all scalars unchanged, and copies of the visible items; the
    // binary items stay as they were.
    void CopyVisibleFrom(const CDataGroupAttrib& src);
    // Hides every item, then shows the listed ones; an index past the items
    // throws std::invalid_argument.
    void SetVisibleItems(const std::vector<WORD>* indices);

    // Binary record (schema 5) with the curve items as archive objects;
    // loading also reads the older layouts.
    void Serialize(CArchive& ar) override;

    QString m_strXTitle = QStringLiteral("Undefined");
    int m_nXType = 2;
    QString m_strYTitle = QStringLiteral("Undefined");
    int m_nYType = 0;
    double m_dYMin = 0.0;
    double m_dYMax = 10.0;
    std::vector<std::unique_ptr<CDataItemAttrib>> m_Items;
    QString m_strTitle2 = QStringLiteral("Undefined");
    int m_nType2 = 0;
    double m_dMin2 = 0.0;
    double m_dMax2 = 20.0;
    QString m_strBinaryTitle = QStringLiteral("Binary");
    int m_nBinary = 0;
    std::vector<std::unique_ptr<CDataItemAttrib>> m_BinItems;

private:
    void StoreItems(CArchive& ar);
    void LoadItems(CArchive& ar);
    void LoadLegacyItems(CArchive& ar, int count);
};
