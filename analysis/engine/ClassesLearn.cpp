// Learning into the class prototypes and the names the learning dialog
// shows.
#include "analysis/engine/Classes.h"
#include "analysis/engine/FeatureNames.h"
#include "analysis/engine/ObjDataBase.h"
#include "analysis/engine/ObjectIds.h"

QString CClasses::GetClassName(int number) const
{
    if (number <= 0 || number > GetCount())
        return QStringLiteral("Not Classified");
    return (*this)[number - 1].m_strName;
}

void CClasses::LearnFeatureValue(double value, int index, int type)
{
    if (index < 0 || index >= GetCount())
        return;
    CVectorNormal& cls = (*this)[index];
    constexpr int kColourBits = 0xE0;
    if ((type & kColourBits) == 0) {
        const int feature = cls.FindFeature(type);
        // A class that lacks the feature ignores the value.
        if (feature >= 0)
            cls.AddValue(value, feature);
        return;
    }
    // Going through long long keeps a negative value defined, which a direct conversion from
    // double to unsigned would not. The types stand in byte order, lowest first: 0x112233 teaches
    // red 0x33, green 0x22 and blue 0x11.
    const auto colour = static_cast<unsigned long>(static_cast<long long>(value));
    const int types[3] = {ObjectFeatureId::ColorRed, ObjectFeatureId::ColorGreen, ObjectFeatureId::ColorBlue};
    for (int i = 0; i < 3; ++i) {
        const int feature = cls.FindFeature(types[i]);
        if (feature >= 0)
            cls.AddValue(double((colour >> (8 * i)) & 0xFF), feature);
    }
}

// Searches the name table from the start; the match is exact and case-sensitive, and the first hit
// wins. An unknown name gives -1.
int FindFeatureId(const QString& name)
{
    for (const sFeatureName& f : kFeatureNames)
        if (name == QLatin1String(f.name))
            return int(f.id);
    return -1;
}
