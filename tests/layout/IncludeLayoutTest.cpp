// The include layout of the source tree: each library in a folder of its
// own, includes only from the libraries a file's target links, no ring of
// folders. The checker is tried on a small made-up layout first, so that a
// fault in the checker cannot pass the real tree unseen.
#include "tests/layout/IncludeLayout.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using layout::Layout;
using layout::Target;

namespace {

// low ← high (passes low on) ← app; high loads plug at run time.
Layout SmallLayout()
{
    // The braces fill Target in its field order: name, type, folder, sources, linked, passedOn,
    // loaded. So high links low, passes it on and loads plug. No target lists side/S.h or
    // low/Unlisted.h, so those two can only be placed by their folder.
    return Layout({
        {"low", "SHARED_LIBRARY", "low", {"low/B.h", "low/B.cpp"}, {}, {}, {}},
        {"high", "SHARED_LIBRARY", "high", {"high/A.h", "high/A.cpp"}, {"low"}, {"low"}, {"plug"}},
        {"plug", "MODULE_LIBRARY", "plug", {"plug/P.h", "plug/P.cpp"}, {}, {}, {}},
        {"side", "SHARED_LIBRARY", "side", {"side/S.cpp"}, {}, {}, {}},
        {"app", "EXECUTABLE", "app", {"app/main.cpp"}, {"high"}, {}, {}},
        {"test_high", "EXECUTABLE", "tests/high", {"tests/high/T.cpp"}, {"high"}, {}, {}},
    });
}

struct IncludeCase {
    const char* file;
    const char* included;
    // True when IncludeFaults must return an empty list for this one include.
    bool allowed;
};

TEST(IncludeLayoutChecker, AllowsOnlyTheOwnLibraryAndWhatItsTargetLinksOrLoads)
{
    // The paths need not exist on disk, because only the table and the map of includes go into the
    // check. tests/common/S.h is listed by no target and lies in no library's folder, yet a test
    // may include it, while low/B.cpp may not reach into tests/.
    const IncludeCase cases[] = {
        {"high/A.cpp", "low/B.h", true},              // linked
        {"high/A.cpp", "high/A.h", true},             // its own
        {"high/A.cpp", "plug/P.h", true},             // loaded at run time
        {"app/main.cpp", "low/B.h", true},            // passed on by high
        {"low/B.cpp", "high/A.h", false},             // upward
        {"low/B.h", "high/A.h", false},               // a listed header too
        {"high/A.cpp", "side/S.h", false},            // not linked at all
        {"low/Unlisted.h", "high/A.h", false},        // an unlisted header belongs to its folder
        {"low/B.cpp", "tests/high/Fixture.h", false}, // a product file reaching into the tests
        {"tests/high/T.cpp", "tests/common/S.h", true},
        {"tests/high/T.cpp", "high/A.h", true},
        {"tests/high/T.cpp", "side/S.h", false},
    };
    const Layout small = SmallLayout();
    for (const IncludeCase& c : cases) {
        // Each pair goes in as a map of one file with one include, so a fault text can only come
        // from that pair.
        const QStringList faults = small.IncludeFaults({{c.file, {c.included}}});
        EXPECT_EQ(faults.isEmpty(), c.allowed) << c.file << " includes " << c.included << ": "
                                               << faults.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(IncludeLayoutChecker, FindsRingsOfFoldersAndLibrariesOutOfTheirFolders)
{
    const Layout small = SmallLayout();
    // An include in one direction is no ring. The next call adds the way back from low to high,
    // which closes it, and the two folders must give one text, not one for each starting point.
    EXPECT_TRUE(small.Cycles({{"high/A.cpp", {"low/B.h"}}}).isEmpty());
    const QStringList rings = small.Cycles({{"high/A.cpp", {"low/B.h"}}, {"low/B.cpp", {"high/A.h"}}});
    ASSERT_EQ(rings.size(), 1);
    EXPECT_TRUE(rings[0].contains(QLatin1String("high")) && rings[0].contains(QLatin1String("low"))) << rings[0].toStdString();

    EXPECT_TRUE(small.FolderFaults().isEmpty()) << small.FolderFaults().join(QLatin1Char('\n')).toStdString();
    // The planted faults overlap: three and five also share y, so more texts than the three
    // checked below may come out, and the checks search the joined text instead of comparing a
    // list. five has the folder y, but y/sub/Five.cpp lies closer to y/sub, the folder of four.
    const Layout shared({
        {"one", "SHARED_LIBRARY", "x", {"x/One.cpp"}, {}, {}, {}},
        {"two", "SHARED_LIBRARY", "x", {"x/Two.cpp"}, {}, {}, {}},
        {"three", "SHARED_LIBRARY", "y", {"z/Three.cpp"}, {}, {}, {}},
        {"four", "SHARED_LIBRARY", "y/sub", {"y/sub/Four.cpp"}, {}, {}, {}},
        {"five", "SHARED_LIBRARY", "y", {"y/sub/Five.cpp"}, {}, {}, {}},
    });
    const QString faults = shared.FolderFaults().join(QLatin1Char('\n'));
    EXPECT_TRUE(faults.contains(QLatin1String("one and two share the folder x"))) << faults.toStdString();
    EXPECT_TRUE(faults.contains(QLatin1String("three compiles z/Three.cpp, outside its folder y"))) << faults.toStdString();
    EXPECT_TRUE(faults.contains(QLatin1String("five compiles y/sub/Five.cpp, in the folder of four"))) << faults.toStdString();
}

TEST(IncludeLayoutChecker, ReadsTheTableAndRefusesALineThatIsNotATarget)
{
    QString error;
    // Seven fields are split by '|' and the lists inside them by ';'. The newline at the end must
    // not count as a second, empty target.
    const QList<Target> targets = layout::ParseTable(
        QStringLiteral("high|SHARED_LIBRARY|high|high/A.h;high/A.cpp|low|low|plug\n"), &error);
    ASSERT_EQ(targets.size(), 1) << error.toStdString();
    EXPECT_EQ(targets[0].sources, (QStringList{"high/A.h", "high/A.cpp"}));
    EXPECT_EQ(targets[0].loaded, QStringList{"plug"});
    // Three fields instead of seven: no target comes back, and the error names the line, counted
    // from 1.
    EXPECT_TRUE(layout::ParseTable(QStringLiteral("high|SHARED_LIBRARY|high\n"), &error).isEmpty());
    EXPECT_TRUE(error.contains(QLatin1String("line 1"))) << error.toStdString();
}

// The source tree as the build sees it.
class SourceTree : public ::testing::Test {
protected:
    // Runs once before the first test of the fixture, so the three tests share one walk over the
    // tree. A failed ASSERT leaves only this function.
    static void SetUpTestSuite()
    {
        // The build must define both TORVEX macros as string literals, since QStringLiteral takes
        // nothing else.
        QFile table(QStringLiteral(TORVEX_INCLUDE_LAYOUT));
        ASSERT_TRUE(table.open(QIODevice::ReadOnly)) << TORVEX_INCLUDE_LAYOUT;
        QString error;
        s_layout = new Layout(layout::ParseTable(QString::fromUtf8(table.readAll()), &error));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();

        const QDir root(QStringLiteral(TORVEX_SOURCE_DIR));
        s_includes = new QHash<QString, QStringList>;
        s_relative = new QStringList;
        // Folders still to visit. Taking the last one and adding its subfolders walks the tree
        // without recursion.
        QStringList pending{root.path()};
        while (!pending.isEmpty()) {
            const QDir dir(pending.takeLast());
            // Build folders (wherever they are) and hidden folders are not sources.
            if (dir.exists(QStringLiteral("CMakeCache.txt")))
                continue;
            // The match is on the start of the name, so a source folder called "builder" would be
            // left out of the checks as well.
            for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
                if (!sub.fileName().startsWith(QLatin1Char('.')) && !sub.fileName().startsWith(QLatin1String("build")))
                    pending << sub.filePath();
            for (const QFileInfo& file : dir.entryInfoList({"*.h", "*.cpp"}, QDir::Files)) {
                QFile source(file.filePath());
                if (!source.open(QIODevice::ReadOnly))
                    continue;
                // Relative to the root and with '/', the form the table uses, so that the file can
                // be found among the sources of the targets.
                const QString path = root.relativeFilePath(file.filePath());
                QStringList inTree;
                // The root is tried first. "tests/layout/IncludeLayout.h" is found from there and
                // kept, while a bare "IncludeLayout.h" written in that folder is found only beside
                // the file and noted in s_relative. A name found in neither place is passed over.
                for (const QString& included : layout::QuotedIncludes(QString::fromUtf8(source.readAll()))) {
                    if (root.exists(included))
                        inTree << included;
                    else if (file.dir().exists(included))
                        *s_relative << path + QStringLiteral(" includes \"") + included + QLatin1Char('"');
                }
                // Stored even when inTree is empty, so the size of the map is the number of files
                // read.
                s_includes->insert(path, inTree);
            }
        }
    }
    // delete accepts null, which s_includes and s_relative still hold if the set-up returned
    // early.
    static void TearDownTestSuite()
    {
        delete s_layout;
        delete s_includes;
        delete s_relative;
    }

    // Static because the set-up that fills them is static. The tests only read them.
    static Layout* s_layout;
    // From each file read to those of its quoted includes that exist from the root.
    static QHash<QString, QStringList>* s_includes;
    // Ready fault texts for includes found only beside the including file.
    static QStringList* s_relative;
};
Layout* SourceTree::s_layout = nullptr;
QHash<QString, QStringList>* SourceTree::s_includes = nullptr;
QStringList* SourceTree::s_relative = nullptr;

TEST_F(SourceTree, EveryLibraryHasAFolderOfItsOwnHoldingItsSources)
{
    // An empty table has no faults, so without this check the test would pass having looked at
    // nothing.
    ASSERT_GT(s_layout->Targets().size(), 0);
    EXPECT_TRUE(s_layout->FolderFaults().isEmpty()) << s_layout->FolderFaults().join(QLatin1Char('\n')).toStdString();
}

TEST_F(SourceTree, EveryIncludeIsByPathFromTheRootAndFromALibraryTheTargetLinks)
{
    // Guards against a wrong root folder, where no files would mean no faults.
    ASSERT_GT(s_includes->size(), 0);
    EXPECT_TRUE(s_relative->isEmpty()) << s_relative->join(QLatin1Char('\n')).toStdString();
    const QStringList faults = s_layout->IncludeFaults(*s_includes);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SourceTree, NoLibraryFoldersIncludeEachOtherInARing)
{
    const QStringList rings = s_layout->Cycles(*s_includes);
    EXPECT_TRUE(rings.isEmpty()) << rings.join(QLatin1Char('\n')).toStdString();
}

} // namespace
