#pragma once
// Fixtures of the database window tests: a SQLite file through the real
// ODBC driver, a database document on its connection, a main frame with a
// status bar, and result rows written by plain SQL.

#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/StatusBar.h"
#include "tests/samples/SamplesTestSupport.h"

#include <QVariant>

// One RESULTS row; unset values are stored as null.
struct TestResultRow {
    long patient = 0;
    int spermiogram = 0;
    int type = 0;
    QVariant tracks = 10;
    QVariant concentration = 1.0;
    QVariant immotile = 25.0, localMotile = 25.0, circling = 0.0, slow = 25.0, fastLinear = 25.0;
    QVariant vcl = 1.0, vsl = 1.0, vap = 1.0, wob = 1.0, alh = 1.0;
    QVariant date = QStringLiteral("2024-03-01");
    QVariant time = QStringLiteral("12:00:00");
    QVariant file;
};

class DBWindowTest : public SamplesTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static void AddResult(CAdoConnection& connection, const TestResultRow& row);

    std::shared_ptr<CAdoConnection> m_connection;
    std::unique_ptr<CDBDocADO> m_doc;
    CMDIFrameWnd* m_frame = nullptr;
    CStatusBar* m_bar = nullptr;
};
