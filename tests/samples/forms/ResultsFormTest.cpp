// The results form on a real SQLite file, driven as the operator drives it:
// what it shows, what it stores for a field, its totals, the thresholds,
// deleting fields with their track files, the cell count of an edited
// object table, what it refuses during a run, and a locked database.
#include "tests/samples/forms/ResultsTestSupport.h"

#include "analysis/engine/EllipsenObj.h"
#include "analysis/windows/ObjDataDoc.h"
#include "data/windows/GridDoc2.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/messages/RegisteredMessages.h"
#include "platform/messages/WindowMessages.h"
#include "platform/strings/StringTable.h"
#include "samples/reports/ReportOptionsDlg.h"
#include "samples/reports/ReportTemplate.h"
#include "samples/database/SampleApp.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/tracks/Track.h"
#include "tracking/windows/TrackThresholds1.h"
#include "tracking/windows/TrackThresholds3.h"
#include "tracking/windows/TrackThresholds4.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Command ids as the frame sends them. ID_PROCESSED switches the form from sample type 0 to type
// 1, which the navigation test shows by landing on the single row of type 1.
constexpr UINT ID_START = 45280, ID_THRESHOLDS = 45281, ID_DELETE = 45290, ID_PROCESSED = 45284;

// Runs the script on the modal dialog the next call opens; a dialog left
// open is closed so that a failing test cannot hang.
void OnModal(std::function<void(QWidget*)> script)
{
    // The command that opens the dialog does not return until the dialog closes, so OnModal has to
    // be called before it. The zero timer then fires inside the dialog's own event loop. If no
    // dialog came up, the script receives null, which is why most scripts assert on their argument
    // first.
    QTimer::singleShot(0, [script = std::move(script)] {
        script(QApplication::activeModalWidget());
        if (QWidget* still = QApplication::activeModalWidget())
            still->close();
    });
}

bool Exists(const QString& path)
{
    return QFile::exists(path);
}

} // namespace

// Neither a patient nor a row exists here, so the form has to fill its boxes without a current
// record. The counters and percentages read "0", the position reads "0/0", and control 2135 stays
// empty instead of showing a zero.
TEST_F(ResultsFormTest, WithoutAPatientStartIsDisabledAndNothingIsShown)
{
    OpenForm();
    EXPECT_FALSE(CommandEnabled(ID_START));
    EXPECT_EQ(Shown(2121), QStringLiteral("0/0"));
    for (UINT id : {2120u, 2238u, 2239u, 2241u, 2243u, 2245u})
        EXPECT_EQ(Shown(id), QStringLiteral("0")) << id;
    EXPECT_EQ(Shown(2135), QString());
    // With a patient and video it is enabled; without video it is not.
    AddCurrentPatient();
    // The patient was added after the form had filled itself, and AddCurrentPatient moves just the
    // document's recordset. The update is therefore sent by hand, as the document would send it.
    m_form->OnUpdate(nullptr, 0, nullptr);
    EXPECT_TRUE(CommandEnabled(ID_START));
    m_grabber.m_bInit = false;
    EXPECT_FALSE(CommandEnabled(ID_START));
}

TEST_F(ResultsFormTest, AFormEmbeddedByPropertyLeavesTheWindowsFrameAlone)
{
    // The database window makes the form by class name and marks it by the
    // property "embedded"; its frame keeps the size the window gave it.
    auto object = CRuntimeClass::CreateObjectByName(QStringLiteral("CDBResults"));
    auto* form = dynamic_cast<CDBResults*>(object.get());
    ASSERT_NE(form, nullptr);
    // Ownership passes to the raw pointer only after the cast has been checked. Without the
    // release, the smart pointer and the delete at the end would both destroy the form.
    object.release();
    m_frame = std::make_unique<CMDIChildWnd>();
    auto* container = new QWidget;
    m_frame->setWidget(container);
    m_frame->setGeometry(0, 0, 1200, 700);
    m_frame->move(40, 30);
    form->setParent(container);
    form->setProperty("embedded", true);
    // This repeats the steps of OpenForm by hand, because the parent and the "embedded" property
    // must be in place before OnInitialUpdate reads them. The form has to be a view of the
    // document by then as well.
    Doc().AddView(form);
    form->OnInitialUpdate();
    EXPECT_TRUE(form->m_bEmbedded);
    EXPECT_EQ(m_frame->geometry(), QRect(40, 30, 1200, 700));
    // The form leaves the document's view list before it is deleted; otherwise the document would
    // keep a pointer to a destroyed view. Deleting it also takes it out of the container, so the
    // frame does not destroy it a second time.
    Doc().RemoveView(form);
    delete form;
}

TEST_F(ResultsFormTest, NavigationStopsAtBothEnds)
{
    AddCurrentPatient();
    // The three rows carry 10, 20 and 30 cells, so the count in control 2124 tells which row is
    // shown, independently of the position text.
    for (int i = 0; i < 3; ++i)
        AddRow(0, 0, 10 * (i + 1), 0);
    AddRow(1, 0, 99, 0); // another sample type
    OpenForm();
    EXPECT_EQ(Shown(2121), QStringLiteral("1/3"));
    EXPECT_EQ(Shown(2124), QStringLiteral("10"));
    m_form->ExecuteCommand(ID_RECORD_PREV);
    EXPECT_EQ(Shown(2121), QStringLiteral("1/3"));
    // Four steps from row 1 of 3 go to 2, 3, 3 and 3. The surplus steps must neither wrap round to
    // the first row nor run past the last.
    for (int i = 0; i < 4; ++i)
        m_form->ExecuteCommand(ID_RECORD_NEXT);
    EXPECT_EQ(Shown(2121), QStringLiteral("3/3"));
    EXPECT_EQ(Shown(2124), QStringLiteral("30"));
    EXPECT_FALSE(CommandEnabled(ID_RECORD_NEXT));
    EXPECT_TRUE(CommandEnabled(ID_RECORD_FIRST));
    m_form->ExecuteCommand(ID_RECORD_FIRST);
    EXPECT_EQ(Shown(2121), QStringLiteral("1/3"));
    // The other sample type has its own position and total. Its one row reads "1/1", and the 99
    // cells prove that the rows of type 0 are filtered out.
    m_form->ExecuteCommand(ID_PROCESSED);
    EXPECT_EQ(Shown(2121), QStringLiteral("1/1"));
    EXPECT_EQ(Shown(2124), QStringLiteral("99"));
}

TEST_F(ResultsFormTest, WhileTheCleanUpRunsTheFormsCommandsAreDisabledAndDoNothing)
{
    AddCurrentPatient();
    for (int i = 0; i < 2; ++i)
        AddRow(0, 0, 10 * (i + 1), 0);
    OpenForm();
    bool cleaning = true;
    // The hook is shared by the whole form class and refers to a local variable. It has to be
    // emptied before the test returns, or a later test's form would call it with a dangling
    // reference.
    CDBResults::CommandHooks().busy = [&cleaning] { return cleaning; };
    EXPECT_FALSE(CommandEnabled(ID_RECORD_NEXT));
    EXPECT_FALSE(CommandEnabled(ID_START));
    // ExecuteCommand is called although the command is reported as disabled. This shows that the
    // command itself refuses to run and does not rely on a greyed button.
    m_form->ExecuteCommand(ID_RECORD_NEXT);
    EXPECT_EQ(Shown(2121), QStringLiteral("1/2"));
    cleaning = false;
    EXPECT_TRUE(CommandEnabled(ID_RECORD_NEXT));
    m_form->ExecuteCommand(ID_RECORD_NEXT);
    EXPECT_EQ(Shown(2121), QStringLiteral("2/2"));
    CDBResults::CommandHooks().busy = {};
}

TEST_F(ResultsFormTest, ProfileOrvanIsShownAsStandard)
{
    // Just the spelling "ORVAN" is replaced in the display; another profile name such as "Sperm"
    // comes through unchanged. The form is opened anew for each profile, since the name is set
    // before opening.
    for (const auto& [profile, shown] : {std::pair{"ORVAN", "Standard"}, std::pair{"Sperm", "Sperm"}}) {
        m_resultsApp.m_strProfile = QLatin1String(profile);
        OpenForm();
        EXPECT_EQ(Shown(2391), QLatin1String(shown));
        m_frame.reset();
    }
}

TEST_F(ResultsFormTest, FieldButtonsMoveTheStageOnlyInLiveVideo)
{
    OpenForm();
    // The four buttons are the four diagonal moves. Setting 224 takes the sign of the column and
    // 225 the sign of the row: 2407 gives -100/-100 and 2410 gives 100/100.
    const struct {
        UINT id;
        const char* pan;
        const char* tilt;
    } cases[] = {{2407, "set 224=-100", "set 225=-100"},
                 {2408, "set 224=100", "set 225=-100"},
                 {2409, "set 224=-100", "set 225=100"},
                 {2410, "set 224=100", "set 225=100"}};
    for (const auto& c : cases) {
        m_grabber.m_log.clear();
        QTest::mouseClick(FindControlAs<QPushButton>(m_form, c.id), Qt::LeftButton);
        // Comparing the whole log checks the order as well, 224 before 225, and that a click sends
        // nothing else. The log is emptied before each click, so earlier moves do not count.
        EXPECT_EQ(m_grabber.m_log, (std::vector<std::string>{c.pan, c.tilt})) << c.id;
    }
    m_grabber.m_log.clear();
    m_grabber.m_bPlayback = true;
    // In playback the handler is called directly. It must report the error and return before
    // anything reaches the grabber, so the log stays empty.
    m_form->OnField(0);
    EXPECT_EQ(Boxes().LastText(), QStringLiteral("Error - Set System to Live Video first!"));
    EXPECT_TRUE(m_grabber.m_log.empty());
}

TEST_F(ResultsFormTest, OnlyTheStageCameraShowsTheFieldButtons)
{
    OpenForm();
    // Registering the same string gives the same message number throughout the session, so the
    // test and the form agree on the number without sharing a constant.
    const UINT notice = RegisterWindowMessage(QStringLiteral("MSG_GRABBIX_TO_APP"));
    const struct {
        // The camera name has to match exactly. A trailing space or a different letter case
        // already hides the buttons, as the last two cases show.
        const char* info;
        bool shown;
    } cases[] = {{"Lumeq Eye USB2 Camera", true}, {"Video", false}, {"Lumeq Eye USB2 Camera ", false},
                 {"lumeq eye usb2 camera", false}};
    for (const auto& c : cases) {
        m_grabber.m_strInfo = QLatin1String(c.info);
        SendMessage(m_form, notice, 4, 0);
        // The frame is not shown in this test, so isVisible would be false for every control in
        // it. isHidden reports just the control's own state, which is what the form sets.
        EXPECT_EQ(!FindControl(m_form, 2407)->isHidden(), c.shown) << c.info;
        EXPECT_EQ(!FindControl(m_form, 2410)->isHidden(), c.shown) << c.info;
    }
}

TEST_F(ResultsFormTest, StoredFieldValuesFollowTheTracksAndTheCount)
{
    struct Case {
        const char* name;
        std::vector<PreparedTrack> tracks;
        int frames;
        std::uint32_t n;
        double immotil, schnell, motil;
        double trackVcl; // of every track
        float vcl;       // stored
    };
    // With no counted cells the field is stored as 100 % immotile and its VCL as 0, even though
    // one track has a speed of 20. With 10 cells and two tracks that last all 10 frames, the fast
    // and motile shares are 100. With 12 cells and no tracks each of these values is 0.
    const Case cases[] = {
        {"no cells", {{5, 10, 10, 10, 2, 0}}, 10, 0, 100, 0, 0, 20.0, 0.0f},
        {"two fast tracks in all frames", {{5, 10, 10, 10, 2, 0}, {5, 10, 50, 50, 0, 2}}, 10, 10, 0, 100, 100,
         50.25, 50.25f},
        {"cells without tracks", {}, 10, 12, 0, 0, 0, 0.0, 0.0f},
    };
    AddCurrentPatient();
    const long row = AddRow(0, 0, 1, 77);
    OpenForm();
    for (const Case& c : cases) {
        COrvanDoc doc;
        doc.OnNewDocument();
        FillTracks(doc, c.tracks, c.frames);
        // FillTracks has already evaluated the tracks, so the speed is overwritten afterwards to
        // make the mean known. Both 20.0 and 50.25 are exact in a float and have at most two
        // decimals, so the stored value can be compared for equality.
        for (int i = 0; i < doc.GetObjectCount(); ++i)
            doc.GetTrack(i)->m_dVCL = c.trackVcl;
        // The same form is used for each case, so the count is reset completely to keep values of
        // the previous case out of the next one.
        m_form->m_FieldCount = sFieldCount{};
        m_form->m_FieldCount.dwCount = c.n;
        m_form->m_FieldCount.dwFieldValue = c.n;
        m_form->StoreFieldResults(&doc);
        EXPECT_DOUBLE_EQ(Stored(row, QStringLiteral("Immotil")).toDouble(), c.immotil) << c.name;
        EXPECT_DOUBLE_EQ(Stored(row, QStringLiteral("SchnellLinearProg")).toDouble(), c.schnell) << c.name;
        EXPECT_DOUBLE_EQ(Stored(row, QStringLiteral("Motil")).toDouble(), c.motil) << c.name;
        EXPECT_EQ(Stored(row, QStringLiteral("AnzahlSpuren")).toInt(), int(c.n)) << c.name;
        const QVariant vcl = Stored(row, QStringLiteral("VCL"));
        // A mean over no tracks would be 0 divided by 0. NaN is tested separately because it has
        // to be stored as 0 and not reach the database.
        EXPECT_FALSE(std::isnan(vcl.toDouble())) << c.name;
        EXPECT_EQ(vcl.toFloat(), c.vcl) << c.name;
    }
    // Storing also refreshes the display: the form shows the 12 cells of the last case, not the 1
    // the row was made with.
    EXPECT_EQ(Shown(2124), QStringLiteral("12"));
}

TEST_F(ResultsFormTest, MeanSpeedIsStoredCutToTwoDecimals)
{
    AddCurrentPatient();
    const long row = AddRow(0, 0, 1, 0);
    OpenForm();
    COrvanDoc doc;
    doc.OnNewDocument();
    FillTracks(doc, {{5, 4, 0, 0, 1, 0}}, 4);
    // The third decimal tells cutting from rounding: 37.456 is cut to 37.45, while rounding would
    // give 37.46. The display must show the same cut value.
    doc.GetTrack(0)->m_dVCL = 37.456;
    m_form->m_FieldCount.dwCount = 1;
    m_form->StoreFieldResults(&doc);
    EXPECT_EQ(Stored(row, QStringLiteral("VCL")).toFloat(), 37.45f);
    EXPECT_EQ(Shown(2308), QStringLiteral("37.45"));
}

TEST_F(ResultsFormTest, ConcentrationsAndSpeedsShowTheTwoDecimalsTheReportAndOverviewPrint)
{
    AddCurrentPatient();
    // Two fields whose VCL mean is 31.82 (the overview's "%.2f"), held as
    // floats that make the mean 31.8199...
    const struct {
        double vcl, concentration;
    } fields[] = {{31.81, 1.627604126}, {31.83, 2.0}};
    for (const auto& f : fields) {
        const long row = AddRow(0, 0, 10, 50);
        Db().Execute(QStringLiteral("UPDATE RESULTS SET VCL = ?, Konzentration = ? WHERE ResultID = ?"),
                     {double(float(f.vcl)), double(float(f.concentration)), qlonglong(row)});
    }
    // Display rounds, unlike storing. The concentration 1.6276 reads 1.63, the mean (1.6276 + 2.0)
    // / 2 = 1.8138 reads 1.81, and a VCL mean of 31.8199 reads 31.82 where cutting would give
    // 31.81.
    OpenForm();
    EXPECT_EQ(Shown(2123), QStringLiteral("1.63")) << "the field's concentration";
    EXPECT_EQ(Shown(2122), QStringLiteral("1.81")) << "the mean concentration";
    EXPECT_EQ(Shown(2308), QStringLiteral("31.81")) << "the field's VCL as stored";
    EXPECT_EQ(Shown(2309), QStringLiteral("31.82")) << "the mean VCL as the overview shows it";
    EXPECT_EQ(Shown(2311), QStringLiteral("0.00"));
}

// On a desktop that writes a decimal comma, the progressive concentration
// reads as the form's other numbers do: the same number in the same form,
// with the four decimals the report prints it with.
TEST_F(ResultsFormTest, ProgressiveConcentrationIsWrittenAsTheDesktopWritesNumbers)
{
    // A default-constructed QLocale copies the current default, so it has to be taken before the
    // change. The default applies to the whole process and is put back at the end; the EXPECT
    // checks in between do not leave the test early.
    const QLocale before;
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    AddCurrentPatient();
    // One field of 10 cells, half of them fast and half still: a + b = 50 %.
    const long row = AddRow(0, 0, 10, 50, {}, 50);
    Db().Execute(QStringLiteral("UPDATE RESULTS SET Konzentration = ? WHERE ResultID = ?"),
                 {double(float(2.5)), qlonglong(row)});
    OpenForm();
    EXPECT_EQ(Shown(2122), QStringLiteral("2,50"));
    // Sample volume 1 ml (no report texts) x 2.5 Mio/ml x 50 %.
    EXPECT_EQ(Shown(2389), german.toString(1.0 * 2.5 * 50 / 100.0, 'f', 4));
    QLocale::setDefault(before);
}

// The fast share is (10 x 50 + 30 x 10) / 40 = 20 and the immotile share is (10 x 50 + 30 x 90) /
// 40 = 80. Unweighted means would be 30 and 70, so the two ways of calculating cannot be confused.
TEST_F(ResultsFormTest, TotalsWeighTheFieldsByTheirCells)
{
    AddCurrentPatient();
    AddRow(0, 0, 10, 50, {}, 50);
    AddRow(0, 0, 30, 10, {}, 90);
    AddRow(0, 1, 0, 100); // another index: left out
    OpenForm();
    EXPECT_EQ(Shown(2238), QStringLiteral("20"));
    EXPECT_EQ(Shown(2243), QStringLiteral("80"));
    EXPECT_EQ(Shown(2120), QStringLiteral("40"));
    // Rows without cells give zero groups.
    QTest::mouseClick(FindControl(m_form, 2327), Qt::LeftButton);
    // The click leads to the other index, whose one row has 0 cells but a stored fast share of
    // 100. The sum of the weights is 0, so the form has to show 0 without dividing by it.
    EXPECT_EQ(Shown(2121), QStringLiteral("1/1"));
    for (UINT id : {2238u, 2239u, 2241u, 2243u})
        EXPECT_EQ(Shown(id), QStringLiteral("0")) << id;
}

TEST_F(ResultsFormTest, ThresholdDialogStoresOnlyTheCurrentFieldAgainAndCancelChangesNothing)
{
    AddCurrentPatient();
    WriteTrackFile(QStringLiteral("1.fow"), {{5, 10, 10, 10, 3, 0}}, 10);
    WriteTrackFile(QStringLiteral("2.fow"), {{5, 10, 10, 10, 3, 0}}, 10);
    // 77 is a marker written straight into both rows. As long as a row holds it, its results have
    // not been calculated again from its track file.
    const long first = AddRow(0, 0, 10, 77, QStringLiteral("1.fow"));
    const long second = AddRow(0, 0, 10, 77, QStringLiteral("2.fow"));
    OpenForm();
    // The last row is made current so that the untouched row is the first one. A command that
    // stored the first row, or both rows, would then be noticed.
    m_form->ExecuteCommand(ID_RECORD_LAST);

    OnModal([](QWidget* dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_NE(dynamic_cast<CTrackThresholds4*>(dialog), nullptr);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    m_form->ExecuteCommand(ID_THRESHOLDS);
    EXPECT_EQ(Stored(second, QStringLiteral("SchnellLinearProg")).toDouble(), 77.0);

    // The old threshold is kept to prove further down that 3.5 really was a change. Otherwise the
    // final comparison could pass without the dialog having written anything.
    const float before = m_resultsApp.m_who[sWhoThresholds::TrackClassSpeedMot];
    OnModal([](QWidget* dialog) {
        ASSERT_NE(dialog, nullptr);
        auto* ok = FindControlAs<QPushButton>(dialog, IDOK);
        ASSERT_NE(ok, nullptr);
        auto* motile = FindControlAs<QLineEdit>(dialog, UINT(CTrackThresholds4::IDC_MOTILE));
        ASSERT_NE(motile, nullptr);
        motile->setText(QStringLiteral("3.5"));
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    m_form->ExecuteCommand(ID_THRESHOLDS);
    EXPECT_NE(Stored(second, QStringLiteral("SchnellLinearProg")).toDouble(), 77.0);
    EXPECT_EQ(Stored(first, QStringLiteral("SchnellLinearProg")).toDouble(), 77.0);
    EXPECT_NE(before, 3.5f);
    EXPECT_EQ(m_resultsApp.m_who[sWhoThresholds::TrackClassSpeedMot], 3.5f);
}

TEST_F(ResultsFormTest, FirstFieldOfASampleMakesItsReportTextsRow)
{
    AddCurrentPatient();
    OpenForm();
    const auto texts = [this] {
        QSqlQuery q = Db().Query(QStringLiteral("SELECT COUNT(*) FROM ReportTexte"));
        q.next();
        return q.value(0).toInt();
    };
    // With the answer 0 the counter returns without tracks or a count, yet the row exists
    // afterwards. The form therefore adds the row, and the texts row for a first field, without
    // needing a successful count.
    m_nCounterAnswer = 0;
    m_form->ExecuteCommand(ID_START);
    EXPECT_EQ(RowCount(), 1);
    EXPECT_EQ(texts(), 1);
    // The texts row is removed while the field stays. The next start then adds the sample's second
    // field, which must not create the texts again, so their number remains 0.
    Db().Execute(QStringLiteral("DELETE FROM ReportTexte"));
    m_form->ExecuteCommand(ID_START);
    EXPECT_EQ(RowCount(), 2);
    EXPECT_EQ(texts(), 0);
}

TEST_F(ResultsFormTest, DeletingWithoutShiftTakesOneRowAndItsFile)
{
    AddCurrentPatient();
    const QString& folder = m_resultsApp.m_strTracks;
    for (const char* name : {"1.fow", "2.fow"})
        WriteTrackFile(QLatin1String(name), {{5, 4, 1, 1, 1, 1}}, 4);
    AddRow(0, 0, 1, 0, QStringLiteral("1.fow"));
    AddRow(0, 0, 1, 0, QStringLiteral("2.fow"));
    OpenForm();
    // The answer is queued before the command because the recorder replies while the command is
    // still running. The form opens on the first row, so 1.fow is the file that has to go.
    Boxes().QueueAnswer(IDOK);
    m_form->ExecuteCommand(ID_DELETE);
    EXPECT_EQ(Boxes().LastText(), LoadStringResource(IDS_DELETE_DATASET));
    EXPECT_EQ(RowCount(), 1);
    EXPECT_FALSE(Exists(folder + QStringLiteral("1.fow")));
    EXPECT_TRUE(Exists(folder + QStringLiteral("2.fow")));
    EXPECT_EQ(Shown(2121), QStringLiteral("1/1"));
    // Cancel keeps everything.
    Boxes().QueueAnswer(IDCANCEL);
    m_form->ExecuteCommand(ID_DELETE);
    EXPECT_EQ(RowCount(), 1);
}

TEST_F(ResultsFormTest, ShiftClickDeletesEveryRowOfTheShownTypeWithItsFiles)
{
    AddCurrentPatient();
    const QString& folder = m_resultsApp.m_strTracks;
    for (const char* name : {"1.fow", "2.fow", "3.fow", "9.fow"})
        WriteTrackFile(QLatin1String(name), {{5, 4, 1, 1, 1, 1}}, 4);
    for (const char* name : {"1.fow", "2.fow", "3.fow"})
        AddRow(0, 0, 1, 0, QLatin1String(name));
    AddRow(1, 0, 1, 0, QStringLiteral("9.fow"));
    OpenForm();
    // Starting from the last row shows that the delete covers the rows before the current one as
    // well and does not merely run forward from it.
    m_form->ExecuteCommand(ID_RECORD_LAST);
    // A toolbar button issues the command, as in the program.
    QToolButton button;
    // The connection is direct, so the command runs inside the click while Shift still counts as
    // pressed. Calling ExecuteCommand from the test would give the form no modifier to see.
    QObject::connect(&button, &QToolButton::clicked, [this] { m_form->ExecuteCommand(ID_DELETE); });
    Boxes().QueueAnswer(IDOK);
    QTest::mouseClick(&button, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(Boxes().LastText(), LoadStringResource(IDS_DELETE_ALL_DATASETS));
    EXPECT_EQ(RowCount(QStringLiteral("Typ = 0")), 0);
    EXPECT_EQ(RowCount(QStringLiteral("Typ = 1")), 1);
    for (const char* name : {"1.fow", "2.fow", "3.fow"})
        EXPECT_FALSE(Exists(folder + QLatin1String(name))) << name;
    EXPECT_TRUE(Exists(folder + QStringLiteral("9.fow")));
    EXPECT_EQ(Shown(2121), QStringLiteral("0/0"));
    // With no row left, the tracks of the last shown field must leave the track view too, or the
    // form would display a file that has been deleted.
    EXPECT_EQ(m_form->m_pTrackDoc->GetObjectCount(), 0);
}

TEST_F(ResultsFormTest, ARowNamingAFileOutsideTheTrackFolderLeavesThatFileAlone)
{
    AddCurrentPatient();
    const QString outside = m_dir.path() + QStringLiteral("/x.fow");
    // The name is joined to the track folder, so "../x.fow" lands one level above it. The
    // assertion after it makes sure the file is really there, since the last check would mean
    // little otherwise.
    WriteTrackFile(QStringLiteral("../x.fow"), {{5, 4, 1, 1, 1, 1}}, 4);
    ASSERT_TRUE(Exists(outside));
    AddRow(0, 0, 1, 0, QStringLiteral("../x.fow"));
    OpenForm();
    EXPECT_EQ(m_form->m_pTrackDoc->GetObjectCount(), 0) << "not opened either";
    Boxes().QueueAnswer(IDOK);
    m_form->ExecuteCommand(ID_DELETE);
    // The row itself is still deleted. A file name that leads out of the folder blocks the file
    // operations, not the removal of the record.
    EXPECT_EQ(RowCount(), 0);
    EXPECT_TRUE(Exists(outside));
}

TEST_F(ResultsFormTest, AnEditedObjectTableSetsTheCurrentFieldsCount)
{
    AddCurrentPatient();
    const long row = AddRow(0, 0, 5, 0);
    // 500 x 400 x 10 µm is 2,000,000 cubic µm, and one cubic µm is 1e-12 ml, which gives 2e-6 ml.
    // With 117 cells the concentration is 117 / 2 = 58.5 million per ml.
    m_resultsApp.m_calibration.xSize = 500;
    m_resultsApp.m_calibration.ySize = 400;
    m_resultsApp.m_calibration.zSize = 10; // µm: 2e-6 ml
    OpenForm();
    QWidget main;
    // The frame is placed under a main window for the broadcasts below. Both links are undone at
    // the end: the local window would otherwise delete its child frame, which m_frame owns as
    // well.
    m_frame->setParent(&main);
    AfxSetMainWnd(&main);

    CGridDoc2 plain;
    // A grid document that is not an object table broadcasts in the same way but must leave the
    // count of 5 alone.
    plain.BroadcastDataChanged();
    EXPECT_EQ(Stored(row, QStringLiteral("AnzahlSpuren")).toInt(), 5);

    CObjDataDoc table;
    for (int i = 0; i < 120; ++i)
        table.AddObject(new CEllipsenObj);
    // Hidden objects do not count: 120 - 3 = 117. The indices include 119, the last object, so a
    // loop that ends one too early would be noticed.
    for (int i : {3, 50, 119})
        table.HideObject(i);
    table.BroadcastDataChanged();
    EXPECT_EQ(Stored(row, QStringLiteral("AnzahlSpuren")).toInt(), 117);
    EXPECT_FLOAT_EQ(Stored(row, QStringLiteral("Konzentration")).toFloat(), float(117 / (2e-6 * 1e6)));
    EXPECT_EQ(Shown(2124), QStringLiteral("117"));
    EXPECT_EQ(Shown(2120), QStringLiteral("117"));

    // A calibrated volume of 0 gives concentration 0.
    m_resultsApp.m_calibration.zSize = 0;
    table.BroadcastDataChanged();
    EXPECT_EQ(Stored(row, QStringLiteral("Konzentration")).toFloat(), 0.0f);
    AfxSetMainWnd(nullptr);
    m_frame->setParent(nullptr);
}

TEST_F(ResultsFormTest, DuringARunNavigationSwitchesStartAndDeleteDoNothing)
{
    AddCurrentPatient();
    AddRow(0, 0, 1, 0);
    AddRow(0, 0, 2, 0);
    OpenForm();
    m_form->ExecuteCommand(ID_RECORD_FIRST);
    m_nextCount.dwCount = 3;
    m_nextTracks = {{5, 8, 10, 10, 3, 0}, {1, 8, 50, 50, 0, 0}, {1, 8, 90, 90, 0, 0}};
    // The checks run inside the field counter, while the run is marked as active and the start
    // command has not returned yet. Each command here is therefore a nested call on a form in the
    // middle of its work.
    m_duringRun = [this](COrvanDoc&) {
        EXPECT_TRUE(Doc().IsTrackingRunning());
        const QString position = Shown(2121);
        m_form->ExecuteCommand(ID_RECORD_FIRST);
        m_form->ExecuteCommand(ID_RECORD_PREV);
        EXPECT_EQ(Shown(2121), position);
        m_form->ExecuteCommand(ID_PROCESSED);
        EXPECT_EQ(Doc().m_nSampleType, 0);
        const int rows = RowCount();
        const int counts = m_nCounts;
        m_form->ExecuteCommand(ID_START);
        // The delete gets a ready OK, so a form that did ask would go on to delete the row. The
        // unchanged row count then shows a real refusal and not a cancelled question.
        Boxes().QueueAnswer(IDOK);
        m_form->ExecuteCommand(ID_DELETE);
        EXPECT_EQ(RowCount(), rows);
        EXPECT_EQ(m_nCounts, counts);
    };
    m_form->ExecuteCommand(ID_START);
    // The nested start added neither a count nor a row: one count was made, and the two prepared
    // rows plus the one of the outer start make three.
    EXPECT_EQ(m_nCounts, 1);
    EXPECT_EQ(RowCount(), 3);
    EXPECT_FALSE(Doc().IsTrackingRunning());
}

TEST_F(ResultsFormTest, ClosingTheWindowDuringARunStopsTheRunFirst)
{
    AddCurrentPatient();
    OpenForm();
    // The fixture owns the document. With automatic deletion on, the document would destroy itself
    // when its last view closes and the fixture would then delete it again.
    Doc().m_bAutoDelete = FALSE;
    m_frame->show();
    // A closed frame destroys itself, so the smart pointer has to let go of it. The QPointer turns
    // null once the frame is gone, which makes its lifetime observable.
    QPointer<CMDIChildWnd> frame = m_frame.release();
    bool stopped = false;
    m_duringRun = [&](COrvanDoc& doc) {
        EXPECT_EQ(RowCount(), 1);
        // The close is queued so that it arrives as an event during the waiting loop below, as a
        // click by the operator would. The loop gives up after 500 rounds of about 2 ms if the run
        // is not stopped.
        QTimer::singleShot(0, frame, [frame] { frame->close(); });
        // The run pumps events until it is told to stop.
        for (int i = 0; i < 500 && doc.m_bRun; ++i)
            QTest::qWait(2);
        // The flag is read here because the field counter clears it itself once this function
        // returns, so a later check would prove nothing.
        stopped = !doc.m_bRun;
        EXPECT_TRUE(frame) << "the frame waits for the run";
    };
    m_form->ExecuteCommand(ID_START);
    EXPECT_TRUE(stopped);
    // The frame may be destroyed only by a later event, so the loop lets events run for up to
    // about 250 ms and ends as soon as the pointer is null.
    for (int i = 0; i < 50 && frame; ++i)
        QTest::qWait(5);
    EXPECT_FALSE(frame) << "the close completed after the run";
    // The form was destroyed together with its frame, so the pointer is cleared to keep it from
    // being used again.
    m_form = nullptr;
}

TEST_F(ResultsFormTest, ALockedDatabaseKeepsTheRowAndTheFormNavigates)
{
    AddCurrentPatient();
    const long first = AddRow(0, 0, 4, 50);
    AddRow(0, 0, 6, 20);
    OpenForm();
    CAdoConnection other;
    other.Open(QStringLiteral("VEDI"));
    other.BeginTrans();
    // SQLite locks the whole file for writing, so an open change to the patients table is enough
    // to block the form's update of RESULTS.
    other.Execute(QStringLiteral("UPDATE PATIENTEN SET Ort = 'held'"));

    COrvanDoc doc;
    doc.OnNewDocument();
    FillTracks(doc, {{5, 4, 1, 1, 1, 1}}, 4);
    m_form->m_FieldCount.dwCount = 8;
    m_form->StoreFieldResults(&doc);
    ASSERT_EQ(Boxes().Count(), 1);
    EXPECT_NE(Boxes().LastText().indexOf(QLatin1String("locked")), -1) << Boxes().LastText().toStdString();
    other.RollbackTrans();

    m_form->ExecuteCommand(ID_RECORD_NEXT);
    EXPECT_EQ(Shown(2121), QStringLiteral("2/2"));
    m_form->ExecuteCommand(ID_RECORD_FIRST);
    EXPECT_EQ(Shown(2121), QStringLiteral("1/2"));
    // The failed values are dropped, not kept for later. Moving away and back writes nothing, so
    // the row still holds 50 and 4 cells instead of the 8 that could not be stored, and no second
    // error appears.
    EXPECT_EQ(Stored(first, QStringLiteral("SchnellLinearProg")).toDouble(), 50.0);
    EXPECT_EQ(Stored(first, QStringLiteral("AnzahlSpuren")).toInt(), 4);
    EXPECT_EQ(Boxes().Count(), 1);
}

TEST_F(ResultsFormTest, DoubleClickOnTheTracksOpensTheCurrentFieldsFile)
{
    AddCurrentPatient();
    WriteTrackFile(QStringLiteral("1.fow"), {{5, 4, 1, 1, 1, 1}}, 4);
    AddRow(0, 0, 1, 0, QStringLiteral("1.fow"));
    // The second row's name leads out of the track folder. On that row no tracks are loaded, and
    // the double click must open nothing, so the list of opened files keeps its one entry.
    AddRow(0, 0, 1, 0, QStringLiteral("../1.fow"));
    OpenForm();
    QWidget* tracks = FindControl(m_form, 1);
    ASSERT_NE(tracks, nullptr);
    EXPECT_EQ(tracks->windowTitle(), QStringLiteral("Tracks"));
    EXPECT_EQ(m_form->m_pTrackDoc->GetObjectCount(), 1);
    QTest::mouseDClick(tracks, Qt::LeftButton);
    EXPECT_EQ(m_resultsApp.m_opened, QStringList{m_resultsApp.m_strTracks + QStringLiteral("1.fow")});
    m_form->ExecuteCommand(ID_RECORD_NEXT);
    EXPECT_EQ(m_form->m_pTrackDoc->GetObjectCount(), 0);
    QTest::mouseDClick(tracks, Qt::LeftButton);
    EXPECT_EQ(m_resultsApp.m_opened.size(), 1);
}

TEST_F(ResultsFormTest, AChannelChangeAppliesTheProfileOnce)
{
    OpenForm();
    const UINT notice = RegisterWindowMessage(QStringLiteral("MSG_GRABBIX_TO_APP"));
    // Opening the form may already have selected a profile, so the counter is read after that and
    // only its increase is checked.
    const int before = m_resultsApp.m_segmentation.m_nSelects;
    SendMessage(m_form, notice, 21, 2);
    EXPECT_EQ(Doc().m_nChannel, 2);
    EXPECT_EQ(m_resultsApp.m_segmentation.m_nSelects, before + 1);
    // The same channel is announced a second time. The form compares it with the document's
    // channel and does not select the profile again.
    SendMessage(m_form, notice, 21, 2);
    EXPECT_EQ(m_resultsApp.m_segmentation.m_nSelects, before + 1);
}

TEST_F(ResultsFormTest, TheSampleInformationFileDatesTheCurrentField)
{
    AddCurrentPatient();
    AddRow(0, 0, 1, 0);
    OpenForm();
    const QString path = m_dir.path() + QStringLiteral("/Info.txt");
    ASSERT_TRUE(Doc().WritePatientInfo(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The check covers the label alone; AddRow sets no date that the value could be compared with.
    EXPECT_TRUE(file.readAll().contains("DateTime:"));
}

TEST_F(ResultsFormTest, ReportCommandsUseTheFormsTemplatesPicturesAndTotals)
{
    AddCurrentPatient();
    AddRow(0, 0, 10, 50, {}, 50);
    const QString data = GetSampleApp().GetDataFolder();
    // The template has to be in place before the report is printed further down, hence the
    // assertion. The default for type 0 is the English page in the same data folder.
    ASSERT_TRUE(EnsureReportTemplate(data));
    OpenForm();
    EXPECT_EQ(m_form->GetReportTemplate(0), data + QStringLiteral("englisch.html"));

    // Report options: OK takes both templates and stores the processed one.
    OnModal([](QWidget* dialog) {
        ASSERT_NE(dynamic_cast<CReportOptionsDlg*>(dialog), nullptr);
        FindControlAs<QLineEdit>(dialog, CReportOptionsDlg::kProcessedEdit)->setText(QStringLiteral("/p.html"));
        QTest::mouseClick(FindControlAs<QPushButton>(dialog, IDOK), Qt::LeftButton);
    });
    m_form->ExecuteCommand(45287);
    // The first check covers the value the open form works with, the second the stored setting
    // that outlives the form.
    EXPECT_EQ(m_form->GetReportTemplate(1), QStringLiteral("/p.html"));
    EXPECT_EQ(AfxGetApp()->GetProfileString(QStringLiteral("Results"), QStringLiteral("Modus1")),
              QStringLiteral("/p.html"));

    // Print report: the page shows, with the pictures beside the template.
    QString title;
    // The script just reads the title and leaves the dialog open. OnModal then closes it, which
    // lets the print command return with the title already filled in.
    OnModal([&title](QWidget* dialog) {
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
    });
    m_form->ExecuteCommand(45288);
    EXPECT_EQ(title, QStringLiteral("Report"));
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("tracks.jpg")));
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("hist_native.jpg")));
    EXPECT_EQ(m_form->GetSampleType(), 0) << "the shown type is set back";
}

TEST_F(ResultsFormTest, EachSchemeEditsItsOwnThresholds)
{
    AddCurrentPatient();
    OpenForm();
    // The three values are set apart so that each dialog's text identifies its source. Linearity
    // is held as a fraction and edited in percent: 0.5 shows as "50", and a typed 40 is written as
    // 0.4. The two speeds are shown and written unscaled.
    m_resultsApp.m_who[sWhoThresholds::TrackClassLinearity] = 0.5f;
    m_resultsApp.m_who[sWhoThresholds::TrackClassSpeedVAPmin] = 5.0f;
    m_resultsApp.m_who[sWhoThresholds::TrackClassSpeedVSLa] = 20.0f;
    struct Case {
        int scheme;
        int edit;         // the control typed into
        QString shown;    // what it showed
        int index;        // the block value it writes
        float written;    // after typing "40"
    };
    const Case cases[] = {
        {0, CTrackThresholds4::IDC_VSL_A, QStringLiteral("20"), sWhoThresholds::TrackClassSpeedVSLa, 40.0f},
        {1, CTrackThresholds1::IDC_LINEARITY, QStringLiteral("50"), sWhoThresholds::TrackClassLinearity, 0.4f},
        {2, CTrackThresholds3::IDC_Y, QStringLiteral("5"), sWhoThresholds::TrackClassSpeedVAPmin, 40.0f},
    };
    // The cases build on each other without a reset. A dialog that wrote a value belonging to
    // another scheme would change what a later case finds in its edit box.
    for (const Case& c : cases) {
        m_resultsApp.m_nScheme = c.scheme;
        QString shown;
        OnModal([&](QWidget* dialog) {
            ASSERT_NE(dialog, nullptr);
            auto* edit = FindControlAs<QLineEdit>(dialog, UINT(c.edit));
            ASSERT_NE(edit, nullptr);
            shown = edit->text();
            edit->setText(QStringLiteral("40"));
            QTest::mouseClick(FindControlAs<QPushButton>(dialog, IDOK), Qt::LeftButton);
        });
        m_form->ExecuteCommand(ID_THRESHOLDS);
        EXPECT_EQ(shown, c.shown) << c.scheme;
        EXPECT_FLOAT_EQ(m_resultsApp.m_who[c.index], c.written) << c.scheme;
    }
}

namespace {

// A patient form that reports the alternative layout.
class CAlternativePatientForm : public CView, public IDBPatientForm {
public:
    bool IsAlternativeLayout() const override { return true; }
};

} // namespace

TEST_F(ResultsFormTest, TheAlternativeLayoutShowsTheSampleWeight)
{
    AddCurrentPatient();
    auto* patientForm = new CAlternativePatientForm;
    // The view joins the document before the results form opens, because the form learns about the
    // layout through the document's views while it builds its controls.
    Doc().AddView(patientForm);
    OpenForm();
    QLineEdit* weight = nullptr;
    for (QLineEdit* edit : m_form->findChildren<QLineEdit*>())
        if (GetControlId(edit) == 100)
            weight = edit;
    ASSERT_NE(weight, nullptr);
    EXPECT_TRUE(weight->isReadOnly());
    EXPECT_EQ(weight->text(), QString::asprintf("%.4lf", double(Doc().GetSampleAmount(0))));
    // The patient form is taken out of the view list before it is deleted, since the document and
    // the results form outlive it in this test.
    Doc().RemoveView(patientForm);
    delete patientForm;
}

namespace {

// The results form on a SQLite file and on a shared server, with another
// workstation holding a write transaction over the results.
class ResultsFormSharedTest : public ResultsFormTest, public testing::WithParamInterface<Backend> {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it prepares the program state. The document is not
        // opened until Doc() is first called, so it still opens on the backend chosen here. An
        // unavailable server skips the test instead of failing it.
        ResultsFormTest::SetUp();
        std::string whyNot;
        if (!UseBackend(GetParam(), 1000, whyNot))
            GTEST_SKIP() << whyNot;
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, ResultsFormSharedTest, testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         BackendName);

TEST_P(ResultsFormSharedTest, DeletingUnderALockKeepsRowsAndTrackFilesThenTakesRowsBeforeFiles)
{
    // Unused places in the file list are null and are passed over by the last loop. One deleted
    // row leaves 2 of 3, the Shift delete leaves 0.
    const struct {
        const char* what;
        bool all;
        int left;            // rows of the shown type after the delete
        const char* gone[3]; // track files removed with them
    } cases[] = {{"one row", false, 2, {"1.fow"}}, {"all rows (Shift)", true, 0, {"1.fow", "2.fow", "3.fow"}}};
    const QString& folder = m_resultsApp.m_strTracks;
    AddCurrentPatient();
    OpenForm();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from three fresh rows and files, since the one before has removed some
        // of them. The form was opened before these rows existed, so it needs the update below to
        // see them.
        Db().Execute(QStringLiteral("DELETE FROM RESULTS"));
        for (const char* name : {"1.fow", "2.fow", "3.fow"}) {
            WriteTrackFile(QLatin1String(name), {{5, 4, 1, 1, 1, 1}}, 4);
            AddRow(0, 0, 1, 0, QLatin1String(name));
        }
        m_form->OnUpdate(nullptr, 0, nullptr);
        m_form->ExecuteCommand(ID_RECORD_FIRST);
        // The recorder counts across the whole test, so it is emptied to make the expected 2 and 3
        // boxes hold in both cases.
        Boxes().Clear();
        QToolButton button;
        QObject::connect(&button, &QToolButton::clicked, [this] { m_form->ExecuteCommand(ID_DELETE); });
        const Qt::KeyboardModifiers shift = c.all ? Qt::ShiftModifier : Qt::NoModifier;

        CLockHolder other;
        // The lock makes the delete of the rows fail after the operator has confirmed it. Because
        // files go only after their rows, the failure leaves both in place; with files first, rows
        // would remain whose tracks are lost.
        other.Hold({QStringLiteral("RESULTS")});
        Boxes().QueueAnswer(IDOK);
        QTest::mouseClick(&button, Qt::LeftButton, shift);
        ASSERT_EQ(Boxes().Count(), 2) << "the question, then the error";
        EXPECT_TRUE(Boxes().LastText().contains(QLatin1String("locked"))) << Boxes().LastText().toStdString();
        other.Release();
        EXPECT_EQ(RowCount(), 3);
        for (const char* name : {"1.fow", "2.fow", "3.fow"})
            EXPECT_TRUE(Exists(folder + QLatin1String(name))) << name;
        EXPECT_EQ(Shown(2121), QStringLiteral("1/3"));

        // The second attempt on the same button adds just its question, so the count rises from 2
        // to 3 with no further error. It also shows that the failed attempt left the form usable.
        Boxes().QueueAnswer(IDOK);
        QTest::mouseClick(&button, Qt::LeftButton, shift);
        EXPECT_EQ(Boxes().Count(), 3) << Boxes().LastText().toStdString();
        EXPECT_EQ(RowCount(), c.left);
        for (const char* name : c.gone)
            if (name)
                EXPECT_FALSE(Exists(folder + QLatin1String(name))) << name;
        EXPECT_EQ(Shown(2121), c.left ? QStringLiteral("1/%1").arg(c.left) : QStringLiteral("0/0"));
    }
}

} // namespace
