/*
 * Checks reading, writing and deleting ini entries through the private-profile functions, using
 * real files in a temporary folder. A test writes raw bytes, calls the functions with the file's
 * path, then compares the values read back or the exact bytes left on disk, so line endings, order
 * and encoding count as well. Each fixture test gets its own folder and shares no file with
 * another. The number parser is checked by itself, without a file.
 */
#include "platform/profile/IniFile.h"
#include "platform/profile/PrivateProfile.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class Profile : public testing::Test {
protected:
    QString Path(const QString& name = QStringLiteral("settings.ini")) const { return m_dir.filePath(name); }

    // ASSERT_TRUE returns only from this helper, so after a failed open the test itself still goes
    // on. The local QFile closes and flushes at the end of the scope, before the functions under
    // test open the same path.
    void WriteBytes(const QByteArray& bytes, const QString& name = QStringLiteral("settings.ini")) const
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray ReadBytes(const QString& name = QStringLiteral("settings.ini")) const
    {
        QFile file(Path(name));
        // No text mode, so "\r\n" reaches the comparison unchanged. A file that cannot be opened
        // gives the same result as an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Removed with its contents when the fixture is destroyed, after each test.
    QTemporaryDir m_dir;
};

// One file with the awkward cases together: blanks around names and values, a key containing
// brackets, paired and unpaired quotes, an empty value, a line without '=', and a section repeated
// in other letter case.
const QByteArray kSettings = "; written by hand\n"
                             "[PathName]\n"
                             "  FOW = /data/fow/  \n"
                             "Images=/data/images/\n"
                             "\n"
                             "[Key Test]\n"
                             "Key (x) [1]=odd\n"
                             "Quoted=\" padded \"\n"
                             "Single='x'\n"
                             "Half=\"open\n"
                             "Empty=\n"
                             "no equals sign here\n"
                             ";Commented=1\n"
                             "[pathname]\n"
                             "Later=shadowed\n";

} // namespace

TEST_F(Profile, ReadsNamesWithoutCaseAndValuesTrimmed)
{
    WriteBytes(kSettings);
    const QString ini = Path();
    EXPECT_EQ(GetPrivateProfileString("pathname", "fow", "def", ini), "/data/fow/");
    EXPECT_EQ(GetPrivateProfileString("PATHNAME", "IMAGES", "def", ini), "/data/images/");
    EXPECT_EQ(GetPrivateProfileString("key test", "key (X) [1]", "def", ini), "odd");
    // Blanks outside the quotes are trimmed and those inside them survive.
    EXPECT_EQ(GetPrivateProfileString("Key Test", "Quoted", "def", ini), " padded ");
    EXPECT_EQ(GetPrivateProfileString("Key Test", "Single", "def", ini), "x");
    // Quotes come off only as a pair; a lone opening one stays part of the value.
    EXPECT_EQ(GetPrivateProfileString("Key Test", "Half", "def", ini), "\"open");
    EXPECT_EQ(GetPrivateProfileString("Key Test", "Empty", "def", ini), ""); // present: not the default
    // Missing keys, sections and files, comments and lines without '='.
    EXPECT_EQ(GetPrivateProfileString("Key Test", "Commented", "def", ini), "def");
    EXPECT_EQ(GetPrivateProfileString("Key Test", "no equals sign here", "def", ini), "def");
    EXPECT_EQ(GetPrivateProfileString("PathName", "Later", "def", ini), "def"); // first section counts
    EXPECT_EQ(GetPrivateProfileString("Nowhere", "fow", "def", ini), "def");
    EXPECT_EQ(GetPrivateProfileString("PathName", "fow", "def", Path("missing.ini")), "def");

    // The repeated [pathname] adds no second entry, and the names keep the spelling of the file.
    EXPECT_EQ(GetPrivateProfileSectionNames(ini), QStringList({"PathName", "Key Test"}));
    // Keys come in file order. An empty value still counts as a key; the comment and the line
    // without '=' do not.
    EXPECT_EQ(GetPrivateProfileKeys("key test", ini), QStringList({"Key (x) [1]", "Quoted", "Single", "Half", "Empty"}));
    EXPECT_TRUE(GetPrivateProfileKeys("Nowhere", ini).isEmpty());
    EXPECT_TRUE(GetPrivateProfileSectionNames(Path("missing.ini")).isEmpty());
}

TEST(IniFileParseInt, ReadsLeadingDecimalDigits)
{
    // Parsing stops at the first character that is not a digit, so "0x1F" gives 0, and a sign must
    // touch its digits. Larger numbers keep their low 32 bits: 4294967295 becomes -1 and
    // 4294967296 becomes 0. The smallest int is written as a subtraction because 2147483648 does
    // not fit an int literal.
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"42", 42},           {"  42", 42},    {"\t-17", -17},        {"+8", 8},
        {"12abc", 12},        {"3.9", 3},      {"0x1F", 0},           {"abc", 0},
        {"-", 0},             {"- 5", 0},      {"007", 7},            {"2147483647", 2147483647},
        {"4294967295", -1},   {"4294967296", 0}, {"-2147483648", -2147483647 - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CIniFile::ParseInt(c.text), c.value) << c.text;
}

TEST_F(Profile, IntReadGivesDefaultOnlyForMissingOrEmptyValues)
{
    WriteBytes("[Tracking]\nSmooth=0\nMode= 12 px\nWord=yes\nEmpty=\nQuoted=\"5\"\n");
    const QString ini = Path();
    EXPECT_EQ(GetPrivateProfileInt("tracking", "smooth", 1, ini), 0);
    EXPECT_EQ(GetPrivateProfileInt("Tracking", "Mode", 1, ini), 12);
    // Text without digits is present, so it reads as 0 and not as the default.
    EXPECT_EQ(GetPrivateProfileInt("Tracking", "Word", 1, ini), 0);
    // Unlike the string read, which returns the empty value itself, the int read falls back to the
    // default here.
    EXPECT_EQ(GetPrivateProfileInt("Tracking", "Empty", 7, ini), 7);
    EXPECT_EQ(GetPrivateProfileInt("Tracking", "Quoted", 7, ini), 5);
    EXPECT_EQ(GetPrivateProfileInt("Tracking", "Missing", -3, ini), -3);
    EXPECT_EQ(GetPrivateProfileInt("Tracking", "Smooth", 9, Path("missing.ini")), 9);
}

TEST_F(Profile, WritingKeepsOtherLinesOrderAndSpelling)
{
    WriteBytes("; settings\r\n"
               "[PathName]\r\n"
               "FOW = old\r\n"
               "; about images\r\n"
               "Images=/img/\r\n"
               "\r\n"
               "[Tracking]\r\n"
               "Smooth=1\r\n");
    const QString ini = Path();
    // The whole line is rewritten: the key keeps the file's spelling "FOW", while the blanks
    // around '=' go.
    EXPECT_TRUE(WritePrivateProfileString("pathname", "fow", "/new/fow/", ini));
    // The value is trimmed, and the new key goes after the section's last entry, ahead of the
    // blank line that separates the sections.
    EXPECT_TRUE(WritePrivateProfileString("PathName", "Videos", " /vid/ ", ini));
    EXPECT_TRUE(WritePrivateProfileInt("TrackClassification", "Type", -2, ini));
    // By now another section follows [Tracking], so the key has to be inserted in the middle of
    // the file, not appended.
    EXPECT_TRUE(WritePrivateProfileInt("Tracking", "Key (x) [1]", 2147483647L, ini));
    // Added lines take the "\r\n" of the existing ones, and the new section is set off by a blank
    // line.
    EXPECT_EQ(ReadBytes(),
              "; settings\r\n"
              "[PathName]\r\n"
              "FOW=/new/fow/\r\n"
              "; about images\r\n"
              "Images=/img/\r\n"
              "Videos=/vid/\r\n"
              "\r\n"
              "[Tracking]\r\n"
              "Smooth=1\r\n"
              "Key (x) [1]=2147483647\r\n"
              "\r\n"
              "[TrackClassification]\r\n"
              "Type=-2\r\n");
    EXPECT_EQ(GetPrivateProfileInt("trackclassification", "TYPE", 0, ini), -2);
}

TEST_F(Profile, WriteCreatesAMissingFile)
{
    const QString ini = Path("new.ini");
    EXPECT_TRUE(WritePrivateProfileString("General", "Name", "x", ini));
    EXPECT_TRUE(WritePrivateProfileString("General", "Other", "y", ini));
    // A new file gets "\n" endings and no blank line before its first section.
    EXPECT_EQ(ReadBytes("new.ini"), "[General]\nName=x\nOther=y\n");
    // A missing folder is not made.
    EXPECT_FALSE(WritePrivateProfileString("General", "Name", "x", Path("no/such/folder.ini")));
}

TEST_F(Profile, DeletesKeysAndSections)
{
    WriteBytes("[A]\nx=1\ny=2\n\n[B]\nz=3\n\n[a]\nX=4\n[C]\nw=5\n");
    const QString ini = Path();
    // Deleting reaches every section of that name, although reading looks only at the first: both
    // "x=1" and "X=4" go, while the emptied [a] header stays.
    EXPECT_TRUE(DeletePrivateProfileKey("a", "X", ini));
    EXPECT_EQ(ReadBytes(), "[A]\ny=2\n\n[B]\nz=3\n\n[a]\n[C]\nw=5\n");
    EXPECT_EQ(GetPrivateProfileString("A", "x", "gone", ini), "gone");
    // A section goes from its header up to the next header, including the blank line at its end.
    EXPECT_TRUE(DeletePrivateProfileSection("b", ini));
    EXPECT_EQ(ReadBytes(), "[A]\ny=2\n\n[a]\n[C]\nw=5\n");
    EXPECT_TRUE(DeletePrivateProfileSection("A", ini)); // both sections of that name
    EXPECT_EQ(ReadBytes(), "[C]\nw=5\n");
    EXPECT_EQ(GetPrivateProfileSectionNames(ini), QStringList({"C"}));

    // Deleting what is not there succeeds and touches nothing.
    EXPECT_TRUE(DeletePrivateProfileKey("C", "nothing", ini));
    EXPECT_TRUE(DeletePrivateProfileSection("Nothing", ini));
    EXPECT_TRUE(DeletePrivateProfileKey("C", "w", Path("missing.ini")));
    EXPECT_FALSE(QFile::exists(Path("missing.ini")));
    EXPECT_EQ(ReadBytes(), "[C]\nw=5\n");
}

TEST_F(Profile, RefusesTextThatWouldChangeTheFileStructure)
{
    WriteBytes("[A]\nx=1\n");
    const QString ini = Path();
    // Each entry would read back as something else: a line break starts a new line, "a=b" would
    // split at its first '=', "[B]" would look like a header and ";x" like a comment, and a blank
    // key has no name.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"A", "x", "1\n[Forged]\nkey=2"}, {"A", "x", "1\r2"}, {"A\n[B]", "x", "1"}, {"A", "x\ny", "1"},
        {"A", "a=b", "1"},                {"A", "[B]", "1"},  {"A", ";x", "1"},     {"A", "  ", "1"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, ini)) << c.key << " = " << c.value;
    EXPECT_EQ(ReadBytes(), "[A]\nx=1\n");
}

TEST_F(Profile, ReadsWindows1252AndWritesUtf8)
{
    // The literals are split after \xDF because a hex escape takes in every hex digit that
    // follows, and 'e' is one.
    WriteBytes("[Kalibrierung]\nEinheit=\xB5m\nStra\xDF" "e=Gr\xFC\xDF" "e \x80\n");
    const QString ini = Path();
    EXPECT_EQ(GetPrivateProfileString("Kalibrierung", "Einheit", "", ini), QString::fromUtf8("µm"));
    EXPECT_EQ(GetPrivateProfileString("kalibrierung", QString::fromUtf8("STRAßE"), "", ini),
              QString::fromUtf8("Grüße €"));
    EXPECT_TRUE(WritePrivateProfileString("Kalibrierung", "Faktor", QString::fromUtf8("1,5 µ"), ini));
    // A write converts the whole file, old lines included, since one file cannot mix both
    // encodings and still be decoded.
    EXPECT_EQ(ReadBytes(), QString::fromUtf8("[Kalibrierung]\nEinheit=µm\nStraße=Grüße €\nFaktor=1,5 µ\n").toUtf8());
    EXPECT_EQ(GetPrivateProfileString("Kalibrierung", "Einheit", "", ini), QString::fromUtf8("µm"));
}

// A write that cannot complete returns false and leaves the file as it was,
// with no half-written file beside it.
TEST_F(Profile, FailedWriteLeavesTheOldFileIntact)
{
    const QByteArray old = "[A]\nx=1\n";
    WriteBytes(old);
    const QString ini = Path();

    // The disk fills up in the middle of the write (a file-size limit stands
    // in for it, and holds for every user).
    {
        // The default action of SIGXFSZ ends the process. Once ignored, the write past the limit
        // fails with an error instead.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // The old file has 8 bytes and fits; the new content, with its 200-character value, does
        // not. Only the soft limit changes, so it can be raised again.
        small.rlim_cur = 16;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool written = WritePrivateProfileString("A", "x", QString(200, QLatin1Char('v')), ini);
        // The limit holds for the whole process, so it is lifted before the result is checked or
        // anything else is written.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        EXPECT_FALSE(written);
    }
    EXPECT_EQ(ReadBytes(), old);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({"settings.ini"}));

    // A file that exists but cannot be read is never replaced.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.ini"));
    // A folder at the path exists but cannot be opened as a file, which must not be taken for a
    // missing file.
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "2", Path("folder.ini")));
    EXPECT_TRUE(QFileInfo(Path("folder.ini")).isDir());

    // A read-only folder (permissions do not hold for the superuser).
    if (geteuid() != 0) {
        // The ini file itself stays writable; only creating or renaming entries in the folder is
        // barred.
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_FALSE(WritePrivateProfileString("A", "x", "2", ini));
        // Write permission must come back, or the temporary folder could not be emptied at the
        // end.
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(ReadBytes(), old);
    }
}

TEST_F(Profile, ConcurrentWritesLoseNothing)
{
    // The file does not exist yet. A write changes one key but must keep all the others, so two
    // overlapping writes that are not serialised would lose one of the keys.
    const QString ini = Path();
    constexpr int kThreads = 4;
    constexpr int kKeys = 10;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it; ini may be a reference
        // because the threads are joined before it goes out of scope.
        threads.emplace_back([&ini, t] {
            for (int k = 0; k < kKeys; ++k) {
                WritePrivateProfileInt(QStringLiteral("T%1").arg(t), QStringLiteral("K%1").arg(k), t * 100 + k, ini);
                // Reads the neighbour's section while it is being written. The result is ignored,
                // since the key may not be there yet.
                GetPrivateProfileInt(QStringLiteral("T%1").arg((t + 1) % kThreads), QStringLiteral("K%1").arg(k), 0, ini);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Values run from 0 to 309 (thread 2, key 7 holds 207), so the default -1 can only mean a lost
    // key.
    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < kKeys; ++k)
            EXPECT_EQ(GetPrivateProfileInt(QStringLiteral("T%1").arg(t), QStringLiteral("K%1").arg(k), -1, ini),
                      t * 100 + k);
    }
}
