// Paths, the program file and sequence file names.
#include "platform/util/PathUtils.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

// The two helpers do not mirror each other. Adding looks for a forward slash alone, so "C:\data\"
// still gets one appended, while removing also takes off a backslash. An empty path stays empty
// both ways, and removing turns the root "/" into an empty string.
TEST(PathUtils, TrailingSeparator)
{
    const struct { QString path, added, removed; } cases[] = {
        {"/data", "/data/", "/data"},
        {"/data/", "/data/", "/data"},
        {"", "", ""},
        {"C:\\data\\", "C:\\data\\/", "C:\\data"},
        {"/", "/", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddTrailingBackslash(c.path), c.added) << c.path.toStdString();
        EXPECT_EQ(RemoveTrailingBackslash(c.path), c.removed) << c.path.toStdString();
    }
}

TEST(PathUtils, GetPathPartsJoinsTheChosenParts)
{
    // The four flags switch drive, folder, name and extension on in that order, and the chosen
    // parts are joined without anything between them. The folder keeps its closing slash and the
    // extension its dot, which is why folder plus extension gives "/home/u/.dat". The extension
    // starts at the last dot of the file name: "archive.tar.gz" splits into "archive.tar" and
    // ".gz", while the dot in the folder "/a.b/" does not count.
    const struct { QString path; bool drive, folder, name, ext; QString expected; } cases[] = {
        {"/home/u/run.dat", false, true, false, false, "/home/u/"},
        {"/home/u/run.dat", false, false, true, false, "run"},
        {"/home/u/run.dat", false, false, false, true, ".dat"},
        {"/home/u/run.dat", false, false, true, true, "run.dat"},
        {"/home/u/run.dat", true, true, true, true, "/home/u/run.dat"},
        {"/home/u/run.dat", true, false, false, false, ""},
        {"/home/u/run.dat", false, true, false, true, "/home/u/.dat"},
        {"archive.tar.gz", false, true, true, false, "archive.tar"},
        {"archive.tar.gz", false, false, false, true, ".gz"},
        {"/a.b/c", false, false, true, true, "c"},
        {"/a.b/c", false, false, false, true, ""},
        {"/tmp/dir/", false, true, true, true, "/tmp/dir/"},
        {"/tmp/dir/", false, false, true, false, ""},
        {"", true, true, true, true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPathParts(c.path, c.drive, c.folder, c.name, c.ext), c.expected)
            << c.path.toStdString() << " " << c.drive << c.folder << c.name << c.ext;
}

TEST(PathUtils, GetModulePathOfThisProgram)
{
    const QString full = QCoreApplication::applicationFilePath();
    // The folder form ends in a slash, so that forms 1 and 3 put together give the full path
    // again, as the last check shows.
    EXPECT_EQ(GetModulePath(1), QCoreApplication::applicationDirPath() + "/");
    // Forms 2 and 3 agree here because the program file has no extension. The name is fixed in the
    // test, so renaming the test program means changing it here too.
    EXPECT_EQ(GetModulePath(2), "test_util");
    EXPECT_EQ(GetModulePath(3), "test_util");
    // 0 and 7 stand for numbers without a form of their own: they yield the full path.
    EXPECT_EQ(GetModulePath(0), full);
    EXPECT_EQ(GetModulePath(7), full);
    EXPECT_EQ(GetModulePath(1) + GetModulePath(3), full);
}

TEST(PathUtils, GetModuleVersionPadsToFourFields)
{
    // The version belongs to the whole process, so it is put back at the end for the tests that
    // follow.
    const QString saved = QCoreApplication::applicationVersion();
    const struct { QString version, expected; } cases[] = {
        {"", ""},
        {"2.5", "2.5.0.0"},
        {"7", "7.0.0.0"},
        {"1.2.3.4", "1.2.3.4"},
        {"1.2.3.4.5", "1.2.3.4"},
        {"3.1-beta", "3.1.0.0"},
        {"beta", ""},
    };
    for (const auto& c : cases) {
        QCoreApplication::setApplicationVersion(c.version);
        EXPECT_EQ(GetModuleVersion(), c.expected) << c.version.toStdString();
    }
    QCoreApplication::setApplicationVersion(saved);
}

TEST(PathUtils, MakeSequenceFileNameModes)
{
    const QDateTime at(QDate(2024, 5, 3), QTime(9, 5, 7));
    // Modes 0 and 1 ignore name and number and write day, hour and minute, here 03_09_05; mode 1
    // adds the seconds, 07. Mode 2 cuts the name at its first dot, so "run.old.dat" becomes "run",
    // and pads the number to at least four digits: 7 gives 0007, but 12345 stays whole. Any other
    // mode tried here gives an empty name.
    const struct { QString name, suffix; int number, mode; QString expected; } cases[] = {
        {"ignored", ".cht", 12, 0, "03_09_05.cht"},
        {"ignored", ".cht", 12, 1, "03_09_05_07.cht"},
        {"run.dat", ".cht", 12, 2, "run0012.cht"},
        {"run.old.dat", ".cht", 7, 2, "run0007.cht"},
        {"run", ".avi", 12345, 2, "run12345.avi"},
        {"run.dat", ".cht", 12, 3, ""},
        {"run.dat", ".cht", 12, -1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeSequenceFileName(c.name, c.suffix, c.number, c.mode, at), c.expected) << c.mode;

    // An invalid QDateTime reports day 0 and -1 for hour, minute and second. These go into the
    // name unchecked, so a caller has to pass a valid time to get a usable name.
    EXPECT_EQ(MakeSequenceFileName("", ".cht", 0, 1, QDateTime()), "00_-1_-1_-1.cht");
    // The clock form takes the local time of now.
    EXPECT_TRUE(QRegularExpression("^\\d\\d_\\d\\d_\\d\\d_\\d\\d\\.cht$")
                    .match(MakeSequenceFileName("", ".cht", 0, 1))
                    .hasMatch());
}
