#include "data/engine/DataGroupAttrib.h"

#include "platform/object/InvalidArgException.h"
#include "platform/archive/Archive.h"

#include <new>

IMPLEMENT_SERIAL(CDataGroupAttrib, CObject, VERSIONABLE_SCHEMA | 5)

namespace {

// The axis kinds a chart knows: 0 integer, 1 decimal, 2 time, 4; 512 is an
// old decimal kind, everything else becomes time.
int NormaliseAxisKind(int kind)
{
    if (kind == 512)
        return 1;
    if (kind == 0 || kind == 1 || kind == 2 || kind == 4)
        return kind;
    return 2;
}

void AppendCopy(std::vector<std::unique_ptr<CDataItemAttrib>>& items, const CDataItemAttrib& item)
{
    try {
        items.push_back(std::make_unique<CDataItemAttrib>(item));
    } catch (const std::bad_alloc&) {
        // Nothing is appended when memory runs out.
    }
}

double ReadFloat(CArchive& ar)
{
    float f = 0.0f;
    ar >> f;
    return f;
}

// True when the next archive object is a reference to an object read before
// (or the null object) rather than a new object with its class record.
bool NextIsObjectReference(CArchive& ar)
{
    const qint64 start = ar.GetPosition();
    WORD tag = 0;
    ar >> tag;
    bool isClass = tag == 0xFFFF || (tag & 0x8000) != 0;
    if (tag == 0x7FFF) {
        DWORD bigTag = 0;
        ar >> bigTag;
        isClass = (bigTag & 0x80000000u) != 0;
    }
    ar.Seek(start);
    return !isClass;
}

} // namespace

CDataGroupAttrib::CDataGroupAttrib(const QString& xTitle, int xType, const QString& yTitle, int yType, float yMin,
                                   float yMax)
    : m_strXTitle(xTitle), m_nXType(xType), m_strYTitle(yTitle), m_nYType(yType), m_dYMin(yMin), m_dYMax(yMax)
{
}

CDataGroupAttrib::~CDataGroupAttrib()
{
    RemoveAllItems();
    RemoveAllBinaryItems();
}

void CDataGroupAttrib::RemoveAllItems()
{
    m_strXTitle.clear();
    m_strYTitle.clear();
    m_strTitle2.clear();
    m_Items.clear();
}

void CDataGroupAttrib::RemoveAllBinaryItems()
{
    m_strBinaryTitle.clear();
    m_BinItems.clear();
}

void CDataGroupAttrib::AddItem(const CDataItemAttrib& item)
{
    AppendCopy(m_Items, item);
}

void CDataGroupAttrib::AddBinaryItem(const CDataItemAttrib& item)
{
    AppendCopy(m_BinItems, item);
}

void CDataGroupAttrib::CopyFrom(const CDataGroupAttrib& src)
{
    if (this == &src)
        return;
    RemoveAllItems();
    RemoveAllBinaryItems();
    m_strXTitle = src.m_strXTitle;
    m_strYTitle = src.m_strYTitle;
    m_strTitle2 = src.m_strTitle2;
    m_strBinaryTitle = src.m_strBinaryTitle;
    m_nBinary = src.m_nBinary;
    m_nXType = NormaliseAxisKind(src.m_nXType);
    m_nYType = NormaliseAxisKind(src.m_nYType);
    m_dYMin = src.m_dYMin;
    m_dYMax = src.m_dYMax;
    for (const auto& item : src.m_Items)
        AddItem(*item);
    for (const auto& item : src.m_BinItems)
        AddBinaryItem(*item);
}

void CDataGroupAttrib::CopyVisibleFrom(const CDataGroupAttrib& src)
{
    if (this == &src)
        return;
    RemoveAllItems();
    m_strXTitle = src.m_strXTitle;
    m_strYTitle = src.m_strYTitle;
    m_strTitle2 = src.m_strTitle2;
    m_strBinaryTitle = src.m_strBinaryTitle;
    m_nXType = src.m_nXType;
    m_nYType = src.m_nYType;
    m_dYMin = src.m_dYMin;
    m_dYMax = src.m_dYMax;
    m_nType2 = src.m_nType2;
    m_dMin2 = src.m_dMin2;
    m_dMax2 = src.m_dMax2;
    m_nBinary = src.m_nBinary;
    for (const auto& item : src.m_Items) {
        if (item->m_bVisible == 1)
            AddItem(*item);
    }
}

void CDataGroupAttrib::SetVisibleItems(const std::vector<WORD>* indices)
{
    for (auto& item : m_Items)
        item->m_bVisible = FALSE;
    if (!indices)
        return;
    for (WORD index : *indices) {
        if (index >= m_Items.size())
            AfxThrowInvalidArgException("curve item index outside the group");
        m_Items[index]->m_bVisible = TRUE;
    }
}

void CDataGroupAttrib::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteClass(RUNTIME_CLASS(CDataGroupAttrib));
        ar << m_strXTitle << m_nXType << m_strYTitle << m_nYType << m_dYMin << m_dYMax << m_strTitle2 << m_nType2
           << m_dMin2 << m_dMax2 << m_strBinaryTitle << m_nBinary;
        StoreItems(ar);
        return;
    }
    UINT schema = 0;
    ar.ReadClass(RUNTIME_CLASS(CDataGroupAttrib), &schema);
    switch (schema) {
    case 5:
        ar >> m_strXTitle >> m_nXType >> m_strYTitle >> m_nYType >> m_dYMin >> m_dYMax >> m_strTitle2 >> m_nType2 >>
            m_dMin2 >> m_dMax2 >> m_strBinaryTitle >> m_nBinary;
        LoadItems(ar);
        break;
    case 4:
        ar >> m_strXTitle >> m_nXType >> m_strYTitle >> m_nYType;
        m_dYMin = ReadFloat(ar);
        m_dYMax = ReadFloat(ar);
        ar >> m_strTitle2 >> m_nType2;
        m_dMin2 = ReadFloat(ar);
        m_dMax2 = ReadFloat(ar);
        ar >> m_strBinaryTitle >> m_nBinary;
        LoadItems(ar);
        break;
    case 3:
    case 2: {
        ar >> m_strXTitle >> m_nXType >> m_strYTitle >> m_nYType;
        if (m_nXType == 1024)
            m_nXType = 2;
        if (schema == 2 && m_nYType == 512)
            m_nYType = 0;
        if (schema == 3) {
            WORD dropped = 0;
            ar >> dropped;
        }
        m_dYMin = ReadFloat(ar);
        m_dYMax = ReadFloat(ar);
        WORD count = 0;
        ar >> count;
        if (schema == 2) {
            for (WORD k = 0; k < count; ++k) {
                m_Items.push_back(std::make_unique<CDataItemAttrib>());
                m_Items.back()->Serialize(ar);
            }
        } else if (count == 0) {
            LoadItems(ar);
        } else {
            LoadLegacyItems(ar, count);
        }
        break;
    }
    default:
        LoadItems(ar);
        break;
    }
}

void CDataGroupAttrib::StoreItems(CArchive& ar)
{
    ar.WriteCount(DWORD(m_Items.size()));
    for (const auto& item : m_Items)
        ar.WriteObject(item.get());
}

void CDataGroupAttrib::LoadItems(CArchive& ar)
{
    // Every item takes at least its 2-byte class tag or object reference.
    const DWORD count = ar.ReadCount(2);
    std::vector<std::unique_ptr<CDataItemAttrib>> items;
    items.reserve(count);
    for (DWORD k = 0; k < count; ++k) {
        const bool isReference = NextIsObjectReference(ar);
        auto* item = static_cast<CDataItemAttrib*>(ar.ReadObject(RUNTIME_CLASS(CDataItemAttrib)));
        // The list owns its items. An object the archive read before belongs
        // to whoever took it first, so a reference to it (or a null entry)
        // becomes an item of its own here.
        if (!item)
            items.push_back(std::make_unique<CDataItemAttrib>());
        else if (isReference)
            items.push_back(std::make_unique<CDataItemAttrib>(*item));
        else
            items.emplace_back(item);
    }
    m_Items = std::move(items);
}

void CDataGroupAttrib::LoadLegacyItems(CArchive& ar, int count)
{
    // Every item reads a record of its own that starts with at least a 2-byte
    // class tag, so a count the rest of the data cannot hold is damage, as
    // with every other count of the archive; it would otherwise make as many
    // items, each reading the same bytes again.
    ar.CheckAvailable(quint64(count), 2);
    const std::size_t first = m_Items.size();
    for (int k = 0; k < count; ++k)
        m_Items.push_back(std::make_unique<CDataItemAttrib>());
    const qint64 p = ar.GetPosition();
    for (int k = 0; k < count; ++k) {
        ar.Seek(p);
        CDataItemAttrib& item = *m_Items[first + std::size_t(k)];
        item.Serialize(ar);
        if (k > 0) {
            ar.Seek(ar.GetPosition() + 2);
            DWORD color = 0;
            ar >> item.m_strName >> color;
            item.m_Color = color;
        }
    }
}
