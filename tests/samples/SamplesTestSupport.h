#pragma once
// Fixtures of the sample database tests: a private ODBC configuration
// ($ODBCINI in a fresh folder), SQLite files reached through the real ODBC
// driver, an application object whose profile is a file of that folder, and
// a test application for the database document.

#include "platform/framework/WinApp.h"
#include "samples/database/DBDocADO.h"
#include "samples/database/DBSchema.h"
#include "samples/odbcconfig/PrivateOdbcConfig.h"
#include "samples/database/SampleApp.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

class PgCluster;

// Where a test's "VEDI" lives: a SQLite file, or a throw-away PostgreSQL
// cluster (the shared server of a laboratory).
enum class Backend { SQLite, PostgreSQL };
std::string BackendName(const testing::TestParamInfo<Backend>& info);

// Another workstation holding a write transaction over every row of the
// tables (on SQLite that locks the whole file), until Release or its end.
class CLockHolder {
public:
    CLockHolder();
    ~CLockHolder();
    void Hold(const QStringList& tables);
    void Release();

private:
    std::unique_ptr<CAdoConnection> m_connection;
};

// Counts the segmentation profile calls and keeps the Type flag word.
class CTestSegmentation : public IShellSegmentation, public ISegmentationProfiles {
public:
    DWORD GetFormType() const override { return m_type; }
    void SetFormType(DWORD type) override { m_type = type; }
    ISegmentationProfiles* GetProfiles() override { return this; }
    BOOL SelectProfile(const QString& name) override
    {
        ++m_nSelects;
        return m_known.contains(name);
    }
    BOOL SaveProfile(const QString& name) override
    {
        ++m_nSaves;
        m_known << name;
        return TRUE;
    }
    DWORD m_type = 0;
    QStringList m_known;
    int m_nSelects = 0;
    int m_nSaves = 0;
};

class CTestSampleApp : public ISampleApp {
public:
    QString GetCurrentProfileName() const override { return m_strProfile; }
    bool IsSettingsChanged() const override { return m_bChanged; }
    void ClearSettingsChanged() override { m_bChanged = false; }
    IShellSegmentation& GetSegmentation() override { return m_segmentation; }
    IGrabberProfiles& GetGrabberProfiles() override { return *m_pGrabber; }
    double GetCalibrationFactor() const override { return 0.5; }

    QString m_strProfile;
    bool m_bChanged = false;
    CTestSegmentation m_segmentation;
    IGrabberProfiles m_noGrabber;
    IGrabberProfiles* m_pGrabber = &m_noGrabber;
};

class SamplesTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the private ODBC configuration by the text and makes
    // unixODBC forget what it cached of the one before (its cache lives for
    // about 20 s and is cleared by its own writes).
    void WriteOdbcIni(const QByteArray& text);
    QString OdbcIniPath() const { return m_odbc->IniPath(); }
    // A new SQLite file registered as the user source dsn (NoCreat: the file
    // is made empty first). The file's path.
    QString RegisterFile(const QString& dsn, const QString& fileName);
    // An open connection to the source, with the current tables made.
    std::shared_ptr<CAdoConnection> OpenNew(const QString& dsn = QStringLiteral("TVXTEST"),
                                            const QString& fileName = QStringLiteral("test.db"));
    // "<data root>/Data/Patienten2003.db".
    static QString DefaultDatabasePath();
    // A database document through OnNewDocument; null when that failed.
    std::unique_ptr<CDBDocADO> OpenDocument();
    // Adds a patient by plain SQL; its key.
    static long AddPatient(CAdoConnection& connection, const QString& lastName);
    // Points "VEDI" at the backend, with the data source's lock wait
    // "Timeout" in milliseconds: a new empty SQLite file (the document makes
    // its tables) or a started cluster. False with what is missing in whyNot
    // (the test is then skipped).
    bool UseBackend(Backend backend, int lockWaitMs, std::string& whyNot);
    // The same with the data source's lock wait given as its lines of the
    // ODBC configuration ("Timeout=0\n", or nothing for a source without).
    bool UseBackend(Backend backend, const QByteArray& waitLines, std::string& whyNot);

    QTemporaryDir m_dir;
    std::unique_ptr<CPrivateOdbcConfig> m_odbc;
    std::unique_ptr<CWinApp> m_app;
    CTestSampleApp m_sampleApp;
    std::shared_ptr<PgCluster> m_cluster;
};
