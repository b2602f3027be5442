// The application's one set of regions travels with the settings profiles.
#include "tests/app/shell/ShellTestSupport.h"

#include "image/engine/AOIEllipse.h"

#include <QFileInfo>

namespace {

TEST_F(ShellFixture, SavingAProfileWritesItsRegionsAndSelectingBringsThemBack)
{
    Start();
    CAOIDoc& regions = m_app->GetAOIDoc();
    regions.SetImageSize(640, 480, TRUE);
    auto ellipse = std::make_unique<CAOIEllipse>();
    ellipse->SetFromCorners(100, 100, 160, 140);
    ASSERT_TRUE(regions.AddAOI(std::move(ellipse)));
    ASSERT_TRUE(regions.AddAOI(std::make_unique<CAOI2>(CRect(10, 10, 50, 50))));

    ASSERT_TRUE(m_app->m_Profiles.SaveProfile(QStringLiteral("Morning")));
    EXPECT_TRUE(QFileInfo(DataRoot() + QStringLiteral("Morning.AOI")).isFile());

    // The set is emptied first, so the two regions counted below can only have come from the
    // selected profile.
    regions.RemoveAllAOIs();
    ASSERT_TRUE(m_app->m_Profiles.SelectProfile(QStringLiteral("Morning"), TRUE));
    ASSERT_EQ(regions.GetAOICount(), 2);
    // Regions come back in the order they were added: index 0 is still an ellipse, and index 1
    // still has the rectangle 10, 10, 50, 50.
    EXPECT_TRUE(regions.GetAOI(0)->IsKindOf(RUNTIME_CLASS(CAOIEllipse)));
    EXPECT_EQ(regions.GetAOI(1)->GetRect(), CRect(10, 10, 50, 50));
    Stop();
}

} // namespace
