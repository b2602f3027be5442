/*
 * Searches the prototypes for the nearest class in one pass, keeping the smallest distance so far
 * and applying the acceptance limit only at the end. The member function forwards to the free
 * function, which holds the whole search.
 */
#include "image/engine/ColorClassPrototypes.h"

#include <cfloat>

int IClassPrototypes::FindNearestClass(const double* value, int featureType) const
{
    return ::FindNearestClass(*this, value, featureType);
}

int FindNearestClass(const IClassPrototypes& classes, const double* value, int featureType)
{
    double best = DBL_MAX;
    int result = 0;
    const int count = classes.GetPrototypeCount();
    for (int i = 0; i < count; ++i) {
        const IClassPrototype* proto = classes.GetPrototype(i);
        if (!proto)
            continue;
        double distance = 0.0;
        if (featureType == FEATURE_COLOR) {
            const COLORREF colour = COLORREF(DWORD(*value));
            const struct {
                int type;
                BYTE channel;
            } channels[] = {{FEATURE_RED, GetRValue(colour)},
                            {FEATURE_GREEN, GetGValue(colour)},
                            {FEATURE_BLUE, GetBValue(colour)}};
            double sum = 0.0;
            int found = 0;
            for (const auto& c : channels) {
                const int index = proto->FindFeature(c.type);
                if (index < 0)
                    continue;
                sum += proto->GetNormDistance(double(c.channel), index);
                ++found;
            }
            if (found == 0)
                continue;
            // Averaging over the features found keeps prototypes with fewer colour features
            // comparable: red 0.2 and green 0.6 without blue give 0.4.
            distance = sum / found;
        } else {
            const int index = proto->FindFeature(featureType);
            if (index < 0)
                continue;
            distance = proto->GetNormDistance(*value, index);
        }
        if (distance == -1.0)
            continue;
        if (distance <= best) {
            best = distance;
            result = proto->GetClassNumber();
        }
    }
    // With no comparable prototype, best is still DBL_MAX, so this also gives 0; a distance of
    // exactly 1.0 is rejected.
    return best < 1.0 ? result : 0;
}
