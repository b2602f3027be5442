/*
 * Exercises the morphology form against a real database and real image files on disk. The first
 * fixture gives the form two patients, moves the document's recordset to choose one, and then
 * checks the position text, the table rows and the files in the sample folder together. Modal
 * dialogs are answered from a timer and message boxes from queued answers, so both must be
 * prepared before the command runs. The second fixture repeats deletion on two database backends
 * while another connection holds a lock.
 */
#include "tests/samples/windows/DBWindowTestSupport.h"

#include "platform/framework/CmdUI.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/msgbox/MessageBox.h"
#include "samples/windows/DBMorphology.h"
#include "samples/windows/MorphologyDataDlg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// The form reads patient and spermiogram from the document, so tests change those first and then
// call OnUpdate. Most checks compare the form's text with rows read back by separate SQL.
class MorphologyForm : public DBWindowTest {
protected:
    void SetUp() override
    {
        DBWindowTest::SetUp();
        // Both patients are inserted before the recordset opens, so it contains them from the
        // start: offset 0 is used as Alpha and offset 1 as Beta.
        m_patientA = AddPatient(*m_connection, QStringLiteral("Alpha"));
        m_patientB = AddPatient(*m_connection, QStringLiteral("Beta"));
        m_doc->m_pRecordset = std::make_shared<CAdoRecordset>(m_connection);
        m_doc->m_pRecordset->Open(QStringLiteral("SELECT * FROM PATIENTEN"));
        m_form = new CDBMorphology;
        m_form->m_bEmbedded = TRUE;
        m_doc->AddView(m_form);
        m_form->OnInitialUpdate();
        m_form->OnUpdate(nullptr, 0, nullptr);
        m_form->show();
    }
    void TearDown() override
    {
        // The form goes first, because the base TearDown destroys the document it is attached to.
        delete m_form;
        DBWindowTest::TearDown();
    }
    // Shows patient B's (second) sample of spermiogram index.
    void ShowPatient(long row, long spermiogram = 0)
    {
        // Move counts from the current record, so the cursor returns to the first one before each
        // step. ShowPatient(1) thus lands on Beta wherever the cursor was.
        m_doc->m_pRecordset->MoveFirst();
        m_doc->m_pRecordset->Move(row);
        m_doc->m_nSpermiogramIndex = spermiogram;
        m_form->OnUpdate(nullptr, 0, nullptr);
    }
    // Adds n rows to the shown sample, each with an image file.
    void AddImages(int n)
    {
        for (int i = 0; i < n; ++i) {
            // Normal differs from row to row, 10, 11 and 12 for n = 3, so a test can tell the rows
            // apart and notice when one is overwritten.
            m_form->AddMorphologyRow(short(10 + i), 0, short(i), 0, 0);
            // Adding the row has already set m_strImageFile to the new row's name, so the file
            // must be created after it. Opening for writing is enough to create an empty file.
            QFile file(m_form->m_strSampleFolder + m_form->m_strImageFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    // The cast is unchecked, so id must belong to a line edit.
    QString Text(UINT id) const { return static_cast<QLineEdit*>(m_form->GetDlgItem(id))->text(); }
    std::vector<std::vector<int>> Counts(long patient)
    {
        std::vector<std::vector<int>> rows;
        // Sorting by id returns rows in the order they were added, which lets tests compare whole
        // lists. There is no filter on the spermiogram, so the rows of all of a patient's samples
        // are returned.
        QSqlQuery q = m_connection->Query(QStringLiteral("SELECT Normal, Pathological, AnomalyHead, AnomalyMidpiece, "
                                                         "AnomalyTail FROM MORPHOLOGY WHERE PatientID = ? "
                                                         "ORDER BY MorphologyID"),
                                          {QVariant(qlonglong(patient))});
        while (q.next())
            rows.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                            q.value(4).toInt()});
        return rows;
    }
    // Runs the form's Edit Result with the dialog answered by answer.
    void EditResult(std::function<void(CMorphologyDataDlg&)> answer)
    {
        // OnEditResult blocks while its dialog is open, so the answer is scheduled beforehand and
        // runs inside the dialog's own event loop. The answer has to close the dialog, or the call
        // below does not return.
        QTimer::singleShot(0, [answer] {
            auto* dialog = qobject_cast<CMorphologyDataDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            answer(*dialog);
        });
        m_form->OnEditResult();
    }
    static void Type(CMorphologyDataDlg& dialog, UINT id, const QString& text)
    {
        auto* edit = static_cast<QLineEdit*>(dialog.GetDlgItem(id));
        // With the old text selected, the first key replaces it instead of adding to it. Real key
        // events also make the dialog react as it does to a user.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    long m_patientA = 0;
    long m_patientB = 0;
    CDBMorphology* m_form = nullptr;
};

TEST_F(MorphologyForm, WithoutRowsShowsNothingAndEditResultSaysSo)
{
    EXPECT_EQ(Text(CDBMorphology::IDC_POSITION), QStringLiteral("0/0"));
    EXPECT_EQ(Text(CDBMorphology::IDC_IMAGE_FILE), QString());
    EXPECT_EQ(Text(CDBMorphology::IDC_NAME), QStringLiteral("Alpha"));
    // The hint tells how to store an image.
    QStringList hints;
    // The labels are searched by their text because the hint is not looked up by an id. The size
    // check below must stop the test before front() is called on an empty list.
    for (const QLabel* label : m_form->findChildren<QLabel*>())
        if (label->text().startsWith(QLatin1String("---- Info ----")))
            hints << label->text();
    ASSERT_EQ(hints.size(), 1);
    EXPECT_TRUE(hints.front().contains(QLatin1String("To store an image press button \"Image Recording\"")))
        << hints.front().toStdString();
    // The folder is there although no image was ever added. Its name joins patient id and
    // spermiogram index, so patient 1 with index 0 gives "/images/1_0/". The closing slash
    // matters, since file names are appended directly to this path.
    EXPECT_TRUE(QDir(m_form->m_strSampleFolder).exists());
    EXPECT_TRUE(m_form->m_strSampleFolder.endsWith(QStringLiteral("/images/%1_0/").arg(m_patientA)));

    // Without rows the command ends in a message and opens no dialog, so no timer answer is needed
    // here.
    m_form->OnEditResult();

    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(),
              QStringLiteral("No morphology images available - add minimum one image"));
}

TEST_F(MorphologyForm, NewRowsBecomeCurrentAndTheRecordCommandsStep)
{
    AddImages(3);
    QSqlQuery last = m_connection->Query(QStringLiteral("SELECT MAX(MorphologyID) FROM MORPHOLOGY"));
    last.next();
    // The row added last has the highest id and is the current one, hence 3/3, and the same id
    // forms the image file name.
    EXPECT_EQ(m_form->m_nImageNumber, last.value(0).toLongLong());
    EXPECT_EQ(Text(CDBMorphology::IDC_POSITION), QStringLiteral("3/3"));
    EXPECT_EQ(Text(CDBMorphology::IDC_IMAGE_FILE), QStringLiteral("Morphology%1.jpg").arg(m_form->m_nImageNumber));
    EXPECT_TRUE(QFile::exists(m_form->m_strSampleFolder + QStringLiteral("Info.txt")));

    // The steps run in sequence, each starting where the previous one ended. Reaching the last row
    // with Next leaves m_bAtEnd FALSE; a further Next keeps 3/3 but sets it, while Last sets it at
    // once. Prev on the first row stays at 1/3.
    const struct {
        void (CDBMorphology::*command)();
        QString position;
        BOOL atEnd;
    } steps[] = {
        {&CDBMorphology::OnRecordFirst, "1/3", FALSE}, {&CDBMorphology::OnRecordPrev, "1/3", FALSE},
        {&CDBMorphology::OnRecordNext, "2/3", FALSE},  {&CDBMorphology::OnRecordNext, "3/3", FALSE},
        {&CDBMorphology::OnRecordNext, "3/3", TRUE},   {&CDBMorphology::OnRecordPrev, "2/3", FALSE},
        {&CDBMorphology::OnRecordLast, "3/3", TRUE},
    };
    for (const auto& s : steps) {
        (m_form->*s.command)();
        EXPECT_EQ(Text(CDBMorphology::IDC_POSITION), s.position);
        EXPECT_EQ(m_form->m_bAtEnd, s.atEnd) << s.position.toStdString();
    }
}

TEST_F(MorphologyForm, EditResultWritesTheFirstRowAndZerosTheRest)
{
    AddImages(3);
    const QString result = m_form->m_strSampleFolder + QStringLiteral("MorphologyResult.txt");
    // The temporary file object closes at the end of the statement, leaving an empty result file
    // whose removal can be checked later.
    QFile(result).open(QIODevice::WriteOnly);

    // The midpiece field is not typed into and stays 0.
    EditResult([](CMorphologyDataDlg& d) {
        Type(d, CMorphologyDataDlg::IDC_NORMAL, QStringLiteral("60"));
        Type(d, CMorphologyDataDlg::IDC_HEAD, QStringLiteral("20"));
        Type(d, CMorphologyDataDlg::IDC_TAIL, QStringLiteral("5"));
        d.OnOK();
    });

    // The second value is the aberrant sum, 20 + 0 + 5 = 25. The edited result is stored once for
    // the sample, in its first row, and the other rows, which held 11 and 12 as Normal, are set to
    // zero.
    EXPECT_EQ(Counts(m_patientA), (std::vector<std::vector<int>>{{60, 25, 20, 0, 5}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}));
    EXPECT_FALSE(QFile::exists(result));
    // Adding three images had left the form at 3/3, so the edit also moved it back to the first
    // row.
    EXPECT_EQ(Text(CDBMorphology::IDC_POSITION), QStringLiteral("1/3"));
    EXPECT_EQ(m_form->m_nAberrant, 25);
}

TEST_F(MorphologyForm, CancelAndUnchangedValuesWriteNothing)
{
    AddImages(2);
    m_form->OnRecordLast();
    const auto before = Counts(m_patientA);
    const QString result = m_form->m_strSampleFolder + QStringLiteral("MorphologyResult.txt");

    QFile(result).open(QIODevice::WriteOnly);
    EditResult([](CMorphologyDataDlg& d) {
        // A value is really changed before cancelling, so the equal rows below show that Cancel
        // discards input and not merely that nothing was entered.
        Type(d, CMorphologyDataDlg::IDC_NORMAL, QStringLiteral("1"));
        d.OnCancel();
    });
    EXPECT_EQ(Counts(m_patientA), before);
    EXPECT_TRUE(QFile::exists(result));

    // Unchanged: only the analyser's result goes.
    EditResult([](CMorphologyDataDlg& d) { d.OnOK(); });
    // The two rows still hold their own Normal values. Had OK written the result, the second row
    // would have been zeroed.
    EXPECT_EQ(Counts(m_patientA), before);
    EXPECT_FALSE(QFile::exists(result));
}

TEST_F(MorphologyForm, AberrantSumFollowsTypingAndOkRefusesMoreThan100)
{
    AddImages(1);
    bool stayedOpen = false;
    // Capturing by reference works because EditResult returns after the dialog has closed, while
    // stayedOpen still exists.
    EditResult([&](CMorphologyDataDlg& d) {
        Type(d, CMorphologyDataDlg::IDC_HEAD, QStringLiteral("40"));
        Type(d, CMorphologyDataDlg::IDC_MIDPIECE, QStringLiteral("40"));
        Type(d, CMorphologyDataDlg::IDC_TAIL, QStringLiteral("30"));
        // 40 + 40 + 30 = 110, and the sum field already shows it before OK is pressed, even though
        // it is over the limit.
        EXPECT_EQ(static_cast<QLineEdit*>(d.GetDlgItem(CMorphologyDataDlg::IDC_ABERRANT))->text(),
                  QStringLiteral("110"));
        d.OnOK();
        // Visibility is read directly after OnOK, since the later Cancel closes the dialog in any
        // case. That Cancel is also what ends the modal loop after the refusal.
        stayedOpen = d.isVisible();
        static_cast<QPushButton*>(d.GetDlgItem(CMorphologyDataDlg::IDC_RESET))->click();
        EXPECT_EQ(static_cast<QLineEdit*>(d.GetDlgItem(CMorphologyDataDlg::IDC_HEAD))->text(), QStringLiteral("0"));
        d.OnCancel();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_GE(MessageBoxRecorder::Instance().Count(), 1);
    // The single row keeps the Normal value 10 it was created with, so neither the refused OK nor
    // the reset reached the database.
    EXPECT_EQ(Counts(m_patientA), (std::vector<std::vector<int>>{{10, 0, 0, 0, 0}}));
}

TEST_F(MorphologyForm, DeleteOneRowOrWithShiftAllRowsAndTheirFiles)
{
    AddImages(3);
    const QString folder = m_form->m_strSampleFolder;
    m_form->OnRecordFirst();
    // The name is saved now because the form shows a different image once this row is gone.
    const QString first = m_form->m_strImageFile;

    MessageBoxRecorder::Instance().QueueAnswer(IDOK);
    m_form->OnDeleteImage();
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(),
              QStringLiteral("You are going to delete a dataset!\nThis operation cannot be reversed!"));
    EXPECT_FALSE(QFile::exists(folder + first));
    EXPECT_EQ(Counts(m_patientA).size(), 2u);
    // The row after the deleted one takes its place: 1/3 becomes 1/2.
    EXPECT_EQ(Text(CDBMorphology::IDC_POSITION), QStringLiteral("1/2"));

    // Shift held with the command.
    QTest::keyPress(m_frame->windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
    // Cancel comes first to show that refusing keeps both remaining rows; the same command is then
    // confirmed with Shift still down.
    MessageBoxRecorder::Instance().QueueAnswer(IDCANCEL);
    m_form->OnDeleteImage();
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(),
              QStringLiteral("Do you really want to delete all datasets?\nThis operation cannot be reversed!"));
    EXPECT_EQ(Counts(m_patientA).size(), 2u);
    MessageBoxRecorder::Instance().QueueAnswer(IDOK);
    m_form->OnDeleteImage();
    // Shift must be released here, or the key would still count as held for whatever runs next.
    QTest::keyRelease(m_frame->windowHandle(), Qt::Key_Shift);

    EXPECT_TRUE(Counts(m_patientA).empty());
    // The filter names the image files, because the folder can also contain Info.txt.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files), QStringList());
    EXPECT_EQ(Text(CDBMorphology::IDC_POSITION), QStringLiteral("0/0"));
}

// Deleting another patient's images leaves the shown sample alone, and a
// form showing the deleted patient reads its rows again.
TEST_F(MorphologyForm, DeletingASampleOrPatientTouchesOnlyThatOne)
{
    AddImages(2); // A, spermiogram 0
    const QString folderA0 = m_form->m_strSampleFolder;
    // Same patient, next spermiogram index: this gives a second sample folder, so deletion by
    // sample and by patient can be told apart.
    ShowPatient(0, 1);
    AddImages(1); // A, spermiogram 1
    const QString folderA1 = m_form->m_strSampleFolder;
    ShowPatient(1);
    AddImages(2); // B
    const QString folderB = m_form->m_strSampleFolder;

    // The form shows B at this point, while the sample being deleted belongs to A. Two of A's
    // three rows remain, those of index 0, and the form stays at 2/2.
    EXPECT_TRUE(m_form->DeleteAllImages(m_patientA, 1));
    EXPECT_EQ(Counts(m_patientA).size(), 2u);
    EXPECT_TRUE(QDir(folderA1).entryList({QStringLiteral("*.jpg")}, QDir::Files).isEmpty());
    EXPECT_EQ(Text(CDBMorphology::IDC_POSITION), QStringLiteral("2/2"));

    // This call names no spermiogram and takes the patient's remaining sample, while B's rows and
    // files stay.
    EXPECT_TRUE(m_doc->DeleteMorphologyImages(m_patientA));
    EXPECT_TRUE(Counts(m_patientA).empty());
    EXPECT_TRUE(QDir(folderA0).entryList({QStringLiteral("*.jpg")}, QDir::Files).isEmpty());
    EXPECT_EQ(Counts(m_patientB).size(), 2u);
    EXPECT_EQ(QDir(folderB).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), 2);

    ShowPatient(0);
    // A needs a fresh row while it is shown, otherwise 0/0 would prove nothing about the form
    // reading again.
    AddImages(1);
    EXPECT_TRUE(m_doc->DeleteMorphologyImages(m_patientA));
    EXPECT_EQ(Text(CDBMorphology::IDC_POSITION), QStringLiteral("0/0"));
}

TEST_F(MorphologyForm, AnImageLeftInTheImageFolderMovesIntoTheSampleFolder)
{
    AddImages(1);
    const QString name = m_form->m_strImageFile;
    const QString inSample = m_form->m_strSampleFolder + name;
    // The sample folder ends in a slash, so dir() yields that folder itself and "/../" climbs to
    // the image folder. For ".../images/1_0/" the cleaned path is ".../images/" plus the file
    // name.
    const QString inImages = QFileInfo(m_form->m_strSampleFolder).dir().path() + QStringLiteral("/../") + name;
    ASSERT_TRUE(QFile::rename(inSample, QDir::cleanPath(inImages)));
    // Info.txt is removed so that its presence at the end shows it was written anew by
    // ShowCurrentImage.
    QFile::remove(m_form->m_strSampleFolder + QStringLiteral("Info.txt"));

    m_form->ShowCurrentImage();

    EXPECT_TRUE(QFile::exists(inSample));
    EXPECT_FALSE(QFile::exists(QDir::cleanPath(inImages)));
    EXPECT_TRUE(QFile::exists(m_form->m_strSampleFolder + QStringLiteral("Info.txt")));
}

TEST_F(MorphologyForm, CommandStatesFollowThePosition)
{
    AddImages(2);
    m_form->OnRecordFirst();
    // Asks the form for a command's state the way the framework does, by sending an update
    // notification with a CCmdUI. If no handler sets a state, the command counts as enabled.
    const auto enabled = [this](UINT id) {
        CCmdUI ui(id);
        m_form->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui);
        return ui.Enabled().value_or(true);
    };
    EXPECT_FALSE(enabled(ID_RECORD_FIRST));
    EXPECT_TRUE(enabled(ID_RECORD_NEXT));
    EXPECT_TRUE(enabled(CDBMorphology::ID_DELETE_IMAGE));
    EXPECT_FALSE(enabled(CDBMorphology::ID_NEW_IMAGE));
    EXPECT_FALSE(enabled(45288));
    m_form->OnRecordLast();
    EXPECT_TRUE(enabled(ID_RECORD_PREV));
    EXPECT_FALSE(enabled(ID_RECORD_LAST));
}

} // namespace

namespace {

// The morphology form on a SQLite file and on a shared server, with another
// workstation holding a write transaction over the morphology rows.
class MorphologyFormSharedTest : public SamplesTest, public testing::WithParamInterface<Backend> {
protected:
    void SetUp() override
    {
        SamplesTest::SetUp();
        MessageBoxRecorder::Instance().Install();
        MessageBoxRecorder::Instance().Clear();
        std::string whyNot;
        // A backend that cannot be used skips the test and leaves SetUp early. m_doc and m_form
        // are then still null, which TearDown tolerates.
        if (!UseBackend(GetParam(), 1000, whyNot))
            GTEST_SKIP() << whyNot;
        m_doc = OpenDocument();
        ASSERT_TRUE(m_doc) << MessageBoxRecorder::Instance().LastText().toStdString();
        m_patient = AddPatient(*m_doc->GetConnection(), QStringLiteral("Alpha"));
        // The patient was inserted after the document had opened its recordset, so the query must
        // run again to include it.
        m_doc->GetPatientRecordset()->Requery();
        m_form = new CDBMorphology;
        m_form->m_bEmbedded = TRUE;
        m_doc->AddView(m_form);
        m_form->OnInitialUpdate();
    }
    void TearDown() override
    {
        delete m_form;
        m_doc.reset();
        MessageBoxRecorder::Instance().Clear();
        SamplesTest::TearDown();
    }
    QString Text(UINT id) const { return static_cast<QLineEdit*>(m_form->GetDlgItem(id))->text(); }
    // Counts the whole table, not one patient's rows, which is enough because the test empties it
    // first.
    int Rows()
    {
        QSqlQuery q = m_doc->GetConnection()->Query(QStringLiteral("SELECT COUNT(*) FROM MORPHOLOGY"));
        q.next();
        return q.value(0).toInt();
    }
    std::unique_ptr<CDBDocADO> m_doc;
    CDBMorphology* m_form = nullptr;
    long m_patient = 0;
};

INSTANTIATE_TEST_SUITE_P(Backends, MorphologyFormSharedTest, testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         BackendName);

// Each case deletes twice, first against a lock and then without it. The order matters: if files
// were removed before rows, a refused deletion would leave rows pointing to missing images.
TEST_P(MorphologyFormSharedTest, DeletingUnderALockKeepsRowsAndImagesThenTakesRowsBeforeFiles)
{
    const struct {
        const char* what;
        bool all;
        int left;
    } cases[] = {{"one image", false, 2}, {"all images (Shift)", true, 0}};
    MessageBoxRecorder& boxes = MessageBoxRecorder::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_doc->GetConnection()->Execute(QStringLiteral("DELETE FROM MORPHOLOGY"));
        QStringList files;
        // After emptying the table the form reads again, which drops the previous case's rows and
        // makes sure m_strSampleFolder is set before paths are built from it.
        m_form->OnUpdate(nullptr, 0, nullptr);
        for (int i = 0; i < 3; ++i) {
            // Plain SQL goes past the form, so it learns of the rows at the next OnUpdate and
            // starts at 1/3, not at the newest row.
            m_doc->GetConnection()->Execute(
                QStringLiteral("INSERT INTO MORPHOLOGY (PatientID, SpermiogramNr) VALUES (?, 0)"),
                {QVariant(qlonglong(m_patient))});
            QSqlQuery q = m_doc->GetConnection()->Query(QStringLiteral("SELECT MAX(MorphologyID) FROM MORPHOLOGY"));
            q.next();
            files << m_form->m_strSampleFolder + QStringLiteral("Morphology%1.jpg").arg(q.value(0).toLongLong());
            QFile file(files.back());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        m_form->OnUpdate(nullptr, 0, nullptr);
        ASSERT_EQ(Text(CDBMorphology::IDC_POSITION), QStringLiteral("1/3"));
        boxes.Clear();
        QToolButton button;
        // The command runs inside a real click, so the Shift modifier sent with the mouse event is
        // in effect while the form decides between one image and all.
        QObject::connect(&button, &QToolButton::clicked, [this] { m_form->OnDeleteImage(); });
        const Qt::KeyboardModifiers shift = c.all ? Qt::ShiftModifier : Qt::NoModifier;

        CLockHolder other;
        other.Hold({QStringLiteral("MORPHOLOGY")});
        boxes.QueueAnswer(IDOK);
        QTest::mouseClick(&button, Qt::LeftButton, shift);
        // The user is asked before the lock is met, so the confirmed deletion adds an error box to
        // the question.
        ASSERT_EQ(boxes.Count(), 2) << "the question, then the error";
        EXPECT_TRUE(boxes.LastText().contains(QLatin1String("locked"))) << boxes.LastText().toStdString();
        other.Release();
        EXPECT_EQ(Rows(), 3);
        for (const QString& file : files)
            EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
        EXPECT_EQ(Text(CDBMorphology::IDC_POSITION), QStringLiteral("1/3"));

        boxes.QueueAnswer(IDOK);
        QTest::mouseClick(&button, Qt::LeftButton, shift);
        // One more box than before: the question appears again, but no error follows now that the
        // lock is released.
        EXPECT_EQ(boxes.Count(), 3) << boxes.LastText().toStdString();
        EXPECT_EQ(Rows(), c.left);
        EXPECT_FALSE(QFile::exists(files[0]));
        // Deleting one image leaves files 1 and 2 in place; deleting all removes them too, so
        // c.left decides both expectations.
        for (int i = 1; i < 3; ++i)
            EXPECT_EQ(QFile::exists(files[i]), c.left > 0) << files[i].toStdString();
        EXPECT_EQ(Text(CDBMorphology::IDC_POSITION),
                  c.left ? QStringLiteral("1/%1").arg(c.left) : QStringLiteral("0/0"));
    }
}

} // namespace
