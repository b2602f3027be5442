// The following settings compare by their settings fields only and load
// inside the ranges the engines can work with.
#include "tracking/tracks/FolParams.h"

#include "platform/xml/XMLArchive.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Loads the settings records from a root element "R" of the given text.
void LoadSettings(QByteArray xml, sFolParams& params, sFolLkPyrParams& features)
{
    // The buffer reads the by-value copy of the text, so xml must outlive the archive; the locals
    // end in reverse order, archive first, then buffer.
    QBuffer buffer(&xml);
    buffer.open(QIODevice::ReadOnly);
    CXMLArchive ar(QStringLiteral("profile.xml"), CArchive::load, &buffer);
    CXMLArchiveNode* root = ar.GetNode(QStringLiteral("R"));
    // The ASSERT form leaves the helper here, so a missing root is not dereferenced below.
    ASSERT_NE(root, nullptr);
    // Both records load from the same node, which is why the test texts put the LkPyr elements
    // beside the others.
    params.SerializeXML(*root);
    features.SerializeXML(*root);
    root->Close();
}

} // namespace

TEST(FolParams, RunContextTakesNoPartInTheComparison)
{
    sFolParams a;
    sFolParams b;
    // The casts only supply a non-null address with no such object behind it, so the comparison
    // must not dereference it.
    b.pGrabber = reinterpret_cast<FGBoard*>(&b);
    b.pAOI = reinterpret_cast<CAOI*>(&b);
    b.fAspectRatio = 2.0f;
    EXPECT_FALSE(a != b);
}

TEST(FolParams, EverySettingsFieldCounts)
{
    // Each entry must differ from the default of its field, or the comparison finds no change.
    // That is why the interval gets 2: a record loaded without that element holds 1.
    const std::function<void(sFolParams&)> changes[] = {
        [](sFolParams& p) { p.FolParamAnzObjects = 1; },   [](sFolParams& p) { p.FolParamAnzNet = 1; },
        [](sFolParams& p) { p.FolParamSearchRadius = 1; }, [](sFolParams& p) { p.FolParamSearchStep = 1; },
        [](sFolParams& p) { p.FolParamMatchFactor = 0; },  [](sFolParams& p) { p.FolParamMaxYShift = 1; },
        [](sFolParams& p) { p.FolParamAccel = 0; },        [](sFolParams& p) { p.FolParamPosCalc = 1; },
        [](sFolParams& p) { p.FolParamRunTime = 1; },      [](sFolParams& p) { p.FolParamMaxStops = 1; },
        [](sFolParams& p) { p.FolParamInterval = 2; },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        // A fresh record in each pass keeps the earlier changes out, so one field alone has to
        // make the difference.
        sFolParams changed;
        changes[i](changed);
        EXPECT_TRUE(sFolParams() != changed) << "field " << i;
    }
}

TEST(FolParams, ValuesOutsideTheDialogRangesAreClampedOnLoad)
{
    sFolParams p;
    sFolLkPyrParams f;
    // Values go to the nearer end of their range: 5000 objects become 200, while 3 nets rise to
    // 10.
    LoadSettings("<R><FolParamAnzObjects>5000</FolParamAnzObjects><FolParamAnzNet>3</FolParamAnzNet>"
                 "<FolParamSearchRadius>0</FolParamSearchRadius><FolParamSearchStep>0</FolParamSearchStep>"
                 "<FolParamMatchFactor>-1.0</FolParamMatchFactor><FolParamRunTime>90000000</FolParamRunTime>"
                 "<FolParamMaxStops>30000</FolParamMaxStops><FolParamInterval>0</FolParamInterval>"
                 "<FolParamPosCalc>9</FolParamPosCalc><FolParamMaxYShift>11</FolParamMaxYShift>"
                 "<FolParamAccel>31.0</FolParamAccel><FolParamLkPyrQuality>0.0</FolParamLkPyrQuality>"
                 "<FolParamLkPyrDistance>-2.0</FolParamLkPyrDistance></R>",
                 p, f);
    EXPECT_EQ(p.FolParamAnzObjects, 200);
    EXPECT_EQ(p.FolParamAnzNet, 10);
    EXPECT_EQ(p.FolParamSearchRadius, 1);
    EXPECT_EQ(p.FolParamSearchStep, 1);
    EXPECT_EQ(p.FolParamMatchFactor, 0.0f);
    EXPECT_EQ(p.FolParamRunTime, 86400000u);
    EXPECT_EQ(p.FolParamMaxStops, 20000);
    EXPECT_EQ(p.FolParamInterval, 1);
    EXPECT_EQ(p.FolParamPosCalc, 3);
    EXPECT_EQ(p.FolParamMaxYShift, 10);
    EXPECT_EQ(p.FolParamAccel, 30.0f);
    // A quality of 0.0 has to come out above zero, but the exact lower end is left open here.
    EXPECT_GT(f.dQuality, 0.0);
    EXPECT_LE(f.dQuality, 1.0);
    EXPECT_EQ(f.dMinDistance, 0.0);
}

TEST(FolParams, ValuesInsideTheRangesLoadUnchanged)
{
    sFolParams p;
    sFolLkPyrParams f;
    LoadSettings("<R><FolParamAnzObjects>7</FolParamAnzObjects><FolParamSearchStep>3</FolParamSearchStep>"
                 "<FolParamLkPyrQuality>1.0</FolParamLkPyrQuality></R>",
                 p, f);
    EXPECT_EQ(p.FolParamAnzObjects, 7);
    EXPECT_EQ(p.FolParamSearchStep, 3);
    // The text has no interval element, so 1 is the value without one.
    EXPECT_EQ(p.FolParamInterval, 1);
    EXPECT_EQ(f.dQuality, 1.0);
}
