/*
 * Checks how patients and their results become overview rows, and how those rows get into a grid
 * window. Tests insert patients and results through m_connection, then read the rows as text with
 * ReadOverviewRows or open them with ShowOverviewTable. LastPatient belongs directly after a
 * patient's INSERT, because it takes the highest key as the new patient's. Rows come out by
 * patient, then spermiogram, then type, so the tests address them by position.
 */
#include "tests/samples/windows/DBWindowTestSupport.h"

#include "data/engine/BaseObjII.h"
#include "data/windows/GridDoc2.h"
#include "data/windows/GridView2.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/msgbox/MessageBox.h"
#include "samples/windows/OverviewTable.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QProgressBar>
#include <QSqlQuery>

namespace {

// Positions within one row, counted from 0, so cALH is 23 and matches the row size of 24 checked
// below. The order has to follow the cells as ReadOverviewRows fills them; a name added in the
// middle shifts all later ones.
enum Column {
    cIndex, cName, cFirstname, cInsurance, cPhone, cPatientNo, cIntId, cDate, cTime, cSpermiogram, cType, cFields,
    cNumber, cMotile, cConc, cWhoA, cWhoB, cWhoC, cWhoD, cVCL, cVSL, cVAP, cWOB, cALH,
};

class OverviewTable : public DBWindowTest {
protected:
    long LastPatient()
    {
        QSqlQuery query = m_connection->Query(QStringLiteral("SELECT MAX(PatientenID) FROM PATIENTEN"));
        // A query stands before its first record until next() is called. MAX over an empty table
        // still gives one record, whose null reads as 0.
        query.next();
        return long(query.value(0).toLongLong());
    }
    std::vector<QStringList> Rows(bool expectOk = true)
    {
        std::vector<QStringList> rows;
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so do
        // not compile in a function that returns rows. After a mismatch the caller still gets
        // whatever was read.
        EXPECT_EQ(ReadOverviewRows(m_connection, rows), expectOk);
        return rows;
    }
};

TEST_F(OverviewTable, OneRowPerPatientSpermiogramAndTypeThatHasResults)
{
    // This patient gets no results and must leave no trace: the rows below all belong to the
    // second patient, yet their index is 1, so the index does not count patients that are left
    // out.
    m_connection->Execute(QStringLiteral("INSERT INTO PATIENTEN (Nachname) VALUES ('Without')"));
    m_connection->Execute(QStringLiteral("INSERT INTO PATIENTEN (Nachname) VALUES ('All')"));
    const long all = LastPatient();
    // Stored in reverse so the order comes from the table, not the rows.
    for (int s = 4; s >= 0; --s)
        for (int t = 2; t >= 0; --t)
            AddResult(*m_connection, {.patient = all, .spermiogram = s, .type = t});
    // Beyond the five spermiograms and three types nothing shows.
    AddResult(*m_connection, {.patient = all, .spermiogram = 5, .type = 0});
    AddResult(*m_connection, {.patient = all, .spermiogram = 0, .type = 3});

    const std::vector<QStringList> rows = Rows();

    ASSERT_EQ(rows.size(), 15u);
    for (int i = 0; i < 15; ++i) {
        // Has to stop the test on a mismatch, since the next lines index into the row.
        ASSERT_EQ(rows[i].size(), 24);
        EXPECT_EQ(rows[i][cName], QStringLiteral("All"));
        // Three types per spermiogram, with numbers shown from 1: row 7 is spermiogram 7 / 3 + 1 =
        // 3 and type 7 % 3 = 1, "Pro".
        EXPECT_EQ(rows[i][cSpermiogram], QString::number(i / 3 + 1));
        EXPECT_EQ(rows[i][cType], (QStringList{"Nat", "Pro", "Sur"}[i % 3]));
        EXPECT_EQ(rows[i][cIndex], QStringLiteral("1"));
    }
}

TEST_F(OverviewTable, GroupSumsAndWeightedPercentages)
{
    m_connection->Execute(QStringLiteral("INSERT INTO PATIENTEN (PatientenNr, Nachname, Vorname, Krankenkasse, Tel) "
                                         "VALUES ('P-7', 'Muster', 'Eva', 'AOK', '0301')"));
    const long p = LastPatient();
    // Weighted by tracks: a = (10·20 + 30·60) / 40 = 50, b = 20, c = 5 + 10,
    // d = 15. The later row gives date and time; null kinematics count as 0.
    AddResult(*m_connection, {.patient = p, .spermiogram = 1, .type = 1, .tracks = 10, .concentration = 10.0,
                              .immotile = 15.0, .localMotile = 5.0, .circling = 10.0, .slow = 20.0,
                              .fastLinear = 20.0, .vcl = 30.0, .vap = QVariant(), .date = "2024-03-01",
                              .time = "23:59:59"});
    AddResult(*m_connection, {.patient = p, .spermiogram = 1, .type = 1, .tracks = 30, .concentration = 15.0,
                              .immotile = 15.0, .localMotile = 5.0, .circling = 10.0, .slow = 20.0,
                              .fastLinear = 60.0, .vcl = 50.0, .vap = 7.0, .date = "2024-03-02",
                              .time = "09:05:07"});

    const std::vector<QStringList> rows = Rows();

    ASSERT_EQ(rows.size(), 1u);
    // Concentration and kinematics are plain means over the result rows: (10 + 15) / 2 = 12.50,
    // (30 + 50) / 2 = 40.00 and (0 + 7) / 2 = 3.50. Weighted by tracks, the first two would be
    // 13.75 and 45.00, so these cells tell the two ways of averaging apart. The stored spermiogram
    // 1 shows as 2.
    const QStringList expected = {"1", "Muster", "Eva", "AOK", "0301", "P-7", QString::number(p), "02.03.2024",
                                  "09:05:07", "2", "Pro", "2", "40", "28", "12.50",
                                  // 50 + 20 + 15 + 15 = 100 as they stand; Num. Mot. = 70 % of 40.
                                  "50", "20", "15", "15", "40.00", "1.00", "3.50", "1.00", "1.00"};
    EXPECT_EQ(rows[0], expected);
}

TEST_F(OverviewTable, RoundingAndTrackFreeGroupsAndNulls)
{
    m_connection->Execute(QStringLiteral("INSERT INTO PATIENTEN (Nachname, Tel) VALUES ('A', '123')"));
    const long a = LastPatient();
    m_connection->Execute(QStringLiteral("INSERT INTO PATIENTEN (Nachname) VALUES ('B')"));
    const long b = LastPatient();
    // Thirds round by the largest fractions to 100: 34, 33, 33, 0.
    AddResult(*m_connection, {.patient = a, .type = 0, .tracks = 3, .immotile = 0.0, .localMotile = 0.0,
                              .circling = 100.0 / 3, .slow = 100.0 / 3, .fastLinear = 100.0 / 3 + 0.01});
    // All tracks 0: no percentages.
    AddResult(*m_connection, {.patient = a, .type = 1, .tracks = 0});
    // Num. Mot. in whole numbers: 29 % of 100 tracks is 29.
    AddResult(*m_connection, {.patient = a, .type = 2, .tracks = 100, .immotile = 71.0, .localMotile = 0.0,
                              .slow = 0.0, .fastLinear = 29.0});
    // Nulls in a percentage or the track count read as 0 and the table goes on.
    AddResult(*m_connection, {.patient = b, .spermiogram = 0, .tracks = 10, .immotile = QVariant()});
    // With its track count read as 0 this row has no weight, so the group keeps the 10 tracks and
    // the percentages of the row before. It still counts as a field, which is why cFields is 2
    // below.
    AddResult(*m_connection, {.patient = b, .spermiogram = 0, .tracks = QVariant(), .date = QVariant(),
                              .time = QVariant()});
    // Comes after the nulls in reading order, so it would be missing if they ended the reading
    // early.
    AddResult(*m_connection, {.patient = b, .spermiogram = 3, .type = 2});

    const std::vector<QStringList> rows = Rows();

    // The loop below indexes expected by the number of rows; a sixth row would read past the end
    // of the array, so a wrong count must stop the test here.
    ASSERT_EQ(rows.size(), 5u);
    struct Expect {
        QString number, motile, a, b, c, d, phone;
    } expected[] = {
        {"3", "2", "34", "33", "33", "0", "123"},
        {"0", "0", "0", "0", "0", "0", "123"},
        {"100", "29", "29", "0", "0", "71", "123"},
        // (0, 25, 25, 25) without fractions: the rest of 100 goes to d.
        {"10", "5", "25", "25", "25", "25", ""},
        {"10", "5", "25", "25", "25", "25", ""},
    };
    // Row 2 is sensitive to the arithmetic: in doubles 0.29 * 100 falls just below 29, and cutting
    // that off would show 28 motile tracks. In row 0 the whole parts are 33 each, 99 in sum, and
    // the missing 1 goes to a, whose fraction is larger by 0.01.
    for (size_t i = 0; i < rows.size(); ++i) {
        const Expect& e = expected[i];
        EXPECT_EQ((QStringList{rows[i][cNumber], rows[i][cMotile], rows[i][cWhoA], rows[i][cWhoB], rows[i][cWhoC],
                               rows[i][cWhoD], rows[i][cPhone]}),
                  (QStringList{e.number, e.motile, e.a, e.b, e.c, e.d, e.phone}))
            << "row " << i;
    }
    // The null date and time of the later row keep the earlier texts.
    EXPECT_EQ(rows[3][cDate], QStringLiteral("01.03.2024"));
    EXPECT_EQ(rows[3][cTime], QStringLiteral("12:00:00"));
    EXPECT_EQ(rows[3][cFields], QStringLiteral("2"));
}

TEST_F(OverviewTable, ShowTableOpensANewTableWindowEachTimeAndNoneWithoutPatients)
{
    auto* grid = new CMultiDocTemplate(42, QStringLiteral("\nTable\nTable\n\n\n\n"), RUNTIME_CLASS(CGridDoc2), nullptr,
                                       RUNTIME_CLASS(CGridView2));
    m_app->AddDocTemplate(grid);

    // Having no patients is not treated as an error: there is no document and no message, just a
    // null result that callers have to check for.
    EXPECT_EQ(ShowOverviewTable(*m_doc, grid), nullptr);
    EXPECT_TRUE(grid->GetDocuments().empty());
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);

    for (int i = 0; i < 3; ++i) {
        m_connection->Execute(QStringLiteral("INSERT INTO PATIENTEN (Nachname, Vorname) VALUES (?, 'Eva')"),
                              {QStringLiteral("Patient %1").arg(i)});
        const long p = LastPatient();
        for (int t = 0; t < 3; ++t)
            AddResult(*m_connection, {.patient = p, .type = t, .tracks = 20 + t});
    }
    CGridDoc2* first = ShowOverviewTable(*m_doc, grid);
    CGridDoc2* second = ShowOverviewTable(*m_doc, grid);
    // Lets pending events run before visibility, title and picture are looked at.
    QApplication::processEvents();

    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(grid->GetDocuments().size(), 2u);
    // Three patients with three types each make nine rows, one object per row. Both documents hold
    // all nine, so the second call neither reuses nor empties the first.
    EXPECT_EQ(first->GetObjectCount(), 9);
    EXPECT_EQ(second->GetObjectCount(), 9);
    // The titles are a static member, shared by all objects of the class rather than kept per
    // document.
    EXPECT_EQ(CBaseObjII::m_ColumnTitles, OverviewColumnTitles());
    EXPECT_EQ(first->GetObject(0)->m_ID, 16);
    // Object 8 is the last row: 8 / 3 = 2 gives the patient, counted from 0.
    EXPECT_EQ(first->GetObject(8)->GetText(cName), QStringLiteral("Patient 2"));
    ASSERT_NE(second->GetFirstView(), nullptr);
    EXPECT_TRUE(second->GetFirstView()->isVisible());
    // The window says what it shows, not "Count Result: 1".
    ASSERT_NE(second->GetFirstView()->GetParentFrame(), nullptr);
    EXPECT_EQ(second->GetFirstView()->GetParentFrame()->windowTitle(), QStringLiteral("Overview Table"));
    // The progress bar is gone once the table stands.
    EXPECT_EQ(m_bar->findChild<QProgressBar*>(), nullptr);
    m_frame->grab().save(testsupport::OutputFolder() + QStringLiteral("/overview-table.png"));
}

TEST_F(OverviewTable, ProgressStandsBeforeEachPatient)
{
    for (int i = 0; i < 400; ++i)
        m_connection->Execute(QStringLiteral("INSERT INTO PATIENTEN (Nachname) VALUES ('x')"));
    QList<int> seen;
    std::vector<QStringList> rows;
    // The callback runs once per patient, even though none of them has results. With 400 patients
    // four calls share one percent, and the value is rounded up: call 1 is 0.25 % and gives 1,
    // call 4 still gives 1, call 5 is 1.25 % and gives 2.
    ASSERT_TRUE(ReadOverviewRows(m_connection, rows, [&](int percent) { seen << percent; }));
    ASSERT_EQ(seen.size(), 400);
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[3], 1);
    EXPECT_EQ(seen[4], 2);
    EXPECT_EQ(seen[399], 100);
}

TEST_F(OverviewTable, AFailingQueryIsReportedAndTheTableOpensWithWhatWasRead)
{
    auto* grid = new CMultiDocTemplate(42, QStringLiteral("\nTable\nTable\n\n\n\n"), RUNTIME_CLASS(CGridDoc2), nullptr,
                                       RUNTIME_CLASS(CGridView2));
    m_app->AddDocTemplate(grid);
    m_connection->Execute(QStringLiteral("INSERT INTO PATIENTEN (Nachname) VALUES ('x')"));
    // PATIENTEN stays readable, so the call gets past the case of no patients and fails only when
    // it asks for results.
    m_connection->Execute(QStringLiteral("DROP TABLE RESULTS"));

    CGridDoc2* table = ShowOverviewTable(*m_doc, grid);

    ASSERT_NE(table, nullptr);
    // A failed read gives an open table without rows, unlike the null returned when there are no
    // patients. A non-null result therefore does not tell a caller that everything was read.
    EXPECT_EQ(table->GetObjectCount(), 0);
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().startsWith(QStringLiteral("Error\nCode = ")));
}

} // namespace
