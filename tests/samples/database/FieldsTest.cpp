// Reading fields by their declared kind, dates as text, and the report of a
// failed database call.
#include "tests/samples/SamplesTestSupport.h"

#include "platform/msgbox/MessageBox.h"

#include <QLocale>

namespace {

// Seeds one patient and one result with the values the readers treat specially: a text of one
// blank, a text of two blanks, a null, a number beyond 16 bits and a negative one. Both recordsets
// are opened after the inserts on the same connection, so each test starts on a stored row.
class FieldsTest : public SamplesTest {
protected:
    void SetUp() override
    {
        SamplesTest::SetUp();
        m_connection = OpenNew();
        m_connection->Execute(QStringLiteral(
            "INSERT INTO PATIENTEN (Nachname, Vorname, Ort, Plz, LabNumber, Geburtsdatum) VALUES (' ', '  ', NULL, "
            "70000, -3, '2008-05-01')"));
        m_connection->Execute(QStringLiteral(
            "INSERT INTO RESULTS (PatientenID, Konzentration, Datum, Zeit) VALUES (1, 3.7, '2008-05-01', '14:30:00')"));
        m_patients = Open(kPatientSelect);
        m_results = Open(QStringLiteral("SELECT * FROM RESULTS"));
    }
    RecordsetPtr Open(const QString& sql)
    {
        auto rs = std::make_shared<CAdoRecordset>(m_connection);
        rs->Open(sql);
        return rs;
    }
    std::shared_ptr<CAdoConnection> m_connection;
    RecordsetPtr m_patients;
    RecordsetPtr m_results;
};

TEST_F(FieldsTest, ReadersFollowTheDeclaredKindOfTheColumn)
{
    // 70000 does not fit into 16 bits; a reader that narrowed it would give 70000 - 65536 = 4464.
    EXPECT_EQ(GetFieldInt(m_patients, QStringLiteral("Plz")), 70000);
    EXPECT_DOUBLE_EQ(GetFieldDouble(m_patients, QStringLiteral("Plz")), 70000.0);
    EXPECT_EQ(GetFieldInt(m_patients, QStringLiteral("LabNumber")), -3);
    // The value is 3.7, so a result of 0 shows that the integer reader refuses the column's kind
    // instead of cutting the fraction to 3.
    EXPECT_EQ(GetFieldInt(m_results, QStringLiteral("Konzentration")), 0) << "a single is no integer";
    // 3.7 has no exact binary form, so a single widened to double differs from the double 3.7; the
    // comparison is made in single precision.
    EXPECT_FLOAT_EQ(float(GetFieldDouble(m_results, QStringLiteral("Konzentration"))), 3.7f);
    EXPECT_EQ(GetFieldText(m_patients, QStringLiteral("Plz")), QString()) << "numbers are not texts";
    EXPECT_EQ(GetFieldText(m_patients, QStringLiteral("Nachname")), QString()) << "one blank";
    EXPECT_EQ(GetFieldText(m_patients, QStringLiteral("Vorname")), QStringLiteral("  "));
    EXPECT_EQ(GetFieldText(m_patients, QStringLiteral("Ort")), QString()) << "null";
    EXPECT_EQ(GetFieldInt(m_patients, QStringLiteral("Ort")), 0);
    // With a current row an unknown column throws; on a recordset without rows the same call gives
    // the default value.
    EXPECT_THROW(GetFieldInt(m_patients, QStringLiteral("NoSuchColumn")), CComError);
}

TEST_F(FieldsTest, DatesReadAsTheLocalesTextWithAFourDigitYear)
{
    const QString date = GetFieldText(m_patients, QStringLiteral("Geburtsdatum"));
    EXPECT_TRUE(date.contains(QLatin1String("2008"))) << date.toStdString();
    EXPECT_FALSE(date.contains(QLatin1Char(':'))) << "midnight shows no time";
    const QString time = GetFieldText(m_results, QStringLiteral("Zeit"));
    EXPECT_TRUE(time.contains(QLatin1String("30"))) << time.toStdString();
    EXPECT_FALSE(time.contains(QLatin1String("2008"))) << "a pure time shows no date";
    // Date and time together, and back through the locale's own format.
    const CVariant datum = m_results->GetValue(QStringLiteral("Datum"));
    const CVariant zeit = m_results->GetValue(QStringLiteral("Zeit"));
    ASSERT_EQ(datum.GetType(), VT_DATE);
    // A DATE counts days, with the time as the fraction: 2008-05-01 is 39569 and 14:30 is 14.5 /
    // 24 = 0.604, so the sum holds both.
    const QString both = DateTimeText(datum.GetDate() + zeit.GetDate());
    EXPECT_TRUE(both.startsWith(date)) << both.toStdString();
    EXPECT_TRUE(both.endsWith(time)) << both.toStdString();
}

TEST_F(FieldsTest, EmptyRecordsetsGiveEmptyResultsAndEmptyTextsChangeNothing)
{
    auto none = Open(QStringLiteral("SELECT * FROM PATIENTEN WHERE PatientenID = 999"));
    EXPECT_EQ(GetFieldInt(none, QStringLiteral("NoSuchColumn")), 0);
    EXPECT_EQ(GetFieldDouble(none, QStringLiteral("NoSuchColumn")), 0.0);
    EXPECT_EQ(GetFieldText(none, QStringLiteral("NoSuchColumn")), QString());

    PutFieldText(m_patients, QStringLiteral("Vorname"), QString());
    m_patients->Update();
    // Requery reads the stored row again, so the two blanks prove that the empty text did not
    // reach the database.
    m_patients->Requery();
    EXPECT_EQ(GetFieldText(m_patients, QStringLiteral("Vorname")), QStringLiteral("  "));
}

TEST_F(FieldsTest, AFailureGivesOneLinePerProviderErrorAndOneBox)
{
    // Declared outside the try block because the caught error is reported further down, after the
    // connection's own list has been replaced.
    CComError error(0, {});
    try {
        m_connection->Execute(QStringLiteral("SELECT * FROM NoSuchTable"));
        FAIL() << "the statement must fail";
    } catch (const CComError& e) {
        error = e;
    }
    EXPECT_NE(FormatProviderErrors(m_connection).indexOf(QLatin1String("no such table")), -1);

    // Replaces the real provider errors with two known ones. The numbers are printed in
    // hexadecimal, 0x1A as 1a, and the value after PWD= is masked.
    m_connection->Errors() = {{QStringLiteral("HY000"), 1, QStringLiteral("first")},
                              {QStringLiteral("HY000"), 0x1A, QStringLiteral("second PWD=secret")}};
    const QString lines = FormatProviderErrors(m_connection);
    EXPECT_EQ(lines, QStringLiteral("Error number: 1\tfirst\nError number: 1a\tsecond PWD=***\n"));
    ReportComError(m_connection, error);
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    const QString box = MessageBoxRecorder::Instance().LastText();
    EXPECT_TRUE(box.startsWith(QLatin1String("Error\nCode = 80004005\nCode meaning = Unspecified error\nSource = ")))
        << box.toStdString();
    EXPECT_NE(box.indexOf(QLatin1String("Description = ")), -1);
    // The connection's list no longer holds this text, so it comes from the caught error.
    EXPECT_NE(box.indexOf(QLatin1String("no such table")), -1);
}

} // namespace
