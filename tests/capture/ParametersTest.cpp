// Parameters the grabber answers itself.
#include "tests/capture/GrabberFixture.h"

#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/msgbox/MessageBox.h"

using Parameters = GrabberFixture;

TEST_F(Parameters, GrabSizeWithoutPlugInIsTheImageSize)
{
    UseSource({48, 36, 24, 15.0});
    ASSERT_TRUE(Init());
    // With no plug-in to ask, the grab size is read from the image that Init made in the source's
    // format.
    EXPECT_EQ(m_grabber->GetParameter(FGPARAM_GRAB_WIDTH), long(m_grabber->GetWidth()));
    EXPECT_EQ(m_grabber->GetParameter(FGPARAM_GRAB_HEIGHT), 36);
    EXPECT_EQ(m_grabber->GetParameter(FGPARAM_NOTIFY_FRAMES), 0);
}

TEST_F(Parameters, StoredValuesAndTextsRoundTrip)
{
    const struct {
        long id;
        long value;
    } stored[] = {{FGPARAM_CAPTURE_TIME, 2500}, {FGPARAM_CAPTURE_OVERWRITE, 1}, {FGPARAM_CAPTURE_PLAYBACK, 1},
                  {FGPARAM_CAPTURE_INDEX, 12},  {FGPARAM_CAPTURE_INTERVAL, 40}};
    for (const auto& s : stored) {
        // Each value differs from 0, the answer for an id that is not stored, so a lost value
        // would show.
        m_grabber->SetParameter(s.id, s.value);
        EXPECT_EQ(m_grabber->GetParameter(s.id), s.value) << s.id;
    }
    // The ü checks that a path outside ASCII comes back unchanged.
    m_grabber->SetParameterString(FGPARAM_OUTPUT_VIDEO_FILE, QStringLiteral("/tmp/ünter/run.avi"));
    m_grabber->SetParameterString(FGPARAM_INPUT_VIDEO_FILE, QStringLiteral("/tmp/in.avi"));
    EXPECT_EQ(m_grabber->GetParameterString(FGPARAM_OUTPUT_VIDEO_FILE), QStringLiteral("/tmp/ünter/run.avi"));
    EXPECT_EQ(m_grabber->GetParameterString(FGPARAM_INPUT_VIDEO_FILE), QStringLiteral("/tmp/in.avi"));
    EXPECT_EQ(m_grabber->GetParameterString(FGPARAM_GAIN), QString()); // not a text id
    // Ids of a plug-in do nothing without one, initialised or not.
    m_grabber->SetParameter(FGPARAM_GAIN, 40);
    EXPECT_EQ(m_grabber->GetParameter(FGPARAM_GAIN), 0);
}

TEST_F(Parameters, ProfileNameTextStaysValidUntilTheNextProfileChange)
{
    // Set before the profile is stored, so that its file goes to the test's own folder.
    m_grabber->SetParameterString(FGPARAM_PROFILE_FOLDER, testsupport::HomeFolder() + QStringLiteral("/"));
    m_grabber->SetParameterString(FGPARAM_STORE_PROFILE, QStringLiteral("First"));
    // The number returned is really the address of a text that the grabber owns. The caller must
    // not free it, and must copy it if it is needed after the profile changes.
    const auto* name = reinterpret_cast<const char*>(m_grabber->GetParameter(FGPARAM_PROFILE_NAME));
    // Another parameter is read in between: it must not move or overwrite the name, so the same
    // address and the text "First" are expected below.
    m_grabber->GetParameter(FGPARAM_OUTPUT_VIDEO_FILE);
    EXPECT_EQ(reinterpret_cast<const char*>(m_grabber->GetParameter(FGPARAM_PROFILE_NAME)), name);
    EXPECT_STREQ(name, "First");
    m_grabber->SetParameterString(FGPARAM_STORE_PROFILE, QStringLiteral("Second"));
    // Read afresh as a string, because the old pointer is no longer valid after the change to
    // "Second".
    EXPECT_EQ(m_grabber->GetParameterString(FGPARAM_PROFILE_NAME), QStringLiteral("Second"));
}

TEST_F(Parameters, LoadingAVideoFileThatIsCancelledChangesNothing)
{
    UseSource({16, 16, 24, 15.0});
    ASSERT_TRUE(Init());
    CommonDialogRecorder& dialogs = CommonDialogRecorder::Instance();
    const QString before = m_grabber->GetParameterString(FGPARAM_INPUT_VIDEO_FILE);
    m_grabber->SetParameter(FGPARAM_LOAD_VIDEO_FILE, 0); // nothing queued: Cancel
    // The request is recorded even though it was cancelled, so its settings can be checked.
    ASSERT_EQ(dialogs.FileRequests().size(), 1u);
    const FileDialogRequest& asked = dialogs.FileRequests().front();
    EXPECT_TRUE(asked.open);
    EXPECT_EQ(asked.defaultExt, QStringLiteral("avi"));
    EXPECT_EQ(asked.filter, QStringLiteral("Video Stream File (*.avi)|*.avi|"));
    // After a cancel the camera is still the source, the stored path is the old one and no box has
    // appeared.
    EXPECT_EQ(m_grabber->GetVideoSource(), 1);
    EXPECT_EQ(m_grabber->GetParameterString(FGPARAM_INPUT_VIDEO_FILE), before);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);

    // The path the user chose is the one loaded.
    dialogs.QueueFile(testsupport::HomeFolder() + QStringLiteral("/missing.avi"));
    m_grabber->SetParameter(FGPARAM_LOAD_VIDEO_FILE, 0);
    // The recorder keeps the earlier request, so the second dialog brings the count to 2.
    EXPECT_EQ(dialogs.FileRequests().size(), 2u);
    // No file exists at the queued path, so this box shows that the load went on past the dialog.
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Error - Video File does not exists!"));
}

TEST(ParametersPercent, PositionInPercentOfTheFile)
{
    // The position is measured against the last index, not the count: 5 of 11 gives 5 * 100 / 10 =
    // 50, and 1 of 2 already gives 100. A count of 1 would mean dividing by 0, so it has to answer
    // 0, as does an empty file.
    const struct {
        long index, count, percent;
    } cases[] = {{5, 11, 50}, {10, 11, 100}, {0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 2, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(CFGDShow::PercentPosition(c.index, c.count), c.percent) << c.index << "/" << c.count;
}
