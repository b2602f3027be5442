// Special folders, the data folder and free disk space.
#include "platform/util/FolderUtils.h"

#include "platform/msgbox/MessageBox.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(FolderUtils, DataFolderFollowsTheUsersDataFolder)
{
    const QString common = testsupport::HomeFolder() + "/data";
    EXPECT_EQ(GetCommonAppDataFolder(), common);
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_COMMON_APPDATA), common);
    // This path ends in a slash, while the common folder does not.
    EXPECT_EQ(GetTorvexDataFolder(), common + "/Kalvosys/Torvex/");
    // An unknown folder id gives an empty path.
    EXPECT_EQ(GetSpecialFolderPath(0x7777), "");
}

TEST(FolderUtils, FreeDiskSpaceOfAnExistingFolder)
{
    // Failure is reported as -1, so a positive result also shows that the query worked.
    EXPECT_GT(GetFreeDiskSpaceMB(QDir::tempPath()), 0);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
}

TEST(FolderUtils, FreeDiskSpaceOfAMissingPathReportsAndGivesMinusOne)
{
    EXPECT_EQ(GetFreeDiskSpaceMB("/no/such/folder"), -1);
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    // 2 is ENOENT, the system's code for a missing path.
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(),
              "error: 2:  could not get free space for \"/no/such/folder\"\n");
    EXPECT_EQ(MessageBoxRecorder::Instance().Requests()[0].type, unsigned(MB_OK));
}

TEST(FolderUtils, AWritableFolderIsMadeWithItsMissingLevelsAndLeftEmpty)
{
    QTemporaryDir root;
    const QString folder = root.filePath("a/b/c/");
    // The reason is written only on failure, so this text must survive a success.
    QString reason = "untouched";
    EXPECT_TRUE(MakeWritableFolder(folder, &reason));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // Hidden entries are listed too, so a leftover file with a leading dot would also be noticed.
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
        << "the probe file stayed";
    EXPECT_EQ(reason, "untouched");
    EXPECT_TRUE(MakeWritableFolder(folder)); // an existing one
}

TEST(FolderUtils, AFolderThatCannotBeMadeOrWrittenGivesTheReason)
{
    QTemporaryDir root;
    QFile plain(root.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Four ways to fail: /proc takes no new folders even from the superuser, a plain file stands
    // where a parent folder is needed, the path itself is a plain file, and the path is empty.
    const QString cases[] = {"/proc/torvex/fow", root.filePath("plain/fow"), root.filePath("plain"), ""};
    for (const QString& folder : cases) {
        QString reason;
        EXPECT_FALSE(MakeWritableFolder(folder, &reason)) << folder.toStdString();
        EXPECT_FALSE(reason.isEmpty()) << folder.toStdString();
    }
    // The failed attempt must not leave the upper level behind either.
    EXPECT_FALSE(QFileInfo::exists("/proc/torvex"));
}
