// The static recordset over a real SQLite file through ODBC: positions,
// moves, deletes, additions, searches and field access as the forms use them.
#include "tests/samples/SamplesTestSupport.h"

#include <functional>

namespace {

// Checks CAdoRecordset over a real connection: after each step the tests compare position, end
// flags, row count and field values. SetUp opens the connection, Patients inserts its rows first
// and opens the recordset afterwards, and Apply turns the words of a step table into moves. Tests
// that write go through the recordset and then call Requery, so the values they compare come from
// the file and not from the recordset's own memory.
class RecordsetTest : public SamplesTest {
protected:
    void SetUp() override
    {
        SamplesTest::SetUp();
        m_connection = OpenNew();
    }
    // A patient recordset over n patients named "P1" ... "Pn".
    std::shared_ptr<CAdoRecordset> Patients(int n)
    {
        for (int i = 1; i <= n; ++i)
            m_keys.push_back(AddPatient(*m_connection, QStringLiteral("P%1").arg(i)));
        auto rs = std::make_shared<CAdoRecordset>(m_connection);
        rs->Open(kPatientSelect);
        return rs;
    }
    static QString Name(const std::shared_ptr<CAdoRecordset>& rs) { return GetFieldText(rs, QStringLiteral("Nachname")); }

    std::shared_ptr<CAdoConnection> m_connection;
    // Keys in the order of insertion, so m_keys[3] belongs to "P4". Patients appends and never
    // clears, so the index matches the row only while a test calls it once, as the tests that read
    // this list do.
    std::vector<long> m_keys;
};

// One move and the state expected right after it. The steps of a case share one recordset, so each
// expectation builds on the steps before it.
struct Step {
    const char* move;
    long position; // after the move
    bool bof;
    bool eof;
    // If true the move must throw CComError. The position and both flags are compared all the
    // same: a refused move leaves them as they were.
    bool throws = false;
};

// Runs one word of a step table. "open" and any word that is not matched do nothing. The prefix
// "move" takes a signed distance: for "move-10" substr(4) leaves "-10", which becomes Move(-10).
void Apply(CAdoRecordset& rs, const std::string& move)
{
    if (move == "open")
        return;
    if (move == "first")
        rs.MoveFirst();
    else if (move == "last")
        rs.MoveLast();
    else if (move == "next")
        rs.MoveNext();
    else if (move == "previous")
        rs.MovePrevious();
    else if (move.rfind("move", 0) == 0)
        rs.Move(std::stol(move.substr(4)));
}

// The positions that are not row numbers; real rows count from 1.
constexpr long U = CAdoRecordset::kPosUnknown, B = CAdoRecordset::kPosBOF, E = CAdoRecordset::kPosEOF;

TEST_F(RecordsetTest, CountsPositionsAndEndsFollowEveryMoveOnZeroOneAndFiveRows)
{
    // Without rows both ends are true at once; first and last are allowed there, next and previous
    // throw. With rows one step past either end is allowed and the second throws. Move counts from
    // where the cursor is, with BOF as 0 and EOF as the row after the last. With five rows: BOF +
    // 3 is row 3, then -1 is row 2, +10 overshoots and stops at EOF without throwing, and -10 from
    // there stops at BOF.
    const struct {
        int rows;
        std::vector<Step> steps;
    } cases[] = {
        {0, {{"open", U, true, true}, {"first", U, true, true}, {"last", U, true, true},
             {"next", U, true, true, true}, {"previous", U, true, true, true}}},
        {1, {{"open", 1, false, false}, {"next", E, false, true}, {"next", E, false, true, true},
             {"previous", 1, false, false}, {"previous", B, true, false}, {"previous", B, true, false, true},
             {"last", 1, false, false}}},
        {5, {{"open", 1, false, false}, {"last", 5, false, false}, {"next", E, false, true},
             {"previous", 5, false, false}, {"first", 1, false, false}, {"previous", B, true, false},
             {"move3", 3, false, false}, {"move-1", 2, false, false}, {"move10", E, false, true},
             {"move-10", B, true, false}, {"next", 1, false, false}}},
    };
    for (const auto& c : cases) {
        // The rows of the case before would otherwise be counted too.
        m_connection->Execute(QStringLiteral("DELETE FROM PATIENTEN"));
        auto rs = Patients(c.rows);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(testing::Message() << c.rows << " rows, " << step.move);
            if (step.throws)
                EXPECT_THROW(Apply(*rs, step.move), CComError);
            else
                Apply(*rs, step.move);
            EXPECT_EQ(rs->GetRecordCount(), c.rows);
            EXPECT_EQ(rs->GetAbsolutePosition(), step.position);
            EXPECT_EQ(rs->IsBOF(), step.bof);
            EXPECT_EQ(rs->IsEOF(), step.eof);
        }
    }
}

// Delete lowers the count at once but leaves the cursor on the deleted row, where reading a value
// throws. The following MoveNext lands on the row that moved up, so the position number stays the
// same: with row 3 of 5 deleted, "P4" is now at position 3.
TEST_F(RecordsetTest, DeletedRowStaysCurrentUntilTheNextMove)
{
    const struct {
        int rows;
        long deleteAt;
        QString nameAfterNext; // empty: EOF
        // True only where the deleted row was the last one left; an empty recordset reports both
        // ends.
        bool bofAfter;
    } cases[] = {{5, 3, QStringLiteral("P4"), false}, {5, 5, QString(), false}, {1, 1, QString(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.deleteAt << " of " << c.rows);
        m_connection->Execute(QStringLiteral("DELETE FROM PATIENTEN"));
        auto rs = Patients(c.rows);
        // Opening leaves row 1 current, so row 3 is reached with Move(2) and row 1 with Move(0).
        rs->Move(c.deleteAt - 1);
        rs->Delete();
        EXPECT_EQ(rs->GetRecordCount(), c.rows - 1);
        EXPECT_THROW(rs->GetValue(QStringLiteral("Nachname")), CComError);
        rs->MoveNext();
        EXPECT_EQ(rs->GetRecordCount(), c.rows - 1);
        if (c.nameAfterNext.isEmpty()) {
            EXPECT_TRUE(rs->IsEOF());
        } else {
            EXPECT_EQ(Name(rs), c.nameAfterNext);
            EXPECT_EQ(rs->GetAbsolutePosition(), c.deleteAt);
        }
        EXPECT_EQ(rs->IsBOF(), c.bofAfter);
        rs->Requery();
        EXPECT_EQ(rs->GetRecordCount(), c.rows - 1) << "the row is gone from the file";
    }
}

TEST_F(RecordsetTest, AddedRowIsLastAndCurrentWithItsKeyAndIsFoundAgainByPosition)
{
    auto rs = Patients(3);
    rs->AddNew();
    PutFieldText(rs, QStringLiteral("Nachname"), QStringLiteral("New"));
    rs->UpdateBatch();
    const long position = rs->GetAbsolutePosition();
    EXPECT_EQ(position, 4);
    EXPECT_EQ(rs->GetRecordCount(), 4);
    // The key can be read straight after the write, without a Requery, and is higher than the keys
    // given out before.
    EXPECT_GT(GetFieldInt(rs, QStringLiteral("PatientenID")), m_keys.back());
    rs->Requery();
    EXPECT_EQ(rs->GetAbsolutePosition(), 1);
    // Requery has put the cursor back on row 1, so position 4 is three moves away. Finding "New"
    // there shows that the row keeps its place when the file is read again.
    rs->Move(position - 1);
    EXPECT_EQ(Name(rs), QStringLiteral("New"));
}

TEST_F(RecordsetTest, FindMovesToTheMatchingRowOrToTheEnd)
{
    auto rs = Patients(5);
    // The key is passed as a double although the column holds integers. The fourth key has to give
    // position 4.
    rs->Find(QStringLiteral("PatientenID"), double(m_keys[3]));
    EXPECT_EQ(rs->GetAbsolutePosition(), 4);
    EXPECT_EQ(Name(rs), QStringLiteral("P4"));
    // From the current row forward: an earlier row is not found.
    rs->Find(QStringLiteral("PatientenID"), double(m_keys[1]));
    EXPECT_TRUE(rs->IsEOF());
    // Needed because the failed search left the cursor at EOF. Searching forward from there would
    // find nothing, whatever the key.
    rs->MoveFirst();
    rs->Find(QStringLiteral("PatientenID"), 9999.0);
    EXPECT_TRUE(rs->IsEOF());
}

TEST_F(RecordsetTest, FieldsAreFoundByNameInAnyCaseAndByPosition)
{
    auto rs = Patients(2);
    for (const char* name : {"Nachname", "NACHNAME", "nachname", "NachName"})
        EXPECT_EQ(rs->GetValue(QLatin1String(name)).GetString(), QStringLiteral("P1")) << name;
    // Stops the test if it fails, because the indexes below rest on it: fields run from 0 to 15,
    // so 16 is the first one out of range.
    ASSERT_EQ(rs->GetFieldCount(), 16);
    EXPECT_EQ(rs->GetFieldName(2), QStringLiteral("Nachname"));
    EXPECT_EQ(rs->GetValue(2).GetString(), QStringLiteral("P1"));
    EXPECT_EQ(rs->GetFieldType(0), VT_I4);
    EXPECT_EQ(rs->GetFieldType(15), VT_I2);
    EXPECT_THROW(rs->GetValue(QStringLiteral("NoSuchColumn")), CComError);
    EXPECT_THROW(rs->GetValue(16), CComError);
}

TEST_F(RecordsetTest, TextThatLooksLikeSqlIsStoredAsText)
{
    // Pasted into a statement, the quote would end the string and the rest would run as SQL. The
    // text goes in once through a new row and once through a change to an existing row, so both
    // ways of writing are covered.
    const QString hostile = QStringLiteral("O'Neil'); DROP TABLE PATIENTEN; --");
    auto rs = Patients(1);
    rs->AddNew();
    PutFieldText(rs, QStringLiteral("Nachname"), hostile);
    rs->Update();
    rs->MoveFirst();
    PutFieldText(rs, QStringLiteral("Vorname"), hostile);
    rs->MoveLast(); // writes the pending change
    rs->Requery();
    EXPECT_EQ(GetFieldText(rs, QStringLiteral("Vorname")), hostile);
    rs->MoveLast();
    EXPECT_EQ(GetFieldText(rs, QStringLiteral("Nachname")), hostile);
    EXPECT_TRUE(m_connection->Tables().contains(QStringLiteral("PATIENTEN")));
    EXPECT_EQ(rs->GetRecordCount(), 2);
}

} // namespace
