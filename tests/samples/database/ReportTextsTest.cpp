// The report texts of a sample: dilution and amounts read from the texts,
// the row made at measurement (holding only what the operator typed), the texts for the export
// and the cleaning after patients were deleted.
#include "tests/samples/SamplesTestSupport.h"

#include "platform/msgbox/MessageBox.h"

#include <QSqlQuery>

namespace {

// Checks how the document creates, reads and cleans the ReportTexte rows of a sample. SetUp opens
// a document with one patient, SetText writes a single text straight into the table, and the tests
// then ask the document for the dilution, the amounts or the export list. Since SetText goes past
// the document, the answers must follow the table as it stands at each call.
class ReportTextsTest : public SamplesTest {
protected:
    void SetUp() override
    {
        SamplesTest::SetUp();
        m_doc = OpenDocument();
        ASSERT_TRUE(m_doc);
        m_patient = AddPatient(*m_doc->GetConnection(), QStringLiteral("P"));
        // The patient was inserted past the recordset, which has to read the table again to see
        // it.
        m_doc->GetPatientRecordset()->Requery();
    }
    void SetText(int number, const QString& text)
    {
        // Without a row the UPDATE would change nothing and raise no error, so the row is made
        // first.
        m_doc->EnsureReportTexts();
        // A column name cannot be bound, so the number goes into the statement text while the
        // value is bound. A null QString becomes SQL NULL. The condition names only the patient,
        // so all rows of that patient are changed.
        m_doc->GetConnection()->Execute(
            QStringLiteral("UPDATE ReportTexte SET Text%1 = ? WHERE PatientID = ?").arg(number),
            {text.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text), QVariant(qlonglong(m_patient))});
    }
    int Count(const QString& where = QStringLiteral("1 = 1"))
    {
        QSqlQuery q = m_doc->GetConnection()->Query(QStringLiteral("SELECT COUNT(*) FROM ReportTexte WHERE ") + where);
        // A QSqlQuery starts before its first record, so the value can be read only after next().
        q.next();
        return q.value(0).toInt();
    }
    std::unique_ptr<CDBDocADO> m_doc;
    long m_patient = 0;
};

TEST_F(ReportTextsTest, DilutionIsOneOfFourExactTexts)
{
    EXPECT_EQ(m_doc->GetDilutionFactor(), 1) << "no row";
    const struct {
        const char* text;
        int factor;
    } cases[] = {{"no", 1}, {"1:2", 2}, {"1:3", 3}, {"1:4", 4}, {"1:5", 1}, {"1 : 3", 1}, {"No", 1}};
    for (const auto& c : cases) {
        SetText(5, QLatin1String(c.text));
        EXPECT_EQ(m_doc->GetDilutionFactor(), c.factor) << c.text;
    }
}

TEST_F(ReportTextsTest, AmountIsTheLeadingNumberAndNeverZero)
{
    // Reading stops at the first character that does not fit: "2,5" ends at the comma and gives 2,
    // "  -1.5e1x" skips the blanks, reads -1.5e1 and drops the x. No number or a zero gives 1,
    // while a negative amount is passed on.
    const struct {
        const char* text;
        float amount;
    } cases[] = {{"2.5", 2.5f}, {"2,5", 2.0f}, {"", 1.0f}, {"0", 1.0f}, {"ml 3", 1.0f}, {"  -1.5e1x", -15.0f}};
    for (const auto& c : cases) {
        SetText(6, QLatin1String(c.text));
        EXPECT_FLOAT_EQ(m_doc->GetSampleAmount(0), c.amount) << c.text;
    }
    // Index 0 reads Text6 and index 1 reads Text7. Index 2 does not read Text8: it gives the 2 of
    // Text6 and not the 9.
    SetText(7, QStringLiteral("4"));
    SetText(8, QStringLiteral("9"));
    SetText(6, QStringLiteral("2"));
    EXPECT_FLOAT_EQ(m_doc->GetSampleAmount(1), 4.0f);
    EXPECT_FLOAT_EQ(m_doc->GetSampleAmount(2), 2.0f) << "survival test in the standard layout";
}

TEST_F(ReportTextsTest, MeasuringKeepsOneRowAndOnlyWhatTheOperatorTyped)
{
    m_doc->m_nChannel = 1;
    m_doc->EnsureReportTexts();
    QSqlQuery fresh = m_doc->GetConnection()->Query(QStringLiteral("SELECT Text3 FROM ReportTexte"));
    ASSERT_TRUE(fresh.next());
    EXPECT_TRUE(fresh.value(0).isNull()) << "no channel text the operator never typed";
    SetText(3, QStringLiteral("typed"));
    // A second call with another channel must find the row already there: it neither adds one nor
    // overwrites the typed text.
    m_doc->m_nChannel = 2;
    m_doc->EnsureReportTexts();
    EXPECT_EQ(Count(), 1);
    QSqlQuery q = m_doc->GetConnection()->Query(QStringLiteral("SELECT Text3, Text1, SpermiogrammNR FROM ReportTexte"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("typed"));
    EXPECT_TRUE(q.value(1).isNull());
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);

    // Another spermiogram index is another sample.
    m_doc->m_nSpermiogramIndex = 1;
    // Rows are kept apart by the index as well as by the patient, so this call adds a second row.
    m_doc->EnsureReportTexts();
    EXPECT_EQ(Count(), 2);
}

TEST_F(ReportTextsTest, ExportGetsTheTextsThatAreSetInOrder)
{
    // Text24 is still exported and Text25 is not. Texts that are not set are left out without a
    // placeholder, so two set texts give a list of two, and the channel set below adds nothing to
    // it.
    SetText(2, QStringLiteral("two"));
    SetText(24, QStringLiteral("twenty-four"));
    SetText(25, QStringLiteral("not exported"));
    m_doc->m_nChannel = 3;
    m_doc->EnsureReportTexts();
    QStringList texts;
    EXPECT_TRUE(m_doc->GetReportTexts(texts));
    EXPECT_EQ(texts, (QStringList{"two", "twenty-four"}));
}

TEST_F(ReportTextsTest, CleaningRemovesOnlyTheRowsOfDeletedPatients)
{
    CAdoConnection& c = *m_doc->GetConnection();
    const long other = AddPatient(c, QStringLiteral("Other"));
    for (const auto& [patient, index] : {std::pair{m_patient, 0}, {m_patient, 1}, {other, 0}})
        c.Execute(QStringLiteral("INSERT INTO ReportTexte (PatientID, SpermiogrammNR) VALUES (?, ?)"),
                  {QVariant(qlonglong(patient)), QVariant(index)});
    // Two of the three rows belong to this patient, under numbers 0 and 1. Both must go, which
    // leaves the one row of the other patient.
    c.Execute(QStringLiteral("DELETE FROM PATIENTEN WHERE PatientenID = ?"), {QVariant(qlonglong(m_patient))});
    m_doc->DeleteOrphanReportTexts();
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Count(QStringLiteral("PatientID = %1").arg(other)), 1);

    // With no patients left every remaining row is an orphan, so an empty patient table must empty
    // this one too.
    c.Execute(QStringLiteral("DELETE FROM PATIENTEN"));
    m_doc->DeleteOrphanReportTexts();
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
}

} // namespace
