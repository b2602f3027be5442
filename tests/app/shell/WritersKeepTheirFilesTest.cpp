// Every writer of a whole file keeps the earlier file when it may not, or
// cannot, replace it: the settings file, the region and classes files of a
// profile, a track file, a table and its export, and the registration of the
// database's data source in the user's ODBC configuration. A file marked
// read-only (0444) is refused to the administrator and to an ordinary user
// alike, and keeps its bytes, its inode and its mode; a disk that fills at
// the new file's last byte keeps the earlier file. Each failure is told with
// the system's reason.
#include "tests/common/FileSizeLimit.h"
#include "tests/common/ReadOnlyTarget.h"

#include "analysis/engine/Classes.h"
#include "data/engine/BaseObj.h"
#include "data/windows/GridDoc2.h"
#include "image/engine/AOI2.h"
#include "image/engine/AOIDoc.h"
#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/WinApp.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/profile/IniFile.h"
#include "samples/database/OdbcSource.h"
#include "tracking/windows/OrvanDoc.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace {

// One writer: its earlier file, and a save of new contents to a path that
// answers what the user (or the caller) is told, empty when it saved.
struct Writer {
    const char* name;
    QString fileName;
    QByteArray earlier;
    std::function<QString(const QString& path)> save;
};

// Twelve data sources of the user's, none of them the program's.
QByteArray TwelveDataSources()
{
    QByteArray text = "; the user's own data sources\n";
    for (int i = 1; i <= 12; ++i)
        text += QByteArray("[Lab") + QByteArray::number(i) + "]\nDriver=SQLite3\nDatabase=/srv/lab/" +
                QByteArray::number(i) + ".db\nDescription=Bench " + QByteArray::number(i) + "\n\n";
    return text;
}

// A table of three rows.
std::unique_ptr<CGridDoc2> ThreeRows()
{
    auto table = std::make_unique<CGridDoc2>();
    for (int i = 0; i < 3; ++i)
        table->AddObject(new CBaseObj);
    table->UpdateColumnTitles();
    return table;
}

QString LastBox()
{
    return MessageBoxRecorder::Instance().LastText();
}

class WritersKeepTheirFiles : public testing::Test {
protected:
    void SetUp() override
    {
        m_app.m_pszProfileName = m_dir.filePath(QStringLiteral("orvan32.ini"));
        m_odbcIni = qgetenv("ODBCINI");
        MessageBoxRecorder::Instance().Clear();
        CommonDialogRecorder::Instance().Clear();
    }
    void TearDown() override
    {
        qputenv("ODBCINI", m_odbcIni);
        CommonDialogRecorder::Instance().Clear();
    }

    std::vector<Writer> Writers()
    {
        return {
            {"settings", QStringLiteral("orvan.ini"), "[Grabber]\nProfile=Old\n",
             [](const QString& path) {
                 CIniFile ini;
                 ini.Load(path);
                 ini.SetString(QStringLiteral("Grabber"), QStringLiteral("Profile"), QStringLiteral("Lab bench 2"));
                 QString error;
                 return ini.Save(path, &error) ? QString() : error;
             }},
            {"regions", QStringLiteral("Lab.AOI"), "earlier regions",
             [](const QString& path) {
                 CAOIDoc regions;
                 regions.SetImageSize(200, 100, TRUE);
                 regions.AddAOI(std::make_unique<CAOI2>(CRect(10, 10, 60, 40)));
                 regions.AddAOI(std::make_unique<CAOI2>(CRect(80, 20, 150, 90)));
                 regions.SetModifiedFlag(TRUE);
                 QString error;
                 return regions.SaveAOIFile(path, &error) ? QString() : error;
             }},
            {"classes", QStringLiteral("Lab.classes"), "earlier classes",
             [](const QString& path) {
                 CClasses classes;
                 classes.AddClass(QStringLiteral("Normal"));
                 classes.AddClass(QStringLiteral("Pathological"));
                 QString error;
                 return classes.SaveFile(path, &error) ? QString() : error;
             }},
            {"track", QStringLiteral("walk.fow"), "earlier tracks",
             [](const QString& path) {
                 MessageBoxRecorder::Instance().Clear();
                 COrvanDoc doc;
                 doc.OnNewDocument();
                 return doc.OnSaveDocument(path) ? QString() : LastBox();
             }},
            {"table", QStringLiteral("table.xml"), "earlier table",
             [](const QString& path) {
                 MessageBoxRecorder::Instance().Clear();
                 return ThreeRows()->OnSaveDocument(path) ? QString() : LastBox();
             }},
            {"export", QStringLiteral("table.csv"), "earlier export",
             [](const QString& path) {
                 MessageBoxRecorder::Instance().Clear();
                 CommonDialogRecorder::Instance().QueueFile(path);
                 ThreeRows()->OnExportCsv();
                 return LastBox();
             }},
            {"data-source registration", QStringLiteral("odbc.ini"), TwelveDataSources(),
             [this](const QString& path) {
                 qputenv("ODBCINI", QFile::encodeName(path));
                 QString error;
                 return RegisterSQLiteDataSource(QStringLiteral("VEDI"), m_dir.filePath(QStringLiteral("VEDI.db")),
                                                 QStringLiteral("VEDI Database"), &error)
                            ? QString()
                            : error;
             }},
        };
    }

    void Seed(const Writer& writer, const QString& path)
    {
        QFile::remove(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        ASSERT_EQ(file.write(writer.earlier), writer.earlier.size());
    }

    // The files of the folder that belong to the save of fileName.
    QStringList Beside(const QString& fileName) const
    {
        return QDir(m_dir.path()).entryList({QLatin1Char('*') + fileName + QLatin1Char('*')},
                                            QDir::Files | QDir::Hidden);
    }

    QTemporaryDir m_dir;
    CWinApp m_app;
    QByteArray m_odbcIni;
};

} // namespace

TEST_F(WritersKeepTheirFiles, AFileMarkedReadOnlyIsKeptAndTheRefusalToldToEveryUser)
{
    // The folder is everyone's, so an ordinary user could rename over the file.
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0777), 0);
    const bool ordinaryUser = testsupport::OrdinaryUser().has_value();
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(writer.name);
        const QString path = m_dir.filePath(writer.fileName);
        // The writer saves where it may.
        EXPECT_EQ(writer.save(m_dir.filePath(QStringLiteral("probe-") + writer.fileName)).toStdString(), "");
        Seed(writer, path);
        ASSERT_TRUE(testsupport::MarkReadOnly(path));
        const testsupport::FileState before = testsupport::StateOf(path);

        const QString told = writer.save(path);
        EXPECT_TRUE(told.contains(QStringLiteral("Permission denied"))) << "told: " << told.toStdString();
        EXPECT_TRUE(testsupport::StateOf(path) == before)
            << "the administrator replaced it: " << testsupport::StateOf(path).Describe() << ", was "
            << before.Describe();

        if (ordinaryUser) {
            const auto refused = testsupport::RunAsOrdinaryUser(
                [&] {
                    // The user could rename over the file: the refusal is the writer's.
                    return ::access(QFile::encodeName(m_dir.path()).constData(), W_OK | X_OK) == 0 &&
                           writer.save(path).contains(QStringLiteral("Permission denied"));
                });
            EXPECT_EQ(refused, std::optional<bool>(true)) << "an ordinary user's save was not refused with its reason";
            EXPECT_TRUE(testsupport::StateOf(path) == before)
                << "an ordinary user replaced it: " << testsupport::StateOf(path).Describe() << ", was "
                << before.Describe();
        }
        EXPECT_EQ(Beside(writer.fileName).size(), 2) << Beside(writer.fileName).join(' ').toStdString();
    }
    if (!ordinaryUser)
        GTEST_SKIP() << "the saves of an ordinary user need a run as root and the user nobody";
}

TEST_F(WritersKeepTheirFiles, ADiskFullAtTheLastByteKeepsTheEarlierFileAndSaysWhy)
{
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(writer.name);
        const QString path = m_dir.filePath(writer.fileName);
        Seed(writer, path);
        // The size of the new file, from a save where there is room.
        const QString probe = m_dir.filePath(QStringLiteral("probe-") + writer.fileName);
        QFile::copy(path, probe);
        ASSERT_EQ(writer.save(probe).toStdString(), "");
        const qint64 newSize = QFileInfo(probe).size();
        ASSERT_GT(newSize, 1);
        const testsupport::FileState before = testsupport::StateOf(path);

        const auto told = testsupport::RunWithFileSizeLimit(rlim_t(newSize - 1), [&] {
            return writer.save(path).contains(QStringLiteral("File too large"));
        });
        EXPECT_EQ(told, std::optional<bool>(true)) << "the cut save was not told with the system's reason";
        EXPECT_TRUE(testsupport::StateOf(path) == before)
            << testsupport::StateOf(path).Describe() << ", was " << before.Describe();
        EXPECT_EQ(Beside(writer.fileName).size(), 2) << Beside(writer.fileName).join(' ').toStdString();
    }
}

TEST_F(WritersKeepTheirFiles, RegisteringTheDataSourceKeepsTheUsersOtherSourcesAndReadsBack)
{
    const QString path = m_dir.filePath(QStringLiteral("odbc.ini"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(TwelveDataSources());
        // A source of the program's name from an earlier folder is replaced.
        file.write("[VEDI]\nDriver=SQLite3\nDatabase=/old/place.db\n");
    }
    qputenv("ODBCINI", QFile::encodeName(path));
    const QString database = m_dir.filePath(QStringLiteral("Patienten2003.db"));
    QString error;
    ASSERT_TRUE(RegisterSQLiteDataSource(QStringLiteral("VEDI"), database, QStringLiteral("VEDI Database"), &error))
        << error.toStdString();
    const OdbcDataSource vedi = ReadDataSource(QStringLiteral("VEDI"));
    EXPECT_EQ(vedi.database, database);
    EXPECT_TRUE(IsSQLiteDriver(vedi.driver));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith(TwelveDataSources())) << text.toStdString();
    EXPECT_EQ(text.count("[VEDI]"), 1);
    EXPECT_FALSE(text.contains("/old/place.db"));
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(ReadDataSource(QStringLiteral("Lab%1").arg(i)).database, QStringLiteral("/srv/lab/%1.db").arg(i));
}
