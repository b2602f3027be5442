// Special folders, the data folder and free disk space.
#include "platform/util/FolderUtils.h"

#include "platform/msgbox/MessageBox.h"
#include "tests/common/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(FolderUtils, DataFolderFollowsTheUsersDataFolder)
{
    const QString common = testsupport::HomeFolder() + "/data";
    EXPECT_EQ(GetCommonAppDataFolder(), common);
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_COMMON_APPDATA), common);
    EXPECT_EQ(GetTorvexDataFolder(), common + "/Kalvosys/Torvex/");
    EXPECT_EQ(GetSpecialFolderPath(0x7777), "");
}

TEST(FolderUtils, FreeDiskSpaceOfAnExistingFolder)
{
    EXPECT_GT(GetFreeDiskSpaceMB(QDir::tempPath()), 0);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
}

TEST(FolderUtils, FreeDiskSpaceOfAMissingPathReportsAndGivesMinusOne)
{
    EXPECT_EQ(GetFreeDiskSpaceMB("/no/such/folder"), -1);
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(),
              "error: 2:  could not get free space for \"/no/such/folder\"\n");
    EXPECT_EQ(MessageBoxRecorder::Instance().Requests()[0].type, unsigned(MB_OK));
}
