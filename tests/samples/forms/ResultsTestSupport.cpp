/*
 * Prepares the program state that the results form needs and replaces its hardware, message boxes
 * and field counting by test versions. The counting function set in SetUp stands in for a real
 * run: it hands the form the prepared count and tracks, lets a test act in the middle of the run
 * and saves the tracks. The document is opened on first use, and OpenForm then attaches a new form
 * and its frame to it. Rows and track files are written past the form, so a form that is already
 * open has to be updated to see them.
 */
#include "tests/samples/forms/ResultsTestSupport.h"

#include "platform/framework/CmdUI.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/object/Object.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/tracks/Track.h"
#include "tracking/tracks/TrackElement.h"

#include <QDir>
#include <QLineEdit>
#include <QSqlQuery>

void ResultsFormTest::SetUp()
{
    SamplesTest::SetUp();
    m_resultsApp.m_strTracks = m_dir.path() + QStringLiteral("/fow/");
    QDir().mkpath(m_resultsApp.m_strTracks);
    SetSampleApp(&m_resultsApp);
    SetResultsGrabber(&m_grabber);
    MessageBoxRecorder::Instance().Install();
    MessageBoxRecorder::Instance().Clear();
    SetFieldCounter([this](COrvanDoc& doc, sFieldCount& count, CDocument*) {
        ++m_nCounts;
        // An answer other than 1 returns before the count or the document is touched, which is how
        // a test gets a run without results.
        if (m_nCounterAnswer != 1)
            return m_nCounterAnswer;
        count = m_nextCount;
        FillTracks(doc, m_nextTracks, m_nNextFrames);
        if (m_duringRun) {
            doc.m_bRun = TRUE;
            m_duringRun(doc);
            doc.m_bRun = FALSE;
        }
        // The file is written after the test's function has run, so tracks it changed are saved
        // too.
        doc.OnSaveDocument(doc.GetPathName());
        return 1;
    });
}

void ResultsFormTest::TearDown()
{
    // The counting function refers to this fixture and is removed first. The frame with its form
    // goes before the document, which the form uses as its view.
    SetFieldCounter({});
    SetResultsGrabber(nullptr);
    m_frame.reset();
    m_doc.reset();
    SamplesTest::TearDown();
}

CDBDocADO& ResultsFormTest::Doc()
{
    if (!m_doc) {
        m_doc = OpenDocument();
        EXPECT_NE(m_doc, nullptr);
    }
    return *m_doc;
}

long ResultsFormTest::AddCurrentPatient(const QString& name)
{
    m_nPatient = AddPatient(Db(), name);
    // The row was inserted without the recordset, so it is read again. Moving to the last record
    // makes the new patient current, provided it sorts last.
    Doc().GetPatientRecordset()->Requery();
    Doc().GetPatientRecordset()->MoveLast();
    return m_nPatient;
}

long ResultsFormTest::AddRow(int type, int index, int cells, double schnell, const QString& file, double immotil)
{
    Db().Execute(QStringLiteral("INSERT INTO RESULTS (PatientenID, Typ, SpermiogrammNr, AnzahlSpuren, "
                                "SchnellLinearProg, Immotil, SpurDateiname) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {qlonglong(m_nPatient), type, index, cells, schnell, immotil,
                  file.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(file)});
    // The newest row is found by its highest id, which holds while ids rise and nobody else
    // inserts in between.
    QSqlQuery q = Db().Query(QStringLiteral("SELECT MAX(ResultID) FROM RESULTS"));
    q.next();
    return long(q.value(0).toLongLong());
}

QVariant ResultsFormTest::Stored(long resultId, const QString& column)
{
    QSqlQuery q = Db().Query(QStringLiteral("SELECT %1 FROM RESULTS WHERE ResultID = ?").arg(column),
                             {QVariant(qlonglong(resultId))});
    // A missing row gives a text of its own, so it can be told from a column that is NULL.
    return q.next() ? q.value(0) : QVariant(QStringLiteral("<no row>"));
}

int ResultsFormTest::RowCount(const QString& where)
{
    QSqlQuery q = Db().Query(QStringLiteral("SELECT COUNT(*) FROM RESULTS WHERE ") + where);
    q.next();
    return q.value(0).toInt();
}

CDBResults* ResultsFormTest::OpenForm()
{
    auto object = CRuntimeClass::CreateObjectByName(QStringLiteral("CDBResults"));
    m_form = dynamic_cast<CDBResults*>(object.get());
    EXPECT_NE(m_form, nullptr);
    object.release();
    m_frame = std::make_unique<CMDIChildWnd>();
    Doc().AddView(m_form);
    m_frame->SetView(m_form);
    m_form->OnInitialUpdate();
    return m_form;
}

void ResultsFormTest::FillTracks(COrvanDoc& doc, const std::vector<PreparedTrack>& tracks, int frames)
{
    for (const PreparedTrack& p : tracks) {
        CTrack* track = doc.AddNewTrack();
        track->SetSize(p.points, 0);
        for (int i = 0; i < p.points; ++i) {
            C3DTrackElement2009 e;
            e.Set(i == 0 ? DWORD(p.points) : DWORD(40 * i), WORD(p.x0 + p.dx * i), WORD(p.y0 + p.dy * i), 0, 100, 40,
                  0.0f, 0, 0);
            track->AddPoint(e, WORD(i));
        }
        // The class is set after Evaluate, so the prepared class stands whatever the evaluation
        // finds.
        track->Evaluate(doc.m_nStopReactThres, 1.0f);
        track->m_nWhoClass = p.whoClass;
    }
    doc.m_nFrameCounter = frames;
}

void ResultsFormTest::WriteTrackFile(const QString& name, const std::vector<PreparedTrack>& tracks, int frames)
{
    COrvanDoc doc;
    doc.OnNewDocument();
    FillTracks(doc, tracks, frames);
    // A failed assertion in a helper leaves just the helper; the calling test goes on.
    ASSERT_TRUE(doc.OnSaveDocument(m_resultsApp.m_strTracks + name));
}

QString ResultsFormTest::Shown(UINT id) const
{
    auto* edit = qobject_cast<QLineEdit*>(FindControl(m_form, id));
    EXPECT_NE(edit, nullptr) << "control " << id;
    return edit ? edit->text() : QString();
}

bool ResultsFormTest::CommandEnabled(UINT id)
{
    CCmdUI ui(id);
    ui.DoUpdate(m_form, true);
    // A command for which no handler set a state counts as disabled.
    return ui.Enabled().value_or(false);
}

MessageBoxRecorder& ResultsFormTest::Boxes()
{
    return MessageBoxRecorder::Instance();
}
