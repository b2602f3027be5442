// The following options, the file information and the WHO threshold
// dialogs, driven as a user would: ranges keep the dialog open, OK hands
// the values to their owners, "Show" draws the search net over the live
// picture, "Default" fills the scheme's values, the rules text stops at its
// first zero byte.
#include "data/engine/DC.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/WinApp.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/common/TestSupport.h"
#include "tracking/windows/FileInfo.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/windows/TrackOpt.h"
#include "tracking/windows/TrackOptEx.h"
#include "tracking/windows/TrackThresholds1.h"
#include "tracking/windows/TrackThresholds3.h"
#include "tracking/windows/TrackThresholds4.h"
#include "tracking/windows/TrackingHost.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Overwrites the line edit's text by key events. The selection must come first, or the typed
// characters would be inserted into the old value.
void Type(const QWidget* dlg, int id, const QString& text)
{
    auto* edit = FindControlAs<QLineEdit>(dlg, UINT(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

QString TextOf(const QWidget* dlg, int id)
{
    if (auto* edit = FindControlAs<QLineEdit>(dlg, UINT(id)))
        return edit->text();
    if (auto* label = FindControlAs<QLabel>(dlg, UINT(id)))
        return label->text();
    if (auto* text = FindControlAs<QPlainTextEdit>(dlg, UINT(id)))
        return text->toPlainText();
    return QStringLiteral("<none>");
}

// Clicks the middle of the control, which suits push buttons. Radio buttons and check boxes go
// through Check instead.
void Click(const QWidget* dlg, int id)
{
    QWidget* button = FindControl(dlg, UINT(id));
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

// A radio button or check box is hit on its indicator.
void Check(const QWidget* dlg, int id)
{
    QWidget* button = FindControl(dlg, UINT(id));
    ASSERT_NE(button, nullptr) << id;
    // The default click point is the widget's centre, which in a wide row can lie beyond the
    // label, where Qt's radio buttons and check boxes do not react. Five pixels from the left edge
    // at half height meets the indicator.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
}

// Saves a picture of the dialog in the output folder; a picture that cannot be written fails the
// test.
void Shot(QWidget& dlg, const char* name)
{
    EXPECT_TRUE(
        dlg.grab().toImage().save(testsupport::OutputFolder() + QLatin1Char('/') + QString::fromLatin1(name)));
}

// Runs the command; `drive` gets the modal dialog it opens.
void WithDialog(COrvanDoc& doc, UINT command, std::function<void(QWidget*)> drive)
{
    // The timer is set before the command because ExecuteCommand does not return while the modal
    // dialog is open; the callback then runs inside the dialog's own event loop.
    QTimer::singleShot(0, [drive] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        drive(dlg);
        // A `drive` that leaves the dialog open would block ExecuteCommand for good, so the dialog
        // is closed here.
        if (dlg->isVisible())
            dlg->close();
    });
    doc.ExecuteCommand(command);
}

// A host whose video state and drawing context are set by the test. Field mode is fixed to true so
// that its way into the preview call can be checked, and releasedDC remembers the context that was
// handed back.
class GrabberHost : public ITrackingHost {
public:
    bool IsGrabberInit() const override { return init; }
    bool IsFieldMode() const override { return true; }
    CDC* GetGrabberDC() override { return dc; }
    void ReleaseGrabberDC(CDC* released) override { releasedDC = released; }
    bool init = false;
    CDC* dc = nullptr;
    CDC* releasedDC = nullptr;
};

// Gives each test its own application object, settings file and host. The document commands and
// dialogs reach the host through the global set in SetUp, so the tests read results straight from
// m_host.
class TrackOptionDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_app = std::make_unique<CWinApp>(QStringLiteral("test"));
        // The profile lies in the temporary folder, so settings written by one test do not reach
        // the next one.
        m_app->m_pszProfileName = m_dir.filePath(QStringLiteral("orvan32.ini"));
        SetTrackingHost(&m_host);
        MessageBoxRecorder::Instance().Clear();
    }
    void TearDown() override
    {
        // The host and the preview callback are globals that would outlive this fixture. The
        // callback may also hold a reference to a vector local to the test, so both are taken away
        // before the members go.
        SetTrackingHost(nullptr);
        SetSearchNetPreview({});
        m_app.reset();
    }
    QTemporaryDir m_dir;
    std::unique_ptr<CWinApp> m_app;
    GrabberHost m_host;
};

} // namespace

// Types one bad value at a time into a fresh dialog and presses OK. The dialog's own start values
// must lie inside their ranges, otherwise another field would be refused first and the focus check
// would fail.
TEST_F(TrackOptionDialogsTest, OptionsOutsideTheirRangesKeepTheDialogOpen)
{
    const struct {
        int id;
        const char* typed;
    } cases[] = {
        {CTrackOpt::IDC_OBJECTS, "201"},  {CTrackOpt::IDC_OBJECTS, "0"},    {CTrackOpt::IDC_NET, "9"},
        {CTrackOpt::IDC_NET, "2001"},     {CTrackOpt::IDC_RADIUS, "0"},     {CTrackOpt::IDC_RADIUS, "81"},
        {CTrackOpt::IDC_STEP, "11"},      {CTrackOpt::IDC_MATCH, "10.5"},   {CTrackOpt::IDC_MAX_STOPS, "20001"},
        {CTrackOpt::IDC_INTERVAL, "0"},   {CTrackOpt::IDC_RUNTIME, "86401"}, {CTrackOpt::IDC_RUNTIME, "-1"},
    };
    for (const auto& c : cases) {
        MessageBoxRecorder::Instance().Clear();
        CTrackOpt dlg;
        dlg.show();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        Type(&dlg, c.id, QString::fromLatin1(c.typed));
        Click(&dlg, IDOK);
        // Exactly one box: the first refused field ends the checking, and the focus goes back to
        // it.
        EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1) << c.typed;
        EXPECT_TRUE(dlg.isVisible()) << c.id << " " << c.typed;
        EXPECT_TRUE(FindControl(&dlg, UINT(c.id))->hasFocus()) << c.id << " " << c.typed;
    }
}

// Opens the options three times on one document: OK without edits, OK with edits, and Escape. Each
// step builds on the values the step before left in the host.
TEST_F(TrackOptionDialogsTest, OptionsHandTheSettingsToTheirOwners)
{
    // The dialog works in whole seconds: 8500 / 1000 is shown as 8, and OK writes back 8 * 1000 =
    // 8000.
    m_host.m_FolParams.FolParamRunTime = 8500;
    COrvanDoc doc;
    // Starts unchecked, so that the click on the check box in the second dialog turns it to 1.
    doc.m_nProtocol = 0;
    // Only OK: 8500 ms comes back as 8000 ms, which is a change.
    WithDialog(doc, COrvanDoc::ID_TRACK_OPTIONS, [](QWidget* dlg) {
        EXPECT_EQ(TextOf(dlg, CTrackOpt::IDC_RUNTIME), QStringLiteral("8"));
        EXPECT_EQ(TextOf(dlg, CTrackOpt::IDC_OBJECTS), QStringLiteral("100"));
        Shot(*dlg, "track_options.png");
        Click(dlg, IDOK);
    });
    EXPECT_TRUE(m_host.m_bSettingsChanged);
    EXPECT_EQ(m_host.m_FolParams.FolParamRunTime, 8000u);
    // The run time has two owners, the tracking parameters and the feature run, and OK must keep
    // them equal.
    EXPECT_EQ(m_host.m_dwFeatureRunTime, 8000u);

    // The flag is still set from the first OK; it is cleared so that the next check sees the
    // second dialog alone.
    m_host.m_bSettingsChanged = false;
    WithDialog(doc, COrvanDoc::ID_TRACK_OPTIONS, [](QWidget* dlg) {
        Type(dlg, CTrackOpt::IDC_OBJECTS, QStringLiteral("50"));
        Type(dlg, CTrackOpt::IDC_RUNTIME, QStringLiteral("12"));
        Check(dlg, CTrackOpt::IDC_PROTOCOL);
        Click(dlg, IDOK);
    });
    EXPECT_TRUE(m_host.m_bSettingsChanged);
    EXPECT_EQ(m_host.m_FolParams.FolParamAnzObjects, 50);
    EXPECT_EQ(m_host.m_FolParams.FolParamRunTime, 12000u);
    EXPECT_EQ(m_host.m_dwFeatureRunTime, 12000u);
    EXPECT_EQ(doc.m_nProtocol, 1);

    // Escape leaves everything as it was.
    m_host.m_bSettingsChanged = false;
    WithDialog(doc, COrvanDoc::ID_TRACK_OPTIONS, [](QWidget* dlg) {
        Type(dlg, CTrackOpt::IDC_OBJECTS, QStringLiteral("7"));
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    // The 50 is from the second dialog; the 7 typed before Escape was dropped.
    EXPECT_EQ(m_host.m_FolParams.FolParamAnzObjects, 50);
    EXPECT_FALSE(m_host.m_bSettingsChanged);
}

// Pressing OK is not a change in itself: the flag depends on whether the values differ. The
// feature run time is still handed over.
TEST_F(TrackOptionDialogsTest, OptionsLeftAsTheyWereRaiseNoChange)
{
    // 8000 ms comes back as 8000 ms: nothing changed.
    m_host.m_FolParams.FolParamRunTime = 8000;
    COrvanDoc doc;
    WithDialog(doc, COrvanDoc::ID_TRACK_OPTIONS, [](QWidget* dlg) { Click(dlg, IDOK); });
    EXPECT_FALSE(m_host.m_bSettingsChanged);
    EXPECT_EQ(m_host.m_dwFeatureRunTime, 8000u);
}

// Goes through the conditions for the preview one after another: no video, video with a drawing
// context, video without one.
TEST_F(TrackOptionDialogsTest, ShowDrawsTheNetOnlyWhileTheGrabberRuns)
{
    struct Call {
        unsigned radius, step;
        bool fieldMode;
        COLORREF colour;
        int dx, dy;
    };
    std::vector<Call> calls;
    // The callback records its arguments instead of drawing, so the test can count the calls and
    // compare what the dialog passed.
    SetSearchNetPreview([&calls](CDC&, unsigned radius, unsigned step, bool field, COLORREF colour, int dx, int dy) {
        calls.push_back({radius, step, field, colour, dx, dy});
    });
    // The image, its painter and the context built on it are declared in this order so that they
    // are destroyed in reverse; a QPainter must end before its image goes.
    QImage live(640, 480, QImage::Format_RGB32);
    QPainter painter(&live);
    CDC dc(&painter);
    m_host.dc = &dc;

    CTrackOpt dlg;
    dlg.show();
    // The context is already there, but the grabber is not initialised, and that alone must keep
    // the net from being drawn.
    Click(&dlg, CTrackOpt::IDC_SHOW);
    EXPECT_TRUE(calls.empty()) << "no video";

    m_host.init = true;
    Type(&dlg, CTrackOpt::IDC_RADIUS, QStringLiteral("30"));
    Type(&dlg, CTrackOpt::IDC_STEP, QStringLiteral("3"));
    Type(&dlg, CTrackOpt::IDC_INTERVAL, QStringLiteral("0")); // refused, drawn all the same
    MessageBoxRecorder::Instance().Clear();
    Click(&dlg, CTrackOpt::IDC_SHOW);
    // Show takes radius and step straight from the fields, before any OK, so the 30 and 3 just
    // typed arrive although the interval of 0 would be refused.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].radius, 30u);
    EXPECT_EQ(calls[0].step, 3u);
    EXPECT_TRUE(calls[0].fieldMode);
    EXPECT_EQ(calls[0].colour, RGB(255, 128, 50));
    EXPECT_EQ(calls[0].dx, 200);
    EXPECT_EQ(calls[0].dy, 200);
    // A context taken from the host has to be given back, and it must be the same one.
    EXPECT_EQ(m_host.releasedDC, &dc);
    EXPECT_TRUE(dlg.isVisible());

    // No drawing context: nothing drawn.
    m_host.dc = nullptr;
    Click(&dlg, CTrackOpt::IDC_SHOW);
    EXPECT_EQ(calls.size(), 1u);
}

// Covers three things: the radio buttons choose the position mode, values out of range are
// refused, and accepted feature values arrive in the host.
TEST_F(TrackOptionDialogsTest, ExtendedOptionsSetThePositionModeAndCheckTheFeatureValues)
{
    COrvanDoc doc;
    for (int mode = 0; mode < 4; ++mode) {
        WithDialog(doc, COrvanDoc::ID_TRACK_OPTIONS_EX, [mode](QWidget* dlg) {
            // The four radio buttons have consecutive ids from IDC_POSITION on, and the offset is
            // the mode: the third button gives 2. Renumbering the ids would break this.
            Check(dlg, CTrackOptEx::IDC_POSITION + mode);
            if (mode == 2)
                Shot(*dlg, "track_options_ex.png");
            Click(dlg, IDOK);
        });
        // The mode is kept in two places, in the host and in the tracking parameters, and both
        // must follow the choice.
        EXPECT_EQ(m_host.m_nPositionMode, mode);
        EXPECT_EQ(m_host.m_FolParams.FolParamPosCalc, mode);
    }

    const struct {
        int id;
        const char* typed;
    } refused[] = {
        {CTrackOptEx::IDC_QUALITY, "0"},    {CTrackOptEx::IDC_QUALITY, "1.5"}, {CTrackOptEx::IDC_DISTANCE, "-1"},
        {CTrackOptEx::IDC_YSHIFT, "11"},    {CTrackOptEx::IDC_ACCEL, "30.5"},
    };
    for (const auto& c : refused) {
        MessageBoxRecorder::Instance().Clear();
        CTrackOptEx dlg;
        // Quality and distance start with acceptable values, so only the field typed below can be
        // refused.
        dlg.m_dQuality = 0.04;
        dlg.m_dDistance = 3.0;
        dlg.show();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        Type(&dlg, c.id, QString::fromLatin1(c.typed));
        Click(&dlg, IDOK);
        EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1) << c.typed;
        EXPECT_TRUE(dlg.isVisible()) << c.typed;
        EXPECT_TRUE(FindControl(&dlg, UINT(c.id))->hasFocus()) << c.typed;
    }

    // The feature values reach the host.
    WithDialog(doc, COrvanDoc::ID_TRACK_OPTIONS_EX, [](QWidget* dlg) {
        // These are limits that pass: a quality of 1 is accepted while 0 and 1.5 are refused
        // above, and a distance of 0 is accepted while -1 is refused.
        Type(dlg, CTrackOptEx::IDC_QUALITY, QStringLiteral("1"));
        Type(dlg, CTrackOptEx::IDC_DISTANCE, QStringLiteral("0"));
        Type(dlg, CTrackOptEx::IDC_YSHIFT, QStringLiteral("7"));
        Click(dlg, IDOK);
    });
    EXPECT_DOUBLE_EQ(m_host.m_LkPyr.dQuality, 1.0);
    EXPECT_DOUBLE_EQ(m_host.m_LkPyr.dMinDistance, 0.0);
    EXPECT_EQ(m_host.m_FolParams.FolParamMaxYShift, 7);
}

// The comment in the dialog is the document's title. The test edits it, tries the length limit of
// 30 from both sides and checks that a run blocks the command.
TEST_F(TrackOptionDialogsTest, FileInformationEditsTheCommentWithinThirtyCharacters)
{
    COrvanDoc doc;
    doc.m_strTitle = QStringLiteral("Sample 4");
    doc.m_wTrackCount = 12;
    doc.m_strDate = QStringLiteral("17.12.2026");
    doc.m_strTime = QStringLiteral("09:30");
    WithDialog(doc, COrvanDoc::ID_TRACK_INFO, [](QWidget* dlg) {
        EXPECT_EQ(TextOf(dlg, CFileInfo::IDC_COMMENT), QStringLiteral("Sample 4"));
        EXPECT_EQ(TextOf(dlg, CFileInfo::IDC_TRACKS), QStringLiteral("12"));
        EXPECT_EQ(TextOf(dlg, CFileInfo::IDC_DATE), QStringLiteral("17.12.2026"));
        EXPECT_TRUE(FindControlAs<QLineEdit>(dlg, CFileInfo::IDC_TIME)->isReadOnly());
        Shot(*dlg, "track_file_info.png");
        auto* comment = FindControlAs<QPlainTextEdit>(dlg, CFileInfo::IDC_COMMENT);
        comment->selectAll();
        QTest::keyClicks(comment, QStringLiteral("Donor 7, second run"));
        Click(dlg, IDOK);
    });
    EXPECT_EQ(doc.m_strTitle, QStringLiteral("Donor 7, second run"));

    // A longer comment handed in is refused at OK.
    CFileInfo dlg;
    // The text is set from code, past whatever the edit field does while typing, so the length
    // check at OK is what has to catch it.
    dlg.m_strComment = QString(31, QLatin1Char('x'));
    dlg.show();
    Click(&dlg, IDOK);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_TRUE(dlg.isVisible());
    auto* comment = FindControlAs<QPlainTextEdit>(&dlg, CFileInfo::IDC_COMMENT);
    comment->selectAll();
    // Thirty characters are the longest comment that passes, so this OK closes the dialog.
    QTest::keyClicks(comment, QString(30, QLatin1Char('y')));
    Click(&dlg, IDOK);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.m_strComment, QString(30, QLatin1Char('y')));

    // No comment edits while a run writes the file.
    doc.m_bRun = TRUE;
    // Called without WithDialog: the command must return without opening anything, since no
    // callback is waiting to close a dialog.
    doc.ExecuteCommand(COrvanDoc::ID_TRACK_INFO);
    EXPECT_EQ(doc.m_strTitle, QStringLiteral("Donor 7, second run"));
}

// Follows one dialog from its start values through the unit labels and the Default button to the
// limit of the radius.
TEST_F(TrackOptionDialogsTest, SchemeOneThresholdsDefaultsUnitsAndRadiusRange)
{
    CTrackThresholds1 dlg;
    EXPECT_EQ(dlg.m_fMotile, 1.0f);
    EXPECT_EQ(dlg.m_fFast, 25.0f);
    EXPECT_EQ(dlg.m_fProgressive, 5.0f);
    dlg.m_strUnit = QStringLiteral("um");
    dlg.show();
    // Labels 2151 and 2153 belong to speeds and get "/s" after the unit; 2154 and 2155 belong to
    // lengths and show the unit alone.
    EXPECT_EQ(TextOf(&dlg, 2151), QStringLiteral("um/s"));
    EXPECT_EQ(TextOf(&dlg, 2153), QStringLiteral("um/s"));
    EXPECT_EQ(TextOf(&dlg, 2154), QStringLiteral("um"));
    EXPECT_EQ(TextOf(&dlg, 2155), QStringLiteral("um"));
    Click(&dlg, CTrackThresholds1::IDC_DEFAULT);
    const struct {
        int id;
        const char* shown;
    } defaults[] = {
        {CTrackThresholds1::IDC_MOTILE, "1"},      {CTrackThresholds1::IDC_PROGRESSIVE, "5"},
        {CTrackThresholds1::IDC_FAST, "25"},       {CTrackThresholds1::IDC_LINEARITY, "50"},
        {CTrackThresholds1::IDC_RADIUS_MIN, "10"}, {CTrackThresholds1::IDC_RADIUS_MAX, "50"},
    };
    for (const auto& d : defaults)
        EXPECT_EQ(TextOf(&dlg, d.id), QString::fromLatin1(d.shown)) << d.id;
    Shot(dlg, "track_thresholds1.png");
    // The upper limit lies at 1000 and counts as inside: 1000.5 keeps the dialog open, 1000 lets
    // it close.
    Type(&dlg, CTrackThresholds1::IDC_RADIUS_MAX, QStringLiteral("1000.5"));
    Click(&dlg, IDOK);
    EXPECT_TRUE(dlg.isVisible());
    Type(&dlg, CTrackThresholds1::IDC_RADIUS_MAX, QStringLiteral("1000"));
    Type(&dlg, CTrackThresholds1::IDC_LINEARITY, QStringLiteral("2000")); // no range
    Click(&dlg, IDOK);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.m_fLinearity, 2000.0f);
    EXPECT_EQ(dlg.m_fRadiusMax, 1000.0f);
}

// Reads the rules from a file written here, then checks the labels, the Default button and what
// happens when the file does not exist.
TEST_F(TrackOptionDialogsTest, SchemeTwoThresholdsShowTheRulesUpToTheFirstZeroByte)
{
    QTemporaryDir dir;
    const QString rules = dir.filePath(QStringLiteral("Rules.txt"));
    QFile file(rules);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length has to be given: without it QByteArray would stop at the zero byte and write 3
    // bytes instead of 7, and there would be nothing behind the zero to hide.
    file.write(QByteArray("abc\0def", 7));
    file.close();

    CTrackThresholds3 dlg;
    dlg.m_strRulesPath = rules;
    dlg.m_strUnit = QStringLiteral("mm");
    dlg.show();
    EXPECT_EQ(TextOf(&dlg, CTrackThresholds3::IDC_RULES), QStringLiteral("abc"));
    EXPECT_TRUE(FindControlAs<QPlainTextEdit>(&dlg, CTrackThresholds3::IDC_RULES)->isReadOnly());
    EXPECT_EQ(TextOf(&dlg, 2151), QStringLiteral("mm/s"));
    EXPECT_EQ(TextOf(&dlg, 2154), QStringLiteral("mm"));
    Click(&dlg, CTrackThresholds3::IDC_DEFAULT);
    EXPECT_EQ(TextOf(&dlg, CTrackThresholds3::IDC_X), QStringLiteral("5"));
    EXPECT_EQ(TextOf(&dlg, CTrackThresholds3::IDC_Y), QStringLiteral("5"));
    EXPECT_EQ(TextOf(&dlg, CTrackThresholds3::IDC_Z), QStringLiteral("20"));
    EXPECT_EQ(TextOf(&dlg, CTrackThresholds3::IDC_RADIUS_MIN), QStringLiteral("10"));
    EXPECT_EQ(TextOf(&dlg, CTrackThresholds3::IDC_RADIUS_MAX), QStringLiteral("50"));
    Shot(dlg, "track_thresholds3.png");
    Click(&dlg, IDOK);
    // The defaults were only put into the fields; OK is what brings the 20 into the member.
    EXPECT_EQ(dlg.m_fZ, 20.0f);

    CTrackThresholds3 missing;
    missing.m_strRulesPath = dir.filePath(QStringLiteral("none.txt"));
    missing.show();
    EXPECT_EQ(TextOf(&missing, CTrackThresholds3::IDC_RULES), QString());
}

// The first dialog shows that Default replaces the caller's value and that OK takes large numbers;
// the second shows that Cancel discards the typing.
TEST_F(TrackOptionDialogsTest, SchemeZeroThresholdsDefaultsAndCancel)
{
    CTrackThresholds4 dlg;
    dlg.m_strUnit = QStringLiteral("um");
    // Differs from the default of 20, so the change made by the Default button can be seen.
    dlg.m_fVslA = 33.0f;
    dlg.show();
    EXPECT_EQ(TextOf(&dlg, 2152), QStringLiteral("um/s"));
    EXPECT_EQ(TextOf(&dlg, 2155), QStringLiteral("um"));
    EXPECT_EQ(TextOf(&dlg, CTrackThresholds4::IDC_VSL_A), QStringLiteral("33"));
    Click(&dlg, CTrackThresholds4::IDC_DEFAULT);
    const struct {
        int id;
        const char* shown;
    } defaults[] = {
        {CTrackThresholds4::IDC_VSL_A, "20"},      {CTrackThresholds4::IDC_VSL_C, "5"},
        {CTrackThresholds4::IDC_MOTILE, "1"},      {CTrackThresholds4::IDC_RADIUS_MIN, "10"},
        {CTrackThresholds4::IDC_RADIUS_MAX, "50"},
    };
    for (const auto& d : defaults)
        EXPECT_EQ(TextOf(&dlg, d.id), QString::fromLatin1(d.shown)) << d.id;
    Shot(dlg, "track_thresholds4.png");
    Type(&dlg, CTrackThresholds4::IDC_VSL_A, QStringLiteral("5000")); // no range
    Click(&dlg, IDOK);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.m_fVslA, 5000.0f);

    CTrackThresholds4 cancelled;
    cancelled.m_fVslC = 4.0f;
    cancelled.show();
    Type(&cancelled, CTrackThresholds4::IDC_VSL_C, QStringLiteral("9"));
    Click(&cancelled, IDCANCEL);
    EXPECT_FALSE(cancelled.isVisible());
    EXPECT_EQ(cancelled.m_fVslC, 4.0f) << "Cancel takes nothing";
}
