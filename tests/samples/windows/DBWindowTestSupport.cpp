/*
 * Prepares each database window test and takes it apart again, and offers a helper that inserts
 * result rows. SetUp clears the message recorder, opens a new database, upgrades its schema and
 * then hangs a document and a visible frame on it. TearDown releases the document before the
 * connection.
 */
#include "tests/samples/windows/DBWindowTestSupport.h"

#include "platform/msgbox/MessageBox.h"

void DBWindowTest::SetUp()
{
    SamplesTest::SetUp();
    MessageBoxRecorder::Instance().Install();
    MessageBoxRecorder::Instance().Clear();
    m_connection = OpenNew();
    // The whole current layout (MORPHOLOGY and ReportTexte too).
    CAdoRecordset patients(m_connection);
    patients.Open(kPatientSelect);
    // The upgrade works through the open patient recordset, so that must come first; the empty
    // callback ignores the number passed to it.
    UpgradeSchema(*m_connection, patients, 1, [](int) {});
    m_doc = std::make_unique<CDBDocADO>();
    m_doc->m_pConnection = m_connection;
    m_frame = new CMDIFrameWnd;
    m_frame->setStatusBar(m_bar = new CStatusBar(m_frame));
    m_bar->SetIndicators({0});
    m_app->SetMainFrame(m_frame);
    m_frame->resize(1000, 600);
    m_frame->show();
}

void DBWindowTest::TearDown()
{
    MessageBoxRecorder::Instance().Clear();
    m_doc.reset();
    m_connection.reset();
    delete m_frame;
    SamplesTest::TearDown();
}

void DBWindowTest::AddResult(CAdoConnection& connection, const TestResultRow& r)
{
    // Eighteen columns, placeholders and values match by position, so a new column must be added
    // at the same place in all three lists.
    connection.Execute(
        QStringLiteral("INSERT INTO RESULTS (PatientenID, SpermiogrammNr, Typ, Datum, Zeit, AnzahlSpuren, "
                       "Konzentration, Immotil, LokalMotil, Kreislaeufer, Traege, SchnellLinearProg, VCL, VSL, VAP, "
                       "WOB, ALH, SpurDateiname) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {QVariant::fromValue(qlonglong(r.patient)), r.spermiogram, r.type, r.date, r.time, r.tracks, r.concentration,
         r.immotile, r.localMotile, r.circling, r.slow, r.fastLinear, r.vcl, r.vsl, r.vap, r.wob, r.alh, r.file});
}
