// The patient exchange driven as the operator drives it: the RecDate import
// and the BDT import from the patient form's buttons, the request file, and
// the RecDate export with its RecDate call, on a real SQLite file through
// ODBC. What lands in the database is read back with plain SQL.
#include "tests/samples/SamplesTestSupport.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/msgbox/MessageBox.h"
#include "samples/database/DBForm.h"
#include "samples/database/RecDateExport.h"
#include "samples/database/RecdateImportDlg.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {

// EXPECT records a missing control with its id but does not leave the function, so null is
// returned. The callers cast the result and check the cast, which also catches a control of
// another kind.
QWidget* ExchangeControl(const QWidget* window, UINT id)
{
    QWidget* w = FindControl(window, id);
    EXPECT_NE(w, nullptr) << "control " << id;
    return w;
}

// Replaces the whole content through key events, so the edit reacts as it does to an operator. An
// empty text just clears the field. A failed ASSERT leaves this helper, not the test that called
// it.
void TypeInto(const QWidget* window, UINT id, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(ExchangeControl(window, id));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// The click is handled before this returns. When it opens a modal dialog, that means after the
// dialog has ended, so the dialog's script must be set with WhenModal beforehand.
void Press(const QWidget* window, UINT id)
{
    auto* button = qobject_cast<QAbstractButton*>(ExchangeControl(window, id));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Runs the script on the modal dialog the next call opens; a dialog left
// open is closed so that a failing test cannot hang.
void WhenModal(std::function<void(QWidget*)> script)
{
    // A zero timer fires as soon as an event loop runs, and here that is the loop of the dialog
    // opened next. The script often captures the test's locals by reference; they outlive it
    // because the opening call returns after the dialog has closed.
    QTimer::singleShot(0, [script = std::move(script)] {
        QWidget* modal = QApplication::activeModalWidget();
        EXPECT_NE(modal, nullptr);
        if (modal)
            script(modal);
        // Asks for the modal widget again instead of using the pointer from above, since the
        // script may already have ended that dialog. This also runs when an ASSERT left the script
        // early.
        if (QWidget* still = QApplication::activeModalWidget())
            still->close();
    });
}

// Keeps a picture for a person to look at; the result of save() does not influence the test.
void Screenshot(QWidget* window, const char* name)
{
    window->grab().save(testsupport::OutputFolder() + QLatin1Char('/') + QLatin1String(name));
}

// Creates the folders on the way to the file. The file is opened without text translation, so the
// line ends reach the importer exactly as given, and it is closed on return, before anyone reads
// it.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The marker keeps a file that cannot be opened apart from an empty one.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Gives each test a document opened on first use and forms in frames of their own, with German as
// the default locale and message boxes recorded. The default locale belongs to the whole process,
// so TearDown sets it back to the system's for the tests that follow.
class PatientExchangeTest : public SamplesTest {
protected:
    void SetUp() override
    {
        SamplesTest::SetUp();
        MessageBoxRecorder::Instance().Install();
        MessageBoxRecorder::Instance().Clear();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::system());
        // The frames go before the document, because their forms are views attached to it.
        m_frames.clear();
        m_doc.reset();
        SamplesTest::TearDown();
    }

    // Opens the document once and returns the same one afterwards, so the form, the plain SQL
    // through Db() and the export share one connection.
    CDBDocADO& Doc()
    {
        if (!m_doc)
            m_doc = OpenDocument();
        EXPECT_NE(m_doc, nullptr);
        return *m_doc;
    }
    CAdoConnection& Db() { return *Doc().GetConnection(); }

    // The form over one patient "Seed" (the import buttons need a list).
    CDBForm* OpenForm()
    {
        AddPatient(Db(), QStringLiteral("Seed"));
        // The patient was added behind the recordset's back by SQL; without Requery the form would
        // not list it.
        Doc().GetPatientRecordset()->Requery();
        auto object = CRuntimeClass::CreateObjectByName(QStringLiteral("CDBForm"));
        auto* form = dynamic_cast<CDBForm*>(object.get());
        EXPECT_NE(form, nullptr);
        // The pointer gives up ownership, otherwise the form would be destroyed at the end of this
        // function while the document and the frame still use it.
        object.release();
        auto frame = std::make_unique<CMDIChildWnd>();
        Doc().AddView(form);
        frame->SetView(form);
        // Comes last, when the form has both its document and its frame.
        form->OnInitialUpdate();
        m_frames.push_back(std::move(frame));
        return form;
    }

    // -1 cannot be a real count, so a query without a result does not pass for an empty table.
    int PatientCount()
    {
        QSqlQuery q = Db().Query(QStringLiteral("SELECT COUNT(*) FROM PATIENTEN"));
        return q.next() ? q.value(0).toInt() : -1;
    }

    // The last patient's columns, as text.
    QStringList LastPatient()
    {
        // Descending ids put the patient added last into the first row.
        QSqlQuery q = Db().Query(QStringLiteral("SELECT PatientenNr, Nachname, Vorname, Geburtsdatum, Plz, Ort "
                                                "FROM PATIENTEN ORDER BY PatientenID DESC"));
        QStringList row;
        if (q.next()) {
            // Ten characters keep the date of a date with time, such as 1970-02-01 from
            // 1970-02-01T00:00:00. Null gets a text of its own so that it differs from an empty
            // column. Without patients the list stays empty.
            for (int i = 0; i < 6; ++i)
                row << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString().left(10));
        }
        return row;
    }

    // The default text tells a setting that was not stored from one stored as empty.
    QString Setting(const char* key) const
    {
        return AfxGetApp()->GetProfileString(QStringLiteral("PathName"), QLatin1String(key), QStringLiteral("<none>"));
    }

    QString Path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    MessageBoxRecorder& Boxes() { return MessageBoxRecorder::Instance(); }

    std::unique_ptr<CDBDocADO> m_doc;
    std::vector<std::unique_ptr<CMDIChildWnd>> m_frames;
};

// The day is below 13, so a reader that took the month first would store 2 January instead of 1
// February and be noticed.
const QByteArray kRecDatePatient = "Patient_ID;Nachname;Vorname;Geburtsdatum\r\n4711;Xa;Yb;01.02.1970\r\n";

} // namespace

TEST_F(PatientExchangeTest, RecDateImportAddsThePatientOnceAndStoresThePaths)
{
    CDBForm* form = OpenForm();
    const QString file = Path("StamExp.mer");
    WriteBytes(file, kRecDatePatient);
    WhenModal([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Torvex Recdate Import"));
        TypeInto(dialog, 2214, file);
        // Reading the file fills the list of patients; nothing is added to the database before OK.
        Press(dialog, 2248);
        auto* patients = qobject_cast<QComboBox*>(ExchangeControl(dialog, 2246));
        ASSERT_NE(patients, nullptr);
        EXPECT_EQ(patients->currentText(), QStringLiteral("Xa, Yb"));
        Screenshot(dialog, "recdate-import.png");
        Press(dialog, IDOK);
    });
    Press(form, 2212);
    EXPECT_EQ(Boxes().Count(), 0) << Boxes().LastText().toStdString();
    // The two nulls are columns the file does not have.
    EXPECT_EQ(LastPatient(), (QStringList{"4711", "Xa", "Yb", "1970-02-01", "<null>", "<null>"}));
    EXPECT_EQ(qobject_cast<QComboBox*>(ExchangeControl(form, 2094))->currentText(), QStringLiteral("Xa, Yb"));
    EXPECT_EQ(Setting("RecDateImport"), file);
    // Nobody typed this path: OK stores the dialog's default along with the typed one.
    EXPECT_EQ(Setting("RecDatePNR"), QDir::home().filePath(QStringLiteral("RecDate/Import")));

    // The same patient again: refused, the dialog ends with Cancel, and
    // the paths are stored all the same.
    const int count = PatientCount();
    WhenModal([&](QWidget* dialog) {
        // No file is typed this time, so the import works from the path stored by the first run.
        Press(dialog, 2248);
        TypeInto(dialog, 2240, QStringLiteral("/opt/recdate/run"));
        Press(dialog, IDOK);
    });
    Press(form, 2212);
    EXPECT_EQ(Boxes().LastText(), QStringLiteral("Patient with ID:4711 already in the database"));
    EXPECT_EQ(PatientCount(), count);
    EXPECT_EQ(Setting("RecDateRun"), QStringLiteral("/opt/recdate/run"));
}

// One import file gives the same patient on every desktop: the birth date is
// day.month.year (a two-digit year the latest date not after today), and
// any other text is left out with a word naming the line and the field.
TEST_F(PatientExchangeTest, RecDateBirthDatesReadTheSameOnEveryDesktop)
{
    // qgetenv gives an empty value both for an unset and for an empty variable, so whether LANG
    // was set is remembered separately.
    const bool hadLang = qEnvironmentVariableIsSet("LANG");
    const QByteArray lang = qgetenv("LANG");
    const int year = QDate::currentDate().year();
    // The last two digits with a leading zero, as 2109 gives 09. The remainder for the next year
    // also covers the turn of the century, where 2100 gives 00.
    const QByteArray thisYear = QByteArray::number(year % 100).rightJustified(2, '0');
    const QByteArray nextYear = QByteArray::number((year + 1) % 100).rightJustified(2, '0');
    // The expected dates follow the current year. If it is 2030, 03.04.31 would lie ahead and is
    // stored as 1931-04-03, while 01.01.30 has already come and stays in 2030. The texts with
    // slashes, with the year first and with a day that February lacks are stored as null.
    const struct {
        QByteArray date;
        QString stored; // Geburtsdatum as stored
    } cases[] = {
        {"03.04.1975", QStringLiteral("1975-04-03")},
        {"03.04.75", QStringLiteral("1975-04-03")},
        {"01.01." + thisYear, QDate(year, 1, 1).toString(Qt::ISODate)},
        // Never a birth date in the future: the end of this year is the end
        // of the last century's, until it has come.
        {"31.12." + thisYear,
         QDate(QDate::currentDate().month() == 12 && QDate::currentDate().day() == 31 ? year : year - 100, 12, 31)
             .toString(Qt::ISODate)},
        {"03.04." + nextYear, QDate(year + 1 - 100, 4, 3).toString(Qt::ISODate)},
        {"04/03/1975", QStringLiteral("<null>")},
        {"1975-04-03", QStringLiteral("<null>")},
        {"31.02.1975", QStringLiteral("<null>")},
    };
    // Both the environment and Qt's default locale are switched, so a reader that asked either one
    // would show itself. The American desktop writes the month first and would turn 03.04.1975
    // into 4 March.
    const struct {
        const char* lang;
        QLocale locale;
    } desktops[] = {
        {"en_US.UTF-8", QLocale(QLocale::English, QLocale::UnitedStates)},
        {"en_GB.UTF-8", QLocale(QLocale::English, QLocale::UnitedKingdom)},
        {"de_DE.UTF-8", QLocale(QLocale::German, QLocale::Germany)},
        {"fr_FR.UTF-8", QLocale(QLocale::French, QLocale::France)},
    };
    CDBForm* form = OpenForm();
    int number = 4712;
    for (const auto& desktop : desktops) {
        qputenv("LANG", desktop.lang);
        QLocale::setDefault(desktop.locale);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(desktop.lang) + " " + c.date.toStdString());
            // Each import needs a number of its own, because one already in the database is
            // refused. Eight dates on four desktops use 4713 to 4744.
            const QByteArray id = QByteArray::number(++number);
            WriteBytes(Path("StamExp.mer"), "Patient_ID;Nachname;Vorname;Geburtsdatum\r\n" + id + ";Xa;Yb;" + c.date + "\r\n");
            // The boxes are counted for each import separately.
            Boxes().Clear();
            WhenModal([&](QWidget* dialog) {
                TypeInto(dialog, 2214, Path("StamExp.mer"));
                Press(dialog, 2248);
                Press(dialog, IDOK);
            });
            Press(form, 2212);
            // Checked for the refused dates too: a bad birth date costs the date, not the patient.
            EXPECT_EQ(LastPatient().value(0), QString::fromLatin1(id)) << "the patient is added";
            EXPECT_EQ(LastPatient().value(3), c.stored);
            if (c.stored == QLatin1String("<null>")) {
                ASSERT_EQ(Boxes().Count(), 1);
                EXPECT_EQ(Boxes().LastText(),
                          QStringLiteral("Line 2 (Geburtsdatum): \"%1\" is no date of the form day.month.year "
                                         "(03.04.1975 or 3.4.75); the patient is read without a birth date.")
                              .arg(QString::fromLatin1(c.date)));
            } else {
                EXPECT_EQ(Boxes().Count(), 0) << Boxes().LastText().toStdString();
            }
        }
    }
    // The environment belongs to the process and is put back here, unset if it was unset before.
    // The locale is put back by TearDown.
    if (hadLang)
        qputenv("LANG", lang);
    else
        qunsetenv("LANG");
}

TEST_F(PatientExchangeTest, RecDateImportRefusesMalformedFilesAndAddsNothing)
{
    CDBForm* form = OpenForm();
    const int count = PatientCount();
    // A null message marks the file with a header and no patients: reading it is no error, yet it
    // leaves nothing to select. In the first file the quotes do not protect the semicolon, so 1,
    // "a, b" and c make four fields against three names.
    const struct {
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"Patient_ID;Nachname;Vorname\r\n1;\"a;b\";c\r\n",
         "Error reading import file at line 2 (4 fields where the header names 3): 1;\"a;b\";c"},
        {"Patient_ID;Nachname;Vorname\r\n1;;c\r\n", "Error reading import file at line 2 (Nachname is empty): 1;;c"},
        {"Patient_ID;Name;Vorname\r\n1;Xa;Yb\r\n", "Error reading import file"},
        {"Patient_ID;Nachname;Vorname\r\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.constData());
        WriteBytes(Path("bad.mer"), c.bytes);
        Boxes().Clear();
        // Taken inside the script, because WhenModal closes the dialog right after it.
        bool stayedOpen = false;
        WhenModal([&](QWidget* dialog) {
            TypeInto(dialog, 2214, Path("bad.mer"));
            Press(dialog, 2248);
            if (c.message)
                EXPECT_EQ(Boxes().LastText(), QLatin1String(c.message));
            else
                EXPECT_EQ(Boxes().Count(), 0);
            // Since nothing could be read, OK is answered with a message and the dialog stays
            // open.
            Press(dialog, IDOK);
            EXPECT_EQ(Boxes().LastText(), QStringLiteral("No patient selected - push Read Import File first!"));
            stayedOpen = dialog->isVisible();
        });
        Press(form, 2212);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(PatientCount(), count);
    }
    // A file that cannot be opened names the cause.
    Boxes().Clear();
    WhenModal([&](QWidget* dialog) {
        TypeInto(dialog, 2214, Path("no-such-folder/StamExp.mer"));
        Press(dialog, 2248);
    });
    Press(form, 2212);
    // The first box since Clear() is the one for reading; the folder was not created, so opening
    // fails with the system's reason.
    EXPECT_EQ(Boxes().Requests().front().text,
              QStringLiteral("File could not be opened - Error:3\n%1: No such file or directory")
                  .arg(Path("no-such-folder/StamExp.mer")));
}

TEST_F(PatientExchangeTest, PnrFileGoesBesideTheLastComponentUnlessTheNumberExists)
{
    // The last component is replaced by the file name. After a trailing slash that component is
    // empty, so RecDate itself stays in the path, and an empty path leaves the bare file name.
    EXPECT_EQ(CRecdateImportDlg::PnrFilePath(QStringLiteral("/a/RecDate/Import")), QStringLiteral("/a/RecDate/PNR.DAT"));
    EXPECT_EQ(CRecdateImportDlg::PnrFilePath(QStringLiteral("/a/RecDate/")), QStringLiteral("/a/RecDate/PNR.DAT"));
    EXPECT_EQ(CRecdateImportDlg::PnrFilePath(QString()), QStringLiteral("PNR.DAT"));

    // The number refused at the end of this test.
    Db().Execute(QStringLiteral("INSERT INTO PATIENTEN (PatientenNr, Nachname) VALUES ('815', 'Known')"));
    QDir().mkpath(Path("RecDate"));
    CRecdateImportDlg dialog;
    dialog.m_pConnection = Doc().GetConnection();
    // Shown without a modal loop, so the test drives the dialog directly and no WhenModal is
    // needed.
    dialog.show();
    TypeInto(&dialog, 2237, Path("RecDate/Import"));
    // The second number replaces the first completely, and 0 is written like any other number.
    for (const char* number : {"0", "123"}) {
        TypeInto(&dialog, 2226, QLatin1String(number));
        Press(&dialog, 2228);
        EXPECT_EQ(ReadBytes(Path("RecDate/PNR.DAT")), QByteArray(number));
    }
    // A full disk during the write: said, and the earlier number kept whole.
    TypeInto(&dialog, 2226, QStringLiteral("4567"));
    // 4567 needs four bytes where two are allowed. The comparison is made inside the callback, and
    // its result arrives as an optional: neither a missing answer nor false equals the expected
    // true.
    const auto told = testsupport::RunWithFileSizeLimit(2, [&] {
        Boxes().Clear();
        Press(&dialog, 2228);
        return Boxes().LastText() == QStringLiteral("Fehler: Exportfunktion kann Datei nicht öffnen\n%1: File too large")
                                         .arg(Path("RecDate/PNR.DAT"));
    });
    EXPECT_EQ(told, std::optional<bool>(true));
    EXPECT_EQ(ReadBytes(Path("RecDate/PNR.DAT")), QByteArray("123"));
    // Hidden files are listed as well, so a leftover temporary file of the failed write would be
    // found.
    EXPECT_EQ(QDir(Path("RecDate")).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("PNR.DAT")});

    TypeInto(&dialog, 2226, QStringLiteral("815"));
    Press(&dialog, 2228);
    EXPECT_EQ(Boxes().LastText(), QStringLiteral("Patient with ID:815 already in the data base"));
    EXPECT_EQ(ReadBytes(Path("RecDate/PNR.DAT")), QByteArray("123"));
    Screenshot(&dialog, "recdate-pnr.png");

    // Run Recdate starts the program and returns at once, the dialog on top.
    const QString started = Path("started.txt");
    const QString program = Path("recdate-run.sh");
    WriteBytes(program, QStringLiteral("#!/bin/sh\necho started > '%1'\n").arg(started).toUtf8());
    // WriteBytes creates an ordinary file; without the execute permission the program could not be
    // started.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TypeInto(&dialog, 2240, program);
    Press(&dialog, 2253);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(dialog.isVisible());
    // The dialog does not wait for the program, so its file may appear later. The loop looks every
    // 50 ms for about ten seconds at most, and qWait keeps events running meanwhile.
    for (int waited = 0; !QFile::exists(started) && waited < 10000; waited += 50)
        QTest::qWait(50);
    EXPECT_EQ(ReadBytes(started), QByteArray("started\n"));
    dialog.close();
}

TEST_F(PatientExchangeTest, BdtImportChecksInOrderAndAddsTheMalePatient)
{
    CDBForm* form = OpenForm();
    const int count = PatientCount();
    const QString file = Path("extout.bdt");
    // Each line starts with three digits for its length, counted with the line end, and four for
    // the kind of field. 0143101Xyzab is 3 + 4 + 5 characters plus CR and LF, which makes 14. The
    // byte E1 must arrive as ß, so the file is not read as Latin-1.
    const QByteArray patient = "0143101Xyzab\r\n0123102Yb\xE1\r\n017310301021970\r\n0123000815\r\n0123112 55\r\n";
    // Each file fails at a different check. The first claims 13 bytes for a line of 14 and is
    // refused for that line although its 3110 field is 1. The next two have 2 in that field or no
    // such field and get the same message. The last has bare line feeds.
    const struct {
        QByteArray bytes;
        const char* message;
    } refused[] = {
        {"0133101Xyzab\r\n0123102Ybc\r\n0103110" "1\r\n", "Error reading import file at line 1: 0133101Xyzab"},
        {patient + "0103110" "2\r\n", "Patient should be masculine"},
        {patient, "Patient should be masculine"},
        {"0143101Xyzab\n0123102Ybc\n0103110" "1\n", "Error reading import file"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        WriteBytes(file, c.bytes);
        Boxes().Clear();
        // As in the other import, the state is taken before WhenModal closes the dialog.
        bool stayedOpen = false;
        WhenModal([&](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Torvex M1 Import"));
            TypeInto(dialog, 2402, file);
            Press(dialog, IDOK);
            stayedOpen = dialog->isVisible();
        });
        Press(form, 2213);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(Boxes().LastText(), QLatin1String(c.message));
        EXPECT_EQ(PatientCount(), count);
    }
    EXPECT_EQ(Setting("M1Import"), QStringLiteral("<none>")) << "stored only after OK";

    // The same patient as in the refused files, now with 1 in field 3110, so that field alone
    // makes the difference.
    WriteBytes(file, patient + "0103110" "1\r\n");
    Boxes().Clear();
    WhenModal([&](QWidget* dialog) {
        TypeInto(dialog, 2402, file);
        Screenshot(dialog, "m1-import.png");
        Press(dialog, IDOK);
    });
    Press(form, 2213);
    EXPECT_EQ(Boxes().Count(), 0) << Boxes().LastText().toStdString();
    // 01021970 is read as day, month and year, and the blank before 55 is dropped. Ort has no line
    // in the file and stays null.
    EXPECT_EQ(LastPatient(), (QStringList{"815", "Xyzab", QString::fromUtf8("Ybß"), "1970-02-01", "55", "<null>"}));
    EXPECT_EQ(Setting("M1Import"), file);

    // The same number again: Cancel, nothing added, the setting unchanged.
    WriteBytes(Path("again.bdt"), patient + "0103110" "1\r\n");
    WhenModal([&](QWidget* dialog) {
        TypeInto(dialog, 2402, Path("again.bdt"));
        Press(dialog, IDOK);
    });
    Press(form, 2213);
    EXPECT_EQ(Boxes().LastText(), QStringLiteral("Patient with ID:815 already in the database"));
    EXPECT_EQ(PatientCount(), count + 1);
    EXPECT_EQ(Setting("M1Import"), file);
}

TEST_F(PatientExchangeTest, ExportWritesTheSampleThenCallsRecDate)
{
    // Without patients: only the message.
    Boxes().Clear();
    // No dialog opens without patients, so no script is set for one.
    OnRecDateExport(Doc());
    EXPECT_EQ(Boxes().LastText(), QStringLiteral("No patient data"));
    EXPECT_FALSE(QFile::exists(QDir::home().filePath(QStringLiteral("Recdate/Import/Torvex.mer"))));

    Db().Execute(QStringLiteral("INSERT INTO PATIENTEN (PatientenNr, Nachname, Vorname) VALUES ('4711', 'Xa', 'Yb')"));
    Doc().GetPatientRecordset()->Requery();
    const long id = Doc().GetCurrentPatientID();
    // The values are the type, the number of tracks, SchnellLinearProg and Konzentration.
    // Konzentration is averaged plainly: (12 + 13) / 2 = 12.5. The percentages are weighted by
    // tracks: (10 * 20 + 30 * 60) / 40 = 50, and Traege gives (10 * 80 + 30 * 40) / 40 = 50 too.
    // Plain means would be 40 and 60.
    for (const auto& r : {std::tuple{0, 10, 20.0, 12.0}, std::tuple{10, 30, 60.0, 13.0}}) {
        Db().Execute(QStringLiteral("INSERT INTO RESULTS (PatientenID, SpermiogrammNr, Typ, Datum, AnzahlSpuren, "
                                    "Konzentration, SchnellLinearProg, Traege) VALUES (?, 0, ?, '2024-03-10', ?, ?, ?, ?)"),
                     {QVariant(qlonglong(id)), std::get<0>(r), std::get<1>(r), std::get<3>(r), std::get<2>(r),
                      100.0 - std::get<2>(r)});
    }
    // Text1 contains the field separator, which the export turns into a comma, and Text2 is left
    // null to show that an empty field is written for it.
    Db().Execute(QStringLiteral("INSERT INTO ReportTexte (PatientID, SpermiogrammNR, Text1, Text3) "
                                "VALUES (?, 0, 'a;b', 'x')"),
                 {QVariant(qlonglong(id))});
    Doc().GetPatientRecordset()->Requery();

    // A RecDate stand-in that keeps what it found when it started.
    const QString seen = Path("seen.txt");
    const QString exportFile = Path("out/Torvex.mer");
    const QString program = Path("recdate.sh");
    // The copy is built under a temporary name and renamed when complete. The test waits just for
    // the final name to exist, so it cannot read half a copy.
    WriteBytes(program, QStringLiteral("#!/bin/sh\ncat '%1' > '%2.tmp'\npwd >> '%2.tmp'\nmv '%2.tmp' '%2'\n")
                            .arg(exportFile, seen)
                            .toUtf8());
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The folders for the export file and for the program's working directory must exist before
    // the dialog uses them.
    QDir().mkpath(Path("out"));
    QDir().mkpath(Path("work"));
    WhenModal([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Torvex Recdate Export"));
        EXPECT_EQ(qobject_cast<QLineEdit*>(ExchangeControl(dialog, 2343))->text(), QStringLiteral("Xa, Yb, 4711"));
        TypeInto(dialog, 2341, exportFile);
        TypeInto(dialog, 2240, program);
        TypeInto(dialog, 2242, Path("work"));
        Screenshot(dialog, "recdate-export.png");
        // This button writes the file and starts the program; the paths typed above are stored
        // with it.
        Press(dialog, 2993);
    });
    Boxes().Clear();
    OnRecDateExport(Doc());
    EXPECT_EQ(Boxes().Count(), 0) << Boxes().LastText().toStdString();
    const QByteArray written = ReadBytes(exportFile);
    ASSERT_TRUE(written.startsWith(RecDateExportHeader()));
    const QByteArray data = written.mid(RecDateExportHeader().size());
    EXPECT_TRUE(data.startsWith("\"4711\";\"1\";\"10.03.2024\";\"12,50\";\"50\";\"50\";\"0\";\"0\";\"\";\"0,00\""))
        << data.constData();
    EXPECT_TRUE(data.contains(";\"a,b\";\"\";\"x\";")) << "the null text 2 keeps its place";
    // 43 separators make 44 fields. A semicolon left in Text1 would raise the count.
    EXPECT_EQ(data.count(';'), 43);
    EXPECT_TRUE(data.endsWith("\"\"\r\n"));
    EXPECT_EQ(Setting("RecDateExport"), exportFile);
    EXPECT_EQ(Setting("RecDateExportRun"), program);
    EXPECT_EQ(Setting("RecDateExportRunDir"), Path("work"));

    for (int waited = 0; !QFile::exists(seen) && waited < 10000; waited += 50)
        QTest::qWait(50);
    // The program found the complete file, so it was started after the export had been written,
    // and the line from pwd shows that it ran in the chosen folder.
    EXPECT_EQ(ReadBytes(seen), written + Path("work").toUtf8() + "\n");

    // The export file marked read-only: the message names the file and the
    // reason, the same for every user, and the file stays as it was.
    QFile::remove(seen);
    ASSERT_TRUE(QFile::setPermissions(exportFile, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Nothing is typed, so the dialog works with the paths stored by the first export.
    WhenModal([&](QWidget* dialog) { Press(dialog, 2993); });
    Boxes().Clear();
    OnRecDateExport(Doc());
    ASSERT_EQ(Boxes().Count(), 1);
    EXPECT_EQ(Boxes().LastText(),
              QStringLiteral("File could not be opened - Error:5\n%1: Permission denied").arg(exportFile));
    EXPECT_EQ(ReadBytes(exportFile), written);
    // The wait also lets the program finish with its files before the test ends.
    for (int waited = 0; !QFile::exists(seen) && waited < 10000; waited += 50)
        QTest::qWait(50); // the RecDate call still runs
}
