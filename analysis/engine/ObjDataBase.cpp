/*
 * Answers by feature id whether an object carries a measure and what its value is. HasFeature
 * translates the id into column bits and tests them against m_Type, while GetFeatureValue sends
 * the same id to the virtual getters. Both switches must know the same ids, so a new feature needs
 * an entry in each.
 */
#include "analysis/engine/ObjDataBase.h"

#include "analysis/engine/ObjectIds.h"

IMPLEMENT_DYNAMIC(CObjDataBase, CBaseObj)

const sFeatureName kFeatureNames[8] = {
    {"Area", ObjectFeatureId::Area},           {"Form", ObjectFeatureId::Form},
    {"Length", ObjectFeatureId::Length},       {"Width", ObjectFeatureId::Width},
    {"Roundness", ObjectFeatureId::Roundness}, {"Color Red", ObjectFeatureId::ColorRed},
    {"Color Green", ObjectFeatureId::ColorGreen}, {"Color Blue", ObjectFeatureId::ColorBlue},
};

namespace {
// The column bits a feature needs; 0 for an unknown id.
DWORD FeatureBits(DWORD id)
{
    namespace M = ObjectColumnMask;
    switch (id) {
    case ObjectFeatureId::Area: return M::Area;
    case ObjectFeatureId::Form: return M::Form;
    case ObjectFeatureId::Length: return M::Length;
    case ObjectFeatureId::Width: return M::Width;
    case ObjectFeatureId::Roundness: return M::Length | M::Width;
    case ObjectFeatureId::ColorRed: return M::Red;
    case ObjectFeatureId::ColorGreen: return M::Green;
    case ObjectFeatureId::ColorBlue: return M::Blue;
    case ObjectFeatureId::Homogeneity: return M::Homogeneity;
    case ObjectFeatureId::Convexity: return M::Convexity;
    // Both tail measures depend on one bit, so they are available together.
    case ObjectFeatureId::TailLength:
    case ObjectFeatureId::Movement: return M::Tail;
    default: break;
    }
    // Extra features are matched by shifting: the id Extra0 << 2 needs the bit M::Extra0 << 2 and
    // is read with GetExtraFeature(2).
    for (int i = 0; i < 6; ++i)
        if (id == (DWORD(ObjectFeatureId::Extra0) << i))
            return DWORD(M::Extra0) << i;
    return 0;
}
} // namespace

BOOL CObjDataBase::HasFeature(DWORD id) const
{
    const DWORD bits = FeatureBits(id);
    // The zero test is needed because an unknown id would otherwise pass, 0 == 0. Roundness with
    // only the Length bit set fails, as both bits are required.
    return bits != 0 && (m_Type & bits) == bits;
}

double CObjDataBase::GetFeatureValue(DWORD id) const
{
    // m_Type is not consulted, and an unknown id gives 0.0 just like a measured zero, so ask
    // HasFeature first. A mean colour of 0x302010 yields red 16, green 32, blue 48.
    switch (id) {
    case ObjectFeatureId::Area: return GetArea();
    case ObjectFeatureId::Form: return GetFormFactor();
    case ObjectFeatureId::Length: return GetLength();
    case ObjectFeatureId::Width: return GetWidth();
    case ObjectFeatureId::Roundness: return GetRoundness();
    case ObjectFeatureId::ColorRed: return double(GetMeanColor() & 0xFF);
    case ObjectFeatureId::ColorGreen: return double((GetMeanColor() >> 8) & 0xFF);
    case ObjectFeatureId::ColorBlue: return double((GetMeanColor() >> 16) & 0xFF);
    case ObjectFeatureId::Homogeneity: return GetHomogeneity();
    case ObjectFeatureId::Convexity: return GetConvexity();
    case ObjectFeatureId::TailLength: return GetTailLength();
    case ObjectFeatureId::Movement: return GetMovement();
    default: break;
    }
    for (int i = 0; i < 6; ++i)
        if (id == (DWORD(ObjectFeatureId::Extra0) << i))
            return GetExtraFeature(i);
    return 0.0;
}

void CObjDataBase::AppendTitles(QStringList& titles, std::initializer_list<const char*> names)
{
    // Titles are added behind those already in the list, in the order given, which fixes their
    // column numbers.
    for (const char* name : names)
        titles.append(QString::fromUtf8(name));
}
