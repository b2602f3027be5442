// The following settings compare by their settings fields only.
#include "tracking/FolParams.h"

#include <gtest/gtest.h>

#include <functional>

// Checks which fields of sFolParams the != operator looks at: grabber, AOI and aspect ratio are
// left out, while each of the listed settings counts by itself.
TEST(FolParams, RunContextTakesNoPartInTheComparison)
{
    sFolParams a;
    sFolParams b;
    // There is no grabber behind this address; it only has to differ from the default and must not
    // be followed.
    b.pGrabber = reinterpret_cast<FGBoard*>(&b);
    b.pAOI = reinterpret_cast<CAOI*>(&b);
    b.fAspectRatio = 2.0f;
    EXPECT_FALSE(a != b);
}

TEST(FolParams, EverySettingsFieldCounts)
{
    // Each value must differ from the field's default, or the comparison finds nothing changed.
    const std::function<void(sFolParams&)> changes[] = {
        [](sFolParams& p) { p.FolParamAnzObjects = 1; },   [](sFolParams& p) { p.FolParamAnzNet = 1; },
        [](sFolParams& p) { p.FolParamSearchRadius = 1; }, [](sFolParams& p) { p.FolParamSearchStep = 1; },
        [](sFolParams& p) { p.FolParamMatchFactor = 0; },  [](sFolParams& p) { p.FolParamMaxYShift = 1; },
        [](sFolParams& p) { p.FolParamAccel = 0; },        [](sFolParams& p) { p.FolParamPosCalc = 1; },
        [](sFolParams& p) { p.FolParamRunTime = 1; },      [](sFolParams& p) { p.FolParamMaxStops = 1; },
        [](sFolParams& p) { p.FolParamInterval = 2; },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        sFolParams changed;
        changes[i](changed);
        // The index counts from 0, so "field 4" is FolParamMatchFactor.
        EXPECT_TRUE(sFolParams() != changed) << "field " << i;
    }
}
