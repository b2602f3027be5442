// The database document's shared state: applying the settings profile per
// form, the notices to all windows, the current patient across openings,
// the sample information file and the lookups of the forms.
#include "tests/samples/SamplesTestSupport.h"

#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/strings/StringTable.h"
#include "platform/types/Windows1252.h"
#include "samples/database/DBForms.h"
#include "tests/common/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QWidget>

namespace {

// A main window with one nested child that counts the two notices.
class NoticeCounter {
public:
    // The counting widget sits two levels below the main window, so a notice that reached only
    // direct children would not be counted. The widgets belong to m_main through their Qt parents.
    NoticeCounter() : m_child(new QWidget(new QWidget(&m_main)))
    {
        AfxSetMainWnd(&m_main);
        // Registering the same text gives the same message number throughout the program, so the
        // counter needs only the text that the sender uses.
        BindMessage(m_child, RegisterWindowMessage(LoadStringResource(IDS_ORVANDOC_CHANGED)), [this](WPARAM, LPARAM) {
            ++m_nChanged;
            return LRESULT(0);
        });
        BindMessage(m_child, RegisterWindowMessage(QStringLiteral("MSG_GRABBIX_TO_APP")), [this](WPARAM w, LPARAM) {
            // This message carries several kinds of notice in its first parameter; only the value
            // 4 is counted, and others are ignored.
            if (w == 4)
                ++m_nSourceReady;
            return LRESULT(0);
        });
    }
    // Runs before m_main is destroyed, so the framework is not left pointing at a dead window.
    ~NoticeCounter() { AfxSetMainWnd(nullptr); }
    QWidget m_main;
    QWidget* m_child;
    int m_nChanged = 0;
    int m_nSourceReady = 0;
};

// A grabber keeping named camera settings.
class TestGrabber : public IGrabberProfiles {
public:
    // An unknown name changes nothing and gives no error; the caller can notice it only because
    // GetCurrentProfileName still returns the old name.
    void SelectProfile(const QString& name) override
    {
        if (m_profiles.contains(name)) {
            m_current = name;
            m_settings = m_profiles.value(name);
        }
    }
    QString GetCurrentProfileName() const override { return m_current; }
    // Stores the settings in force under the name and makes that name current, so storing under a
    // new name copies the settings of the profile used before.
    BOOL StoreProfile(const QString& name) override
    {
        m_profiles.insert(name, m_settings);
        m_current = name;
        return TRUE;
    }
    QString m_current;
    int m_settings = 0;
    QHash<QString, int> m_profiles;
};

using DocumentTest = SamplesTest;

TEST_F(DocumentTest, TypeFlagsAreSetOutsideMorphologyOnly)
{
    // Modes 0 and 1 expect the bits 0x30 and 0xF00 cleared, the bits 0xC set and the rest kept:
    // 0x30 becomes 0xC, 0xF3F becomes 0xF, and 0x8000C stays as it is. Mode 2 leaves the word
    // alone.
    const struct {
        WORD mode;
        DWORD before;
        DWORD after;
    } cases[] = {{1, 0x30, 0xC}, {0, 0x30, 0xC}, {1, 12, 12}, {1, 0x8000C, 0x8000C}, {1, 0xF3F, 0xF}, {2, 0x30, 0x30}};
    // The document is only constructed, never opened, so applying the profile has to work without
    // a database.
    CDBDocADO doc;
    for (const auto& c : cases) {
        m_sampleApp.m_segmentation.m_type = c.before;
        doc.m_nMode = c.mode;
        doc.ApplyProfile();
        EXPECT_EQ(m_sampleApp.m_segmentation.m_type, c.after) << std::hex << c.before << " mode " << c.mode;
    }
}

TEST_F(DocumentTest, SettingsAreAppliedAtOpeningAndOnEverySwitchBetweenResultsAndMorphology)
{
    m_sampleApp.m_strProfile = QStringLiteral("Lab");
    m_sampleApp.m_segmentation.m_known << QStringLiteral("Lab");
    m_sampleApp.m_segmentation.m_type = 0x30;
    // Must exist before the document, whose constructor already sends the first notice.
    NoticeCounter notices;
    auto doc = OpenDocument();
    ASSERT_TRUE(doc);
    EXPECT_EQ(notices.m_nChanged, 1) << "one from the constructor";
    CTestSegmentation& engine = m_sampleApp.m_segmentation;
    EXPECT_EQ(engine.m_nSelects, 1);

    // The counts are running totals. Opening has selected the profile once; 0 and 1 are both
    // results modes and add nothing. Entering mode 2 brings the selects to 2 and the source
    // notices to 1, and going back to 1 makes them 3 and 2.
    const struct {
        WORD mode;
        int selects;
        int sourceReady;
        DWORD type;
    } switches[] = {{0, 1, 0, 0xC}, {1, 1, 0, 0xC}, {2, 2, 1, 0x30}, {1, 3, 2, 0xC}};
    int changed = 1;
    for (const auto& s : switches) {
        // The results modes left 0xC behind. Putting 0x30 back first shows that mode 2 keeps the
        // word, and gives the following switch to mode 1 something to change.
        if (s.mode == 2)
            engine.m_type = 0x30;
        doc->SetMode(s.mode);
        // The change notice is expected on each SetMode call, even between the two results modes,
        // where the profile is not selected again.
        EXPECT_EQ(notices.m_nChanged, ++changed) << "mode " << s.mode;
        EXPECT_EQ(engine.m_nSelects, s.selects) << "mode " << s.mode;
        EXPECT_EQ(notices.m_nSourceReady, s.sourceReady) << "mode " << s.mode;
        EXPECT_EQ(engine.m_type, s.type) << "mode " << s.mode;
    }
    // The profile is known and no setting was changed, so there was no reason to save one.
    EXPECT_EQ(engine.m_nSaves, 0);
}

TEST_F(DocumentTest, ChangedSettingsAreStoredFirstAndAMissingProfileIsMade)
{
    m_sampleApp.m_strProfile = QStringLiteral("Lab");
    m_sampleApp.m_bChanged = true;
    // Declared before the document, so that it outlives it.
    TestGrabber grabber;
    grabber.m_current = QStringLiteral("Old");
    grabber.m_settings = 7;
    m_sampleApp.m_pGrabber = &grabber;
    CDBDocADO doc;
    doc.ApplyProfile();
    EXPECT_FALSE(m_sampleApp.m_bChanged);
    EXPECT_TRUE(m_sampleApp.m_segmentation.m_known.contains(QStringLiteral("Lab")));
    EXPECT_EQ(grabber.m_current, QStringLiteral("Lab"));
    EXPECT_EQ(grabber.m_profiles.value(QStringLiteral("Lab")), 7) << "the camera settings in force";
    // The set-up put nothing into m_profiles, and a missing entry would read as 0. The 7 can only
    // come from a StoreProfile call under "Old" while the profile was applied.
    EXPECT_EQ(grabber.m_profiles.value(QStringLiteral("Old")), 7) << "the old profile was stored first";
}

TEST_F(DocumentTest, CurrentPatientSurvivesReopeningAndBadPositionsStayOnTheFirst)
{
    {
        auto doc = OpenDocument();
        ASSERT_TRUE(doc);
        for (const char* name : {"A", "B", "C"})
            AddPatient(*doc->GetConnection(), QLatin1String(name));
        doc->GetPatientRecordset()->Requery();
        // Moves one row on from the first, from A to B.
        doc->GetPatientRecordset()->Move(1);
        // OnCloseDocument deletes the document itself, so the pointer gives up its ownership
        // first.
        doc.release()->OnCloseDocument();
    }
    // The stored position counts from one: B, the second patient, is 2.
    EXPECT_EQ(m_app->GetProfileInt(QStringLiteral("DataBase"), QStringLiteral("ActualPatient"), 0), 2);
    // With three patients the valid positions are 1 to 3. The values 0, -2 and 4 lie outside and
    // leave the document on A.
    const struct {
        int stored;
        const char* name;
    } cases[] = {{2, "B"}, {3, "C"}, {0, "A"}, {-2, "A"}, {4, "A"}};
    for (const auto& c : cases) {
        // The position is read while the document opens, so it has to be written before that.
        m_app->WriteProfileInt(QStringLiteral("DataBase"), QStringLiteral("ActualPatient"), c.stored);
        auto doc = OpenDocument();
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->GetPatientName(), QLatin1String(c.name)) << c.stored;
    }
}

TEST_F(DocumentTest, SampleTypeAndIndexFallBackOnTheOldKeysAndAreWrittenUnderTheNewOnes)
{
    // The old section name ends in a colon, and so does the old Modus key. For SpermiogramIndex
    // only the section differs.
    m_app->WriteProfileInt(QStringLiteral("Results:"), QStringLiteral("Modus:"), 2);
    m_app->WriteProfileInt(QStringLiteral("Results:"), QStringLiteral("SpermiogramIndex"), 3);
    {
        // The document's life ends with this block, so the checks below find the new keys whether
        // it writes them when it is made or when it goes.
        CDBDocADO doc;
        EXPECT_EQ(doc.m_nSampleType, 2);
        EXPECT_EQ(doc.m_nSpermiogramIndex, 3);
    }
    EXPECT_EQ(m_app->GetProfileInt(QStringLiteral("Results"), QStringLiteral("Modus"), 0), 2);
    EXPECT_EQ(m_app->GetProfileInt(QStringLiteral("Results"), QStringLiteral("SpermiogramIndex"), 0), 3);
}

// A results form holding the rows of a sample.
class TestResultsForm : public CView, public IDBResultsForm {
public:
    RecordsetPtr GetSampleRecordset() const override { return m_rows; }
    CCmdTarget* GetTrackingDocument() const override { return nullptr; }
    bool IsTrackingRunning() const override { return m_bRunning; }
    RecordsetPtr m_rows;
    bool m_bRunning = true;
};

TEST_F(DocumentTest, InfoFileHasOneLabelledLinePerValueInTheWorkstationCharacterSet)
{
    auto doc = OpenDocument();
    ASSERT_TRUE(doc);
    const QString path = m_dir.path() + QStringLiteral("/Info.txt");
    ASSERT_TRUE(doc->WritePatientInfo(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // With no patient in the table the file is still written: the key is -1 and the name is empty.
    EXPECT_TRUE(file.readAll().startsWith("PatID:-1\r\nSpermIndex:0\r\nPatName:\r\n"));
    file.close();

    doc->GetConnection()->Execute(
        QStringLiteral("INSERT INTO PATIENTEN (Nachname, Vorname, PatientenNr) VALUES ('M\u00fcller', 'Jo', 'N7')"));
    // Relies on the patient inserted above getting key 1, as the first row of a fresh table.
    doc->GetConnection()->Execute(
        QStringLiteral("INSERT INTO RESULTS (PatientenID, Datum, Zeit) VALUES (1, '2008-05-01', '14:30:00')"));
    doc->GetPatientRecordset()->Requery();
    doc->m_nSpermiogramIndex = 2;
    TestResultsForm form;
    form.m_rows = std::make_shared<CAdoRecordset>(doc->GetConnection());
    form.m_rows->Open(QStringLiteral("SELECT * FROM RESULTS"));
    // The document finds its forms among its views by the interface they implement. This view is a
    // results form only, so GetPatientForm stays null.
    doc->AddView(&form);
    EXPECT_EQ(doc->GetResultsForm(), &form);
    EXPECT_EQ(doc->GetActiveForm(), &form);
    EXPECT_TRUE(doc->IsTrackingRunning());
    EXPECT_EQ(doc->GetPatientForm(), nullptr);

    ASSERT_TRUE(doc->WritePatientInfo(path));
    // The form is declared after the document and destroyed before it, so it must be taken out of
    // the view list by hand.
    doc->RemoveView(&form);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString text = DecodeWindows1252(bytes);
    // In Windows-1252 the u with two dots is the single byte FC; UTF-8 would have written the two
    // bytes C3 BC.
    EXPECT_TRUE(bytes.contains("PatName:M\xfcller\r\n"));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 11);
    EXPECT_EQ(lines[0], QStringLiteral("PatID:1"));
    EXPECT_EQ(lines[1], QStringLiteral("SpermIndex:2"));
    EXPECT_EQ(lines[3], QStringLiteral("PatFirstName:Jo"));
    EXPECT_EQ(lines[6], QStringLiteral("Number man:N7"));
    // The 0.5 comes from the test application's calibration factor, written with six decimals.
    EXPECT_EQ(lines[8], QStringLiteral("Calibration:0.500000"));
    // Only the label and the year are checked, which leaves the format of the date open.
    EXPECT_TRUE(lines[10].startsWith(QLatin1String("DateTime:"))) << lines[10].toStdString();
    EXPECT_TRUE(lines[10].contains(QLatin1String("2008")));
    EXPECT_EQ(lines.last(), QString()) << "the last line ends in CR LF too";
}

// A morphology form showing one image of its sample folder.
class TestMorphologyForm : public CView, public IDBMorphologyForm {
public:
    QString GetCurrentImageFile() const override { return m_file; }
    QString GetSampleFolder() const override { return m_folder; }
    BOOL DeleteAllImages() override { return FALSE; }
    QString m_file, m_folder;
};

TEST_F(DocumentTest, InfoFileAndMorphologyImageCopyReplaceTheirFilesOnlyWhenWhole)
{
    auto doc = OpenDocument();
    ASSERT_TRUE(doc);
    // The closing slash is needed, because the file names are appended to this text directly.
    const QString folder = m_dir.path() + QStringLiteral("/report/");
    ASSERT_TRUE(QDir().mkpath(folder));
    TestMorphologyForm form;
    form.m_folder = m_dir.path() + QStringLiteral("/sample");
    form.m_file = QStringLiteral("Morphology7.JPG");
    ASSERT_TRUE(QDir().mkpath(form.m_folder));
    QFile image(form.m_folder + QStringLiteral("/") + form.m_file);
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    // Larger than the limit of 1024 bytes set for the copy below, so that the copy breaks off part
    // way.
    image.write(QByteArray(5000, 'j'));
    image.close();
    doc->AddView(&form);

    const QByteArray earlier("an earlier file of 56 bytes in the report folder, kept!");
    // Each limit is in bytes and smaller than the file to be written. The first two lines of
    // Info.txt, "PatID:-1" and "SpermIndex:0" with their line ends, already take 24 bytes against
    // a limit of 16.
    const struct {
        const char* name;
        QString target;
        std::function<BOOL()> write;
        rlim_t limit;
    } cases[] = {
        {"Info.txt", folder + QStringLiteral("Info.txt"), [&] { return doc->WritePatientInfo(folder + "Info.txt"); },
         16},
        {"image copy", folder + QStringLiteral("MorphologyImage.jpg"), [&] { return doc->CopyMorphologyImage(folder); },
         1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile target(c.target);
        ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
        target.write(earlier);
        target.close();
        // The expected value is a filled optional holding false: the write ran and returned FALSE.
        // An empty optional would not match.
        EXPECT_EQ(testsupport::RunWithFileSizeLimit(c.limit, [&] { return c.write() != FALSE; }),
                  std::optional<bool>(false));
        ASSERT_TRUE(target.open(QIODevice::ReadOnly));
        EXPECT_EQ(target.readAll(), earlier);
        target.close();
        // The same write without the limit succeeds and replaces the file, so the failure above
        // was due to the limit alone.
        EXPECT_TRUE(c.write());
        ASSERT_TRUE(target.open(QIODevice::ReadOnly));
        EXPECT_NE(target.readAll(), earlier);
        target.close();
    }
    // Hidden files are listed too, so a temporary file left by one of the failed writes would show
    // up here.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("Info.txt"), QStringLiteral("MorphologyImage.jpg")}));
    doc->RemoveView(&form);
}

} // namespace
