// The patient form and the patient search, driven as the operator drives
// them (typing, clicks, list choices, menu commands) on a real SQLite file
// through ODBC; what lands in the database is read back with plain SQL.
#include "tests/samples/SamplesTestSupport.h"

#include "platform/framework/CmdUI.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/msgbox/MessageBox.h"
#include "samples/database/DBForm.h"
#include "samples/database/SearchOptDlg.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {

// A missing control is reported with its id and returned as null, since EXPECT does not leave the
// function. Helpers that use the result directly need the control to exist.
QWidget* Control(const QWidget* window, UINT id)
{
    QWidget* w = FindControl(window, id);
    EXPECT_NE(w, nullptr) << "control " << id;
    return w;
}

// Types into a control with key events, replacing what a line edit or a text edit held before. An
// empty text therefore means emptying the field. Other kinds of control are not cleared first and
// just receive the keys.
void Type(const QWidget* window, UINT id, const QString& text)
{
    QWidget* w = Control(window, id);
    w->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->selectAll();
        // Deleting the selection by key makes the widget treat it as the operator's change, which
        // matters where the form tells typed fields from untouched ones.
        QTest::keyClick(edit, Qt::Key_Delete);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        plain->selectAll();
        QTest::keyClick(plain, Qt::Key_Delete);
    }
    // Letters beyond ASCII (ß, ö) come as the text of a key, as a keyboard
    // layout that has them sends them.
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(w, c.toLatin1());
            continue;
        }
        // The key is unknown because the widget takes the character from the event's text.
        // sendEvent delivers at once, so the events can live on the stack.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

// Reads what the operator sees, not what is stored; Stored() reads the database. A control that is
// neither kind of edit gives an empty text.
QString Shown(const QWidget* window, UINT id)
{
    QWidget* w = Control(window, id);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->toPlainText();
    return {};
}

// The form's reaction has finished when this returns, so the tests can check the result on the
// next line. If the click opens a modal dialog, its script must have been set with OnModal before.
void Click(const QWidget* window, UINT id)
{
    auto* button = qobject_cast<QAbstractButton*>(Control(window, id));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

bool Enabled(const QWidget* window, UINT id)
{
    return Control(window, id)->isEnabled();
}

// Asks the form for the state of a menu command, as the framework does before showing a menu. A
// command whose state nobody set counts as disabled.
bool CommandEnabled(CDBForm* form, UINT id)
{
    CCmdUI ui(id);
    ui.DoUpdate(form, true);
    return ui.Enabled().value_or(false);
}

// Chooses a list line with the keyboard, as the operator does.
void Choose(CDBForm* form, int line)
{
    auto* list = qobject_cast<QComboBox*>(Control(form, 2094));
    list->setFocus();
    // Home gives a known start, so the line counts from 0 whatever was chosen before.
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < line; ++i)
        QTest::keyClick(list, Qt::Key_Down);
}

// The birth date as the form shows it.
QString DateText(const QDate& date)
{
    // A DATE is the number of days since 30 December 1899, so 1 February 1980 is 29252. A whole
    // number is midnight and is shown without a time. The text depends on the locale, which is why
    // tests compare against this function and not against a fixed text.
    return DateTimeText(DATE(QDate(1899, 12, 30).daysTo(date)));
}

// Runs the script on the modal dialog the next call opens; a dialog left
// open is closed so that a failing test cannot hang.
void OnModal(std::function<void(QWidget*)> script)
{
    // The timer fires in the loop of the dialog opened next. Unlike the helper of the exchange
    // tests, this one passes on null when no dialog is up, so a script must check the pointer
    // before relying on it.
    QTimer::singleShot(0, [script = std::move(script)] {
        script(QApplication::activeModalWidget());
        if (QWidget* still = QApplication::activeModalWidget())
            still->close();
    });
}

// Holds any number of documents on the same database, each standing for one workstation, and the
// frames with their forms. Both are released before the base class cleans up.
class PatientFormTest : public SamplesTest {
protected:
    void SetUp() override
    {
        SamplesTest::SetUp();
        MessageBoxRecorder::Instance().Install();
        MessageBoxRecorder::Instance().Clear();
    }
    void TearDown() override
    {
        // Frames first: their forms are views of the documents.
        m_frames.clear();
        m_docs.clear();
        SamplesTest::TearDown();
    }

    CDBDocADO& Doc(std::size_t i = 0)
    {
        // Opens the documents up to the one asked for, so Doc(1) alone also opens Doc(0). The
        // returned reference stays valid when more are added, because the vector moves the
        // pointers and not the documents.
        while (m_docs.size() <= i) {
            m_docs.push_back(OpenDocument());
            EXPECT_NE(m_docs.back(), nullptr);
        }
        return *m_docs[i];
    }
    CAdoConnection& Db() { return *Doc().GetConnection(); }

    // Adds patients by SQL and lets the document see them.
    void Seed(const QStringList& names)
    {
        for (const QString& name : names)
            AddPatient(Db(), name);
        // This refreshes the first document alone. A second one sees the patients because the
        // tests open it after seeding.
        Doc().GetPatientRecordset()->Requery();
    }

    // The form, created by class name, in a frame of its own.
    CDBForm* OpenForm(CDBDocADO& doc)
    {
        auto object = CRuntimeClass::CreateObjectByName(QStringLiteral("CDBForm"));
        auto* form = dynamic_cast<CDBForm*>(object.get());
        EXPECT_NE(form, nullptr);
        // Without release() the form would be destroyed on return while its document and frame
        // still point to it.
        object.release();
        auto frame = std::make_unique<CMDIChildWnd>();
        doc.AddView(form);
        frame->SetView(form);
        form->OnInitialUpdate();
        m_frames.push_back(std::move(frame));
        return form;
    }

    // Reads past the form and its recordset, straight from the table. The text for a missing row
    // keeps a deleted patient apart from a null column. The column name is pasted into the
    // statement since a name cannot be bound; the callers pass fixed names.
    QVariant Stored(long id, const QString& column)
    {
        QSqlQuery q = Db().Query(QStringLiteral("SELECT %1 FROM PATIENTEN WHERE PatientenID = ?").arg(column),
                                 {QVariant(qlonglong(id))});
        return q.next() ? q.value(0) : QVariant(QStringLiteral("<no row>"));
    }

    MessageBoxRecorder& Boxes() { return MessageBoxRecorder::Instance(); }

    std::vector<std::unique_ptr<CDBDocADO>> m_docs;
    std::vector<std::unique_ptr<CMDIChildWnd>> m_frames;
};

TEST_F(PatientFormTest, EmptyTableShowsNoPatientAndAllowsOnlyNewPatient)
{
    CDBForm* form = OpenForm(Doc());
    EXPECT_EQ(qobject_cast<QComboBox*>(Control(form, 2094))->count(), 0);
    EXPECT_EQ(Shown(form, 2104), QString()) << "no patient: no number, not -1";
    // This number field shows 0 without a patient, while the patient's own number stays empty.
    EXPECT_EQ(Shown(form, 2114), QStringLiteral("0"));
    EXPECT_EQ(Shown(form, 2102), QString());
    // Edit and the two import buttons need a patient in the list.
    for (UINT id : {2210u, 2212u, 2213u})
        EXPECT_FALSE(Enabled(form, id)) << id;
    EXPECT_TRUE(Enabled(form, 2256));
    for (UINT id : {45290u, ID_RECORD_FIRST, ID_RECORD_PREV, ID_RECORD_NEXT, ID_RECORD_LAST})
        EXPECT_FALSE(CommandEnabled(form, id)) << id;
    EXPECT_TRUE(CommandEnabled(form, 45289));
    for (UINT id : {45280u, 45288u})
        EXPECT_FALSE(CommandEnabled(form, id)) << id;
}

TEST_F(PatientFormTest, EnablingFollowsPositionAndEditing)
{
    // Covers the first, a middle and the last of five patients, a single patient who is first and
    // last at once, and a middle patient being edited, where moving is blocked in both directions.
    const struct {
        int rows;
        int line; // list line chosen
        bool editing;
        bool first, next; // first/previous and next/last
    } cases[] = {{5, 0, false, false, true}, {5, 2, false, true, true}, {5, 4, false, true, false},
                 {1, 0, false, false, false}, {5, 2, true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, line " << c.line << (c.editing ? " editing" : ""));
        // Each round starts from an empty table. Seed queries the document again, and the new form
        // is then built on the new rows.
        Db().Execute(QStringLiteral("DELETE FROM PATIENTEN"));
        QStringList names;
        for (int i = 0; i < c.rows; ++i)
            names << QStringLiteral("P%1").arg(i);
        Seed(names);
        CDBForm* form = OpenForm(Doc());
        Choose(form, c.line);
        // The recordset counts positions from 1 and the list counts lines from 0.
        EXPECT_EQ(Doc().GetPatientRecordset()->GetAbsolutePosition(), c.line + 1);
        if (c.editing)
            Click(form, 2210);
        EXPECT_EQ(CommandEnabled(form, ID_RECORD_FIRST), c.first);
        EXPECT_EQ(CommandEnabled(form, ID_RECORD_PREV), c.first);
        EXPECT_EQ(CommandEnabled(form, ID_RECORD_NEXT), c.next);
        EXPECT_EQ(CommandEnabled(form, ID_RECORD_LAST), c.next);
        // Editing swaps the two groups: the browsing buttons go off while Save, Cancel and the
        // fields come on.
        for (UINT id : {2210u, 2256u, 2144u, 2212u, 2213u})
            EXPECT_EQ(Enabled(form, id), !c.editing) << id;
        for (UINT id : {2252u, 2254u, 2102u, 2115u})
            EXPECT_EQ(Enabled(form, id), c.editing) << id;
        // The list and the name field take turns. isHidden() tells the control's own state, which
        // isVisible() would not do here, since the frame is not shown on screen.
        EXPECT_EQ(Control(form, 2094)->isHidden(), c.editing);
        EXPECT_EQ(Control(form, 2101)->isHidden(), !c.editing);
        EXPECT_EQ(CommandEnabled(form, 45290), !c.editing);
        // Cancel ends the editing before the form is dropped and its patient deleted in the next
        // round.
        if (c.editing)
            Click(form, 2254);
        m_frames.clear();
    }
}

// Patients of one surname are told apart in the list by their first names,
// and by their birth dates where the whole name repeats; the list keeps the
// order of the patients, and Edit takes the surname alone.
TEST_F(PatientFormTest, TheListTellsPatientsOfOneSurnameApartInTheirOrder)
{
    CDBForm* form = OpenForm(Doc());
    // Two of the patients share the whole name, one shares the surname alone, and one has neither
    // first name nor birth date. Only the pair with the same whole name should carry dates.
    const struct {
        QString surname, firstName;
        QDate born;
    } patients[] = {
        {QStringLiteral("Weiß"), QStringLiteral("Anna"), QDate(1980, 3, 1)},
        {QStringLiteral("Weiß"), QStringLiteral("Jörg"), QDate(1975, 6, 2)},
        {QStringLiteral("Bauer"), QString(), QDate()},
        {QStringLiteral("Weiß"), QStringLiteral("Anna"), QDate(1991, 11, 30)},
    };
    for (const auto& p : patients) {
        // The patients are entered through the form, so the list is checked as it grows by saving
        // and not just as it is loaded.
        Click(form, 2256);
        Type(form, 2101, p.surname);
        Type(form, 2102, p.firstName);
        if (p.born.isValid())
            Type(form, 2100, DateText(p.born));
        Click(form, 2252);
        // Fatal, because a form still editing would type the next patient into this one.
        ASSERT_FALSE(form->m_bEditing) << Boxes().LastText().toStdString();
    }
    auto* list = qobject_cast<QComboBox*>(Control(form, 2094));
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->itemText(i);
    // Lines stand in the order of entry, not sorted: Bauer stays third, and without a first name
    // it has no comma.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Weiß, Anna (%1)").arg(DateText(QDate(1980, 3, 1))),
                                  QStringLiteral("Weiß, Jörg"), QStringLiteral("Bauer"),
                                  QStringLiteral("Weiß, Anna (%1)").arg(DateText(QDate(1991, 11, 30)))}));

    Choose(form, 1);
    EXPECT_EQ(list->currentText(), QStringLiteral("Weiß, Jörg"));
    EXPECT_EQ(Shown(form, 2102), QStringLiteral("Jörg"));
    Click(form, 2210);
    EXPECT_EQ(Shown(form, 2101), QStringLiteral("Weiß")) << "the name field holds the surname alone";
    Click(form, 2254);
}

TEST_F(PatientFormTest, RecordCommandsAndListMoveTheCurrentPatient)
{
    Seed({QStringLiteral("Adams"), QStringLiteral("Brown"), QStringLiteral("Clark")});
    // Set by SQL because the form refuses to save a patient without a name.
    Db().Execute(QStringLiteral("UPDATE PATIENTEN SET Nachname = NULL WHERE Nachname = 'Brown'"));
    Doc().GetPatientRecordset()->Requery();
    CDBForm* form = OpenForm(Doc());
    auto* list = qobject_cast<QComboBox*>(Control(form, 2094));
    // The nameless patient keeps a line of its own; without it the lines after it would no longer
    // match the record positions.
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(1), QStringLiteral("Empty"));
    form->ExecuteCommand(ID_RECORD_LAST);
    EXPECT_EQ(list->currentText(), QStringLiteral("Clark"));
    form->ExecuteCommand(ID_RECORD_PREV);
    EXPECT_EQ(list->currentText(), QStringLiteral("Empty"));
    form->ExecuteCommand(ID_RECORD_FIRST);
    // Moving back from the first patient, like moving on from the last one below, leaves the
    // position where it is.
    form->ExecuteCommand(ID_RECORD_PREV);
    EXPECT_EQ(Doc().GetPatientRecordset()->GetAbsolutePosition(), 1);
    Choose(form, 2);
    EXPECT_EQ(Doc().GetCurrentPatientID(), 3);
    EXPECT_EQ(Shown(form, 2104), QStringLiteral("ID 3"));
    form->ExecuteCommand(ID_RECORD_NEXT);
    EXPECT_EQ(Doc().GetPatientRecordset()->GetAbsolutePosition(), 3);
}

TEST_F(PatientFormTest, NewPatientIsStoredShownLastAndReadBack)
{
    Seed({QStringLiteral("Adams")});
    CDBForm* form = OpenForm(Doc());
    Click(form, 2256);
    // Saved without a name on purpose: the form must refuse and stay in the state of entering a
    // new patient.
    Click(form, 2252);
    EXPECT_EQ(Boxes().LastText(), QStringLiteral("Not a valid patient name!"));
    EXPECT_TRUE(form->m_bEditing && form->m_bNewPatient);
    EXPECT_EQ(Shown(form, 2104), QString()) << "beside the Operator: no number of the patient shown before";

    const QString born = DateText(QDate(1985, 1, 2));
    Type(form, 2101, QStringLiteral("Miller"));
    Type(form, 2105, QStringLiteral("Dr. Lee"));
    Type(form, 2102, QStringLiteral("Jon"));
    Type(form, 2100, born);
    Type(form, 2109, QStringLiteral("High Street 4"));
    // The blank and the trailing letter are dropped and 12345 is stored.
    Type(form, 2110, QStringLiteral(" 12345x"));
    // Beyond 16 bits: what is stored and shown again is 70000 - 65536 = 4464.
    Type(form, 2114, QStringLiteral("70000"));
    Type(form, 2115, QStringLiteral("first visit"));
    // Taken before saving, while the form still shows its editing state.
    QImage editing = form->grab().toImage();
    Click(form, 2252);

    EXPECT_FALSE(form->m_bEditing || form->m_bNewPatient);
    auto* list = qobject_cast<QComboBox*>(Control(form, 2094));
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentText(), QStringLiteral("Miller, Jon"));
    // The new patient comes after Adams and is the current one.
    EXPECT_EQ(Doc().GetPatientRecordset()->GetAbsolutePosition(), 2);
    const long id = Doc().GetCurrentPatientID();
    EXPECT_EQ(Shown(form, 2104), QStringLiteral("ID %1").arg(id));
    EXPECT_EQ(Stored(id, QStringLiteral("Vorname")).toString(), QStringLiteral("Jon"));
    EXPECT_EQ(Stored(id, QStringLiteral("Operator")).toString(), QStringLiteral("Dr. Lee"));
    EXPECT_EQ(Shown(form, 2105), QStringLiteral("Dr. Lee"));
    EXPECT_TRUE(Stored(id, QStringLiteral("Geburtsdatum")).toString().startsWith(QLatin1String("1985-01-02")));
    EXPECT_EQ(Stored(id, QStringLiteral("LabNumber")).toInt(), 4464);
    EXPECT_EQ(Stored(id, QStringLiteral("Plz")).toInt(), 12345);
    // Fields left alone in a new patient are not all stored alike: the patient number becomes the
    // text 0, while Krankenkasse is null.
    EXPECT_EQ(Stored(id, QStringLiteral("PatientenNr")).toString(), QStringLiteral("0"));
    EXPECT_TRUE(Stored(id, QStringLiteral("Krankenkasse")).isNull());
    EXPECT_EQ(Stored(id, QStringLiteral("Anmerkungen")).toString(), QStringLiteral("first visit"));
    EXPECT_EQ(Shown(form, 2100), born);
    EXPECT_EQ(Shown(form, 2114), QStringLiteral("4464"));

    // Both states side by side for a person to look at.
    const QImage browsing = form->grab().toImage();
    // Twice the width: browsing on the left, editing on the right.
    QImage both(browsing.width() * 2, browsing.height(), QImage::Format_ARGB32);
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawImage(0, 0, browsing);
    painter.drawImage(browsing.width(), 0, editing);
    // The painter must be finished with the image before it is saved.
    painter.end();
    QDir().mkpath(testsupport::OutputFolder());
    EXPECT_TRUE(both.save(testsupport::OutputFolder() + QStringLiteral("/patient-form.png")));
}

TEST_F(PatientFormTest, CheckPatientNumber)
{
    // Length alone does not decide: 106 passes and 123 does not, although both are shorter than
    // seven digits. Zeros added behind change the result, as 1060000 fails. An empty number
    // passes, so a patient may have none.
    const struct {
        const char* number;
        bool passes;
    } cases[] = {{"1234567", false}, {"106", true},     {"6", true},    {"", true},     {"0000000", true},
                 {"12a4567", false}, {"123456789", false}, {"123", false}, {"1060000", false}};
    // The function returns a BOOL; the comparison makes it a bool that can be compared with the
    // expected one.
    for (const auto& c : cases)
        EXPECT_EQ(CDBForm::CheckPatientNumber(QLatin1String(c.number)) != FALSE, c.passes) << c.number;
}

TEST_F(PatientFormTest, AlternativeLayoutRefusesABadPatientNumber)
{
    Seed({QStringLiteral("Adams")});
    CDBForm* form = OpenForm(Doc());
    // Set directly on the form before editing; the check on saving looks at it.
    form->m_bAlternative = TRUE;
    Click(form, 2210);
    Type(form, 2103, QStringLiteral("1234567"));
    Click(form, 2252);
    EXPECT_EQ(Boxes().LastText(), QStringLiteral("Zelvannummer man is fout"));
    EXPECT_TRUE(form->m_bEditing);
    // The refused form is still editing, so the number can be corrected and saved without opening
    // the patient again.
    Type(form, 2103, QStringLiteral("106"));
    Click(form, 2252);
    EXPECT_FALSE(form->m_bEditing);
    EXPECT_EQ(Stored(1, QStringLiteral("PatientenNr")).toString(), QStringLiteral("106"));
}

TEST_F(PatientFormTest, EmptiedStreetIsStoredAsNull)
{
    Seed({QStringLiteral("Adams")});
    // Set by SQL, so the document has to query again before the form can show it.
    Db().Execute(QStringLiteral("UPDATE PATIENTEN SET Strasse = 'Old Road 1'"));
    Doc().GetPatientRecordset()->Requery();
    CDBForm* form = OpenForm(Doc());
    EXPECT_EQ(Shown(form, 2109), QStringLiteral("Old Road 1"));
    Click(form, 2210);
    // Emptied by the operator, which is a change and must be written; the result is null and not
    // an empty text.
    Type(form, 2109, QString());
    Click(form, 2252);
    EXPECT_TRUE(Stored(1, QStringLiteral("Strasse")).isNull());
    EXPECT_EQ(Shown(form, 2109), QString());
}

TEST_F(PatientFormTest, ImpossibleBirthDateKeepsTheFormEditing)
{
    Seed({QStringLiteral("Adams")});
    Db().Execute(QStringLiteral("UPDATE PATIENTEN SET Geburtsdatum = '1970-05-06'"));
    Doc().GetPatientRecordset()->Requery();
    CDBForm* form = OpenForm(Doc());
    Click(form, 2210);
    // Both fields are typed before the one save, so the test can show that a bad date holds back
    // the valid first name as well and that neither text is lost from the form.
    Type(form, 2100, QStringLiteral("31.31.2000x"));
    Type(form, 2102, QStringLiteral("Ann"));
    Click(form, 2252);
    EXPECT_TRUE(Boxes().LastText().contains(QLatin1String("Date of birth")));
    EXPECT_TRUE(Boxes().LastText().contains(QLatin1String("31.31.2000x")));
    EXPECT_TRUE(form->m_bEditing);
    EXPECT_EQ(Shown(form, 2100), QStringLiteral("31.31.2000x"));
    EXPECT_EQ(Shown(form, 2102), QStringLiteral("Ann"));
    // The refused save wrote nothing, not even the valid field.
    EXPECT_TRUE(Stored(1, QStringLiteral("Vorname")).isNull());
    // An emptied date clears the stored one.
    Type(form, 2100, QString());
    Click(form, 2252);
    EXPECT_FALSE(form->m_bEditing);
    EXPECT_TRUE(Stored(1, QStringLiteral("Geburtsdatum")).isNull());
}

TEST_F(PatientFormTest, ABirthDateTypedInAnyAcceptedFormIsStoredAsTheSameDay)
{
    Seed({QStringLiteral("Adams")});
    CDBForm* form = OpenForm(Doc());
    // 1 February 1980 as people type it: day.month.year (with or without
    // leading zeros), year-month-day, and the desktop's own short date.
    const QString typed[] = {QStringLiteral("01.02.1980"), QStringLiteral("1.2.1980"), QStringLiteral("1980-02-01"),
                             QStringLiteral(" 1980-2-1 "), DateText(QDate(1980, 2, 1))};
    // Day and month are both below 13, so a text read in the wrong order would be stored as 2
    // January instead of being refused.
    for (const QString& text : typed) {
        SCOPED_TRACE(text.toStdString());
        // The date is emptied through the form first, so that each typed
        // text is a change the form writes.
        Click(form, 2210);
        Type(form, 2100, QString());
        Click(form, 2252);
        ASSERT_TRUE(Stored(1, QStringLiteral("Geburtsdatum")).isNull());
        // Cleared after the emptying save, so the count below belongs to the typed date alone.
        Boxes().Clear();
        Click(form, 2210);
        Type(form, 2100, text);
        Click(form, 2252);
        EXPECT_EQ(Boxes().Count(), 0) << Boxes().LastText().toStdString();
        EXPECT_FALSE(form->m_bEditing);
        // The column may give a time after the day, so just the beginning is compared.
        EXPECT_TRUE(Stored(1, QStringLiteral("Geburtsdatum")).toString().startsWith(QLatin1String("1980-02-01")))
            << Stored(1, QStringLiteral("Geburtsdatum")).toString().toStdString();
        // Shown back as the desktop writes dates.
        EXPECT_EQ(Shown(form, 2100), DateText(QDate(1980, 2, 1)));
    }
}

TEST_F(PatientFormTest, ARefusedBirthDateNamesTheFormsThatAreAccepted)
{
    Seed({QStringLiteral("Adams")});
    CDBForm* form = OpenForm(Doc());
    // A day and a month out of range, a year of two digits and free text. The form refuses the
    // short year, although the RecDate import accepts one.
    for (const char* text : {"32.01.1980", "1980-13-01", "01.02.80", "1st of May"}) {
        SCOPED_TRACE(text);
        Boxes().Clear();
        Click(form, 2210);
        Type(form, 2100, QLatin1String(text));
        Click(form, 2252);
        ASSERT_EQ(Boxes().Count(), 1);
        const QString said = Boxes().LastText();
        // The message repeats the operator's text, so the mistake can be found without looking at
        // the field.
        EXPECT_TRUE(said.contains(QLatin1String(text))) << said.toStdString();
        for (const QString& accepted : {QStringLiteral("day.month.year (01.02.1980)"),
                                        QStringLiteral("year-month-day (1980-02-01)"), DateText(QDate(1980, 2, 1))})
            EXPECT_TRUE(said.contains(accepted)) << said.toStdString();
        EXPECT_TRUE(form->m_bEditing);
        EXPECT_TRUE(Stored(1, QStringLiteral("Geburtsdatum")).isNull());
        Click(form, 2254); // Cancel
    }
}

TEST_F(PatientFormTest, DeletingAPatientDeletesThatPatientsMorphology)
{
    Seed({"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8"});
    const QString images = GetSampleApp().GetImageFolder();
    // Two samples belong to the patient to be deleted and one to the next patient, whose row and
    // file must survive.
    const struct {
        int patient, index;
    } samples[] = {{7, 0}, {7, 1}, {8, 0}};
    QStringList files;
    for (const auto& s : samples) {
        Db().Execute(QStringLiteral("INSERT INTO MORPHOLOGY (PatientID, SpermiogramNr) VALUES (?, ?)"),
                     {s.patient, s.index});
        // The highest id is the row just inserted, and the image file is named after it: for
        // patient 7 and index 0 the folder is 7_0.
        QSqlQuery q = Db().Query(QStringLiteral("SELECT MAX(MorphologyID) FROM MORPHOLOGY"));
        q.next();
        const QString folder = images + QStringLiteral("%1_%2/").arg(s.patient).arg(s.index);
        QDir().mkpath(folder);
        files << folder + QStringLiteral("Morphology%1.jpg").arg(q.value(0).toLongLong());
        QFile f(files.back());
        // Opening for writing creates an empty file, which is enough since only its existence is
        // checked.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFile::remove(files[1]); // a missing file is no error
    CDBForm* form = OpenForm(Doc());
    Choose(form, 6);
    ASSERT_EQ(Doc().GetCurrentPatientID(), 7);
    // The question defaults to Cancel: Enter deletes nothing.
    form->ExecuteCommand(45290);
    ASSERT_EQ(Boxes().Count(), 1);
    EXPECT_EQ(Boxes().Requests().back().type & MB_DEFMASK, unsigned(MB_DEFBUTTON2));
    EXPECT_EQ(Stored(7, QStringLiteral("Nachname")), QVariant(QStringLiteral("P7")));
    for (const QString& file : {files[0], files[2]})
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    Boxes().Clear();
    // Queued before the command, because the question is asked and answered while the command
    // runs.
    Boxes().QueueAnswer(IDOK);
    form->ExecuteCommand(45290);
    EXPECT_EQ(Boxes().Count(), 1);
    EXPECT_TRUE(Stored(7, QStringLiteral("Nachname")) == QVariant(QStringLiteral("<no row>")));
    QSqlQuery left = Db().Query(QStringLiteral("SELECT PatientID FROM MORPHOLOGY"));
    // Exactly one row is left, and it belongs to patient 8.
    ASSERT_TRUE(left.next());
    EXPECT_EQ(left.value(0).toInt(), 8);
    EXPECT_FALSE(left.next());
    EXPECT_FALSE(QFile::exists(files[0]));
    EXPECT_TRUE(QFile::exists(files[2]));
    EXPECT_EQ(qobject_cast<QComboBox*>(Control(form, 2094))->count(), 7);
    // After the deletion the patient that followed becomes the current one.
    EXPECT_EQ(Doc().GetCurrentPatientID(), 8);
}

TEST_F(PatientFormTest, SearchListsTheHitsOfEachKind)
{
    // The names cover a shared beginning, the same letters in the middle, another case, and the
    // characters that have a meaning in SQL.
    Seed({QStringLiteral("abc"), QStringLiteral("abd"), QStringLiteral("cab"), QStringLiteral("O'Neil"),
          QStringLiteral("a%z"), QStringLiteral("ABE")});
    Db().Execute(QStringLiteral("UPDATE PATIENTEN SET PatientenNr = '12', Vorname = 'Ann' WHERE Nachname = 'abc'"));
    Db().Execute(QStringLiteral("UPDATE PATIENTEN SET PatientenNr = '123' WHERE Nachname = 'abd'"));
    Db().Execute(QStringLiteral("UPDATE PATIENTEN SET Geburtsdatum = '1980-03-04' WHERE Nachname = 'cab'"));
    // Names match from the beginning in either case: ab finds ABE but not cab, and the quote and
    // the percent sign are taken as plain characters. An empty name finds nobody. A number must
    // match as a whole, so 12 does not find 123. Both ends of the date range count, and a reversed
    // range finds nobody. A missing number leaves nothing before the comma.
    const struct {
        UINT radio;
        const char* text;
        QDate from, to;
        QStringList lines;
    } cases[] = {
        {2217, "ab", {}, {}, {"12, abc, Ann", "123, abd", ", ABE"}},
        {2217, "O'N", {}, {}, {", O'Neil"}},
        {2217, "a%", {}, {}, {", a%z"}},
        {2217, "", {}, {}, {}},
        {2219, "12", {}, {}, {"12, abc, Ann"}},
        {2220, "", QDate(1980, 3, 4), QDate(1980, 3, 4), {", cab"}},
        {2220, "", QDate(1980, 3, 5), QDate(1980, 3, 1), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CSearchOptDlg dialog;
        dialog.m_pConnection = Doc().GetConnection();
        // Searches by name or number get a fixed date, so they do not depend on the day of the
        // test.
        dialog.m_fromDate = c.from.isValid() ? c.from : QDate(2002, 1, 1);
        dialog.m_toDate = c.to.isValid() ? c.to : QDate(2002, 1, 1);
        dialog.show();
        QTest::mouseClick(qobject_cast<QRadioButton*>(Control(&dialog, c.radio)), Qt::LeftButton);
        // The number has an entry field of its own; the other kinds use the name field, which
        // stays empty for a search by date.
        Type(&dialog, c.radio == 2219 ? 2107 : 2145, QLatin1String(c.text));
        Click(&dialog, 2144);
        auto* hits = qobject_cast<QListWidget*>(Control(&dialog, 2344));
        QStringList lines;
        for (int i = 0; i < hits->count(); ++i)
            lines << hits->item(i)->text();
        // Both lists are sorted, so the order of the hits is not part of the test.
        lines.sort();
        QStringList expected = c.lines;
        expected.sort();
        EXPECT_EQ(lines, expected);
        // The first hit is preselected, so OK can follow a search directly; -1 means that no line
        // is selected.
        EXPECT_EQ(hits->currentRow(), c.lines.isEmpty() ? -1 : 0);
    }
}

TEST_F(PatientFormTest, ChosenHitMovesTheFormAndTheDatesAreKept)
{
    Seed({QStringLiteral("Adams"), QStringLiteral("Brown"), QStringLiteral("Clark")});
    CDBForm* form = OpenForm(Doc());
    OnModal([](QWidget* modal) {
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Search Options"));
        Type(modal, 2145, QStringLiteral("cl"));
        Click(modal, 2144);
        auto* from = Control(modal, 2223);
        from->setFocus();
        // Which section comes first depends on the locale, so it may be the day, the month or the
        // year that changes.
        QTest::keyClick(from, Qt::Key_Up); // the first section goes up by one
        QDir().mkpath(testsupport::OutputFolder());
        modal->grab().save(testsupport::OutputFolder() + QStringLiteral("/search-options.png"));
        Click(modal, IDOK);
    });
    Click(form, 2144);
    EXPECT_EQ(Doc().GetCurrentPatientID(), 3);
    EXPECT_EQ(qobject_cast<QComboBox*>(Control(form, 2094))->currentText(), QStringLiteral("Clark"));
    // The default 0 makes an invalid date. It would differ from 1 January 2002 as well, so the
    // test also asks that the date is valid.
    const int year = AfxGetApp()->GetProfileInt(QStringLiteral("RecDateImport"), QStringLiteral("TimeFromYear"), 0);
    const int month = AfxGetApp()->GetProfileInt(QStringLiteral("RecDateImport"), QStringLiteral("TimeFromMonth"), 0);
    const int day = AfxGetApp()->GetProfileInt(QStringLiteral("RecDateImport"), QStringLiteral("TimeFromDay"), 0);
    EXPECT_NE(QDate(year, month, day), QDate(2002, 1, 1));
    EXPECT_TRUE(QDate(year, month, day).isValid());
    // The end date was not touched, but OK stores it too.
    EXPECT_EQ(AfxGetApp()->GetProfileInt(QStringLiteral("RecDateImport"), QStringLiteral("TimeToYear"), 0), 2002);

    // The chosen patient is deleted by another workstation before OK: the
    // form says so and stays where it was.
    form->ExecuteCommand(ID_RECORD_FIRST);
    Boxes().Clear();
    OnModal([this](QWidget* modal) {
        Type(modal, 2145, QStringLiteral("br"));
        Click(modal, 2144);
        EXPECT_EQ(static_cast<QListWidget*>(Control(modal, 2344))->count(), 1);
        // Deleted between the search and OK, so the dialog still lists a patient that the form's
        // recordset no longer has after Requery.
        Db().Execute(QStringLiteral("DELETE FROM PATIENTEN WHERE Nachname = 'Brown'"));
        Doc().GetPatientRecordset()->Requery();
        Click(modal, IDOK);
    });
    Click(form, 2144);
    EXPECT_EQ(Boxes().LastText(), QStringLiteral("Patient not found!"));
    EXPECT_EQ(Doc().GetCurrentPatientID(), 1);
    EXPECT_EQ(Shown(form, 2104), QStringLiteral("ID 1"));
}

TEST_F(PatientFormTest, SecondWorkstationGetsTheConflictAndStaysEditing)
{
    // Two documents on one database play the two workstations, and both start editing before
    // either saves. The second save would otherwise overwrite the first street unnoticed.
    Seed({QStringLiteral("Adams")});
    CDBForm* first = OpenForm(Doc(0));
    CDBForm* second = OpenForm(Doc(1));
    Click(first, 2210);
    Click(second, 2210);
    Type(first, 2109, QStringLiteral("First Street"));
    Type(second, 2109, QStringLiteral("Second Street"));
    Click(first, 2252);
    EXPECT_FALSE(first->m_bEditing);
    EXPECT_EQ(Boxes().Count(), 0);
    Click(second, 2252);
    EXPECT_EQ(Boxes().Count(), 1);
    // The typed text stays in the form, so the operator can decide what to do with it.
    EXPECT_TRUE(second->m_bEditing);
    EXPECT_EQ(Shown(second, 2109), QStringLiteral("Second Street"));
    EXPECT_EQ(Stored(1, QStringLiteral("Strasse")).toString(), QStringLiteral("First Street"));

    // Deleted meanwhile: the box says so (saving again cannot overwrite
    // anything), and the second form shows what is stored now.
    Db().Execute(QStringLiteral("DELETE FROM PATIENTEN"));
    // The second form is still editing from the conflict, so this saves the same entry again, now
    // without a row to write to.
    Click(second, 2252);
    ASSERT_EQ(Boxes().Count(), 2);
    EXPECT_TRUE(Boxes().LastText().contains(QLatin1String("Another workstation deleted this record")))
        << Boxes().LastText().toStdString();
    EXPECT_FALSE(Boxes().LastText().contains(QLatin1String("save again"))) << Boxes().LastText().toStdString();
    // With the patient gone there is nothing left to edit: the form leaves editing and its list is
    // empty.
    EXPECT_FALSE(second->m_bEditing);
    EXPECT_EQ(qobject_cast<QComboBox*>(Control(second, 2094))->count(), 0);
    EXPECT_EQ(Shown(second, 2104), QString());
}

// The same form on a SQLite file and on a shared server, with a second
// workstation as a second connection.
class PatientFormSharedTest : public PatientFormTest, public testing::WithParamInterface<Backend> {
protected:
    void SetUp() override
    {
        PatientFormTest::SetUp();
        std::string whyNot;
        // The backend is chosen before any document exists; documents open on first use and so go
        // to the chosen one. If it is not available, the test is skipped with the reason.
        if (!UseBackend(GetParam(), 1000, whyNot))
            GTEST_SKIP() << whyNot;
    }
    // The tests ask for the lowest id instead of assuming that numbering starts at 1 on every
    // backend.
    long FirstPatient()
    {
        QSqlQuery q = Db().Query(QStringLiteral("SELECT MIN(PatientenID) FROM PATIENTEN"));
        q.next();
        return long(q.value(0).toLongLong());
    }
    // The table and the condition are pasted into the statement, so callers pass fixed names and
    // numbers.
    int Count(const QString& table, const QString& where)
    {
        QSqlQuery q = Db().Query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where));
        q.next();
        return q.value(0).toInt();
    }
};

// Runs each test of the suite once for each backend, with the backend's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, PatientFormSharedTest, testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         BackendName);

TEST_P(PatientFormSharedTest, TwoWorkstationsChangingDifferentFieldsOfOnePatientKeepBoth)
{
    Seed({QStringLiteral("Adams")});
    const long id = FirstPatient();
    Db().Execute(QStringLiteral("UPDATE PATIENTEN SET Geburtsdatum = '1970-05-06', Tel = '0711'"));
    // Doc(0) was opened by Seed and has to query again; Doc(1) opens below and reads the new
    // values from the start.
    Doc(0).GetPatientRecordset()->Requery();
    CDBForm* mine = OpenForm(Doc(0));
    CDBForm* theirs = OpenForm(Doc(1));
    // Both open the patient before either saves; the other saves first.
    const auto bothEdit = [&](UINT theirField, const QString& theirText, UINT myField, const QString& myText) {
        // Both forms take their starting values here, before the first save. My save then comes
        // from a form that has not seen the other's change.
        Click(mine, 2210);
        Click(theirs, 2210);
        Type(theirs, theirField, theirText);
        Click(theirs, 2252);
        Type(mine, myField, myText);
        Click(mine, 2252);
    };
    // Different fields do not conflict: both changes are stored and no box appears.
    bothEdit(2109, QStringLiteral("Their Street"), 2102, QStringLiteral("Ann"));
    EXPECT_EQ(Boxes().Count(), 0) << Boxes().LastText().toStdString();
    EXPECT_FALSE(mine->m_bEditing);
    EXPECT_EQ(Stored(id, QStringLiteral("Vorname")).toString(), QStringLiteral("Ann"));
    EXPECT_EQ(Stored(id, QStringLiteral("Strasse")).toString(), QStringLiteral("Their Street"));
    EXPECT_EQ(Stored(id, QStringLiteral("Tel")).toString(), QStringLiteral("0711"));
    // Fields nobody typed in keep what is stored, even where the form shows
    // a null as 0 or as nothing.
    EXPECT_TRUE(Stored(id, QStringLiteral("Plz")).isNull());
    EXPECT_TRUE(Stored(id, QStringLiteral("LabNumber")).isNull());
    EXPECT_TRUE(Stored(id, QStringLiteral("PatientenNr")).isNull());
    EXPECT_TRUE(Stored(id, QStringLiteral("Geburtsdatum")).toString().startsWith(QLatin1String("1970-05-06")));

    // One field changed by both: the second save is refused and reported.
    bothEdit(2111, QStringLiteral("111"), 2111, QStringLiteral("222"));
    ASSERT_EQ(Boxes().Count(), 1);
    EXPECT_TRUE(Boxes().LastText().contains(QLatin1String("Another workstation changed")));
    EXPECT_TRUE(mine->m_bEditing);
    EXPECT_EQ(Stored(id, QStringLiteral("Tel")).toString(), QStringLiteral("111"));
    // Saving again, as the box says, overwrites that field and no other.
    Click(mine, 2252);
    // Still the one box from the refused save: the second attempt goes through without a question.
    EXPECT_EQ(Boxes().Count(), 1);
    EXPECT_EQ(Stored(id, QStringLiteral("Tel")).toString(), QStringLiteral("222"));
    EXPECT_EQ(Stored(id, QStringLiteral("Strasse")).toString(), QStringLiteral("Their Street"));
    EXPECT_EQ(Stored(id, QStringLiteral("Vorname")).toString(), QStringLiteral("Ann"));
}

TEST_P(PatientFormSharedTest, DeletingAPatientUnderALockKeepsEverythingThenDeletesRowsBeforeFiles)
{
    Seed({QStringLiteral("Adams"), QStringLiteral("Baker")});
    const long id = FirstPatient();
    const QString images = GetSampleApp().GetImageFolder();
    QStringList files;
    // One image for each of two indexes, with the row and the file both present, so rows and files
    // can be checked against each other.
    for (int index : {0, 1}) {
        Db().Execute(QStringLiteral("INSERT INTO MORPHOLOGY (PatientID, SpermiogramNr) VALUES (?, ?)"),
                     {QVariant(qlonglong(id)), index});
        QSqlQuery q = Db().Query(QStringLiteral("SELECT MAX(MorphologyID) FROM MORPHOLOGY"));
        q.next();
        const QString folder = images + QStringLiteral("%1_%2/").arg(id).arg(index);
        QDir().mkpath(folder);
        files << folder + QStringLiteral("Morphology%1.jpg").arg(q.value(0).toLongLong());
        QFile f(files.back());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Db().Execute(QStringLiteral("INSERT INTO ReportTexte (PatientID, SpermiogrammNR, Text1) VALUES (?, 0, 'x')"),
                 {QVariant(qlonglong(id))});
    Db().Execute(QStringLiteral("INSERT INTO RESULTS (PatientenID, SpermiogrammNr, Typ) VALUES (?, 0, 0)"),
                 {QVariant(qlonglong(id))});
    // The tables spell the column in two ways: PATIENTEN and RESULTS have PatientenID, MORPHOLOGY
    // and ReportTexte have PatientID.
    const QString mine = QStringLiteral("PatientenID = %1").arg(id);
    const QString its = QStringLiteral("PatientID = %1").arg(id);
    CDBForm* form = OpenForm(Doc());
    ASSERT_EQ(Doc().GetCurrentPatientID(), id);

    CLockHolder other;
    // Locks the tables from elsewhere, so the deletion meets the lock after the operator has
    // agreed to it.
    other.Hold({QStringLiteral("PATIENTEN"), QStringLiteral("MORPHOLOGY"), QStringLiteral("ReportTexte"),
                QStringLiteral("RESULTS")});
    Boxes().QueueAnswer(IDOK);
    form->ExecuteCommand(45290);
    ASSERT_EQ(Boxes().Count(), 2) << "the question, then the error";
    EXPECT_TRUE(Boxes().LastText().contains(QLatin1String("locked"))) << Boxes().LastText().toStdString();
    // Released before counting, so that the queries below do not meet the lock themselves.
    other.Release();
    EXPECT_EQ(Count(QStringLiteral("PATIENTEN"), mine), 1);
    EXPECT_EQ(Count(QStringLiteral("MORPHOLOGY"), its), 2);
    EXPECT_EQ(Count(QStringLiteral("ReportTexte"), its), 1);
    // A file cannot be brought back by undoing a transaction, so the images must still be there
    // when their rows could not be deleted.
    for (const QString& file : files)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_EQ(Doc().GetCurrentPatientID(), id) << "the patient is still the current one";
    EXPECT_EQ(qobject_cast<QComboBox*>(Control(form, 2094))->count(), 2);

    Boxes().QueueAnswer(IDOK);
    form->ExecuteCommand(45290);
    // The boxes are not cleared in between: two from the first attempt and now the question alone.
    EXPECT_EQ(Boxes().Count(), 3) << Boxes().LastText().toStdString();
    EXPECT_EQ(Count(QStringLiteral("PATIENTEN"), mine), 0);
    EXPECT_EQ(Count(QStringLiteral("MORPHOLOGY"), its), 0);
    EXPECT_EQ(Count(QStringLiteral("ReportTexte"), its), 0);
    EXPECT_EQ(Count(QStringLiteral("RESULTS"), QStringLiteral("PatientenID = %1").arg(id)), 1) << "results stay";
    for (const QString& file : files)
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    // The other patient is untouched.
    EXPECT_EQ(Count(QStringLiteral("PATIENTEN"), QStringLiteral("1 = 1")), 1);
    EXPECT_EQ(qobject_cast<QComboBox*>(Control(form, 2094))->count(), 1);
}

TEST_P(PatientFormSharedTest, AnImageThatCannotBeRemovedAfterItsRowIsNamedAndLeft)
{
    Seed({QStringLiteral("Adams")});
    const long id = FirstPatient();
    Db().Execute(QStringLiteral("INSERT INTO MORPHOLOGY (PatientID, SpermiogramNr) VALUES (?, 0)"),
                 {QVariant(qlonglong(id))});
    QSqlQuery q = Db().Query(QStringLiteral("SELECT MAX(MorphologyID) FROM MORPHOLOGY"));
    q.next();
    // A folder by the image's name cannot be removed as a file.
    const QString stuck = GetSampleApp().GetImageFolder() +
                          QStringLiteral("%1_0/Morphology%2.jpg").arg(id).arg(q.value(0).toLongLong());
    // The folder inside keeps it from being empty, so it could not be removed as an empty folder
    // either.
    ASSERT_TRUE(QDir().mkpath(stuck + QStringLiteral("/inside")));

    // Succeeds although the image stays: the rows are what counts, and the leftover is reported to
    // the operator by its path.
    EXPECT_TRUE(Doc().DeleteMorphologyImages(id));
    EXPECT_EQ(Count(QStringLiteral("MORPHOLOGY"), QStringLiteral("1 = 1")), 0);
    ASSERT_EQ(Boxes().Count(), 1);
    EXPECT_TRUE(Boxes().LastText().contains(stuck)) << Boxes().LastText().toStdString();
    EXPECT_TRUE(Boxes().LastText().contains(QLatin1String("Clean")));
    EXPECT_TRUE(QFileInfo::exists(stuck));
}

} // namespace
