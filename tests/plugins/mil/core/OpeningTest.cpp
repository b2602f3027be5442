/*
 * Tests the opening of the board, both when it works and when a step of it fails. A table compares
 * buffers, hooks and controls for several board types. The other tests make the simulator refuse
 * one thing, then check the message shown and that Init leaves no library object alive. Where a
 * refused format brings up the camera file dialog, its answer is arranged before Init is called,
 * because Init does not return while the dialog is open.
 */
#include "tests/plugins/mil/core/MilFixture.h"

#include "plugins/mil/core/DCFDlg.h"
#include "platform/dialogs/CommonDialogRecorder.h"

#include "platform/framework/ControlId.h"
#include "tests/common/TestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>


using namespace miltest;
using mil::CMilSimulator;

namespace {

// One row is a board setup, the first five fields, and what its opening must lead to, the last
// three.
struct OpeningCase {
    int boardType;
    long family;
    int digitizers;
    int bands;
    long grabEndMode;
    long grabAttributes;
    int grabBuffers;      // 2 with double buffering
    bool grabEndHook;
};

class OpeningTable : public MilTest, public testing::WithParamInterface<OpeningCase> {};

TEST_P(OpeningTable, OpensTheBoardWithItsBuffersHooksAndControls)
{
    const OpeningCase c = GetParam();
    // The extra bits must be dropped again: 27 | 0x300 is 795, and its low byte is 27.
    mil::MilConfig config = SmallBoard(c.boardType, c.family | 0x300); // the family keeps its low byte
    config.digitizers = c.digitizers;
    config.grabEndMode = c.grabEndMode;
    for (auto& [name, format] : config.formats)
        format.bands = c.bands;
    Start(config);

    ASSERT_TRUE(board->Init(window.get()));
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
    EXPECT_EQ(board->GetFamily(), int(c.family));
    EXPECT_EQ(board->GetGrabAttributes(), c.grabAttributes);
    int grabBuffers = 0;
    // Grab buffers are told from other buffers by their exact attributes, so allocations made for
    // other purposes are not counted.
    for (const auto& call : Calls("buf", "alloc"))
        grabBuffers += call.code == c.grabAttributes;
    EXPECT_EQ(grabBuffers, c.grabBuffers);
    EXPECT_TRUE(HasCall("dig", "control", mil::DigScale, 1.0));
    // Comparing the two truth values checks both directions: the control is set for this family
    // and is not set for the others.
    EXPECT_EQ(HasCall("dig", "control", mil::DigControl4127, 2000), c.family == mil::FamilyHelios);
    EXPECT_EQ(HasCall("dig", "control", mil::DigControl4074, mil::Default),
              c.boardType == mil::BoardMeteorII && c.family != mil::Family24);
    std::vector<long> hooks;
    for (const auto& call : Calls("dig", "hook"))
        hooks.push_back(call.code);
    std::vector<long> expected{mil::HookGrabStart, mil::HookField};
    if (c.grabEndHook)
        expected.push_back(mil::HookGrabEnd);
    // The whole list is compared, so the order of the hooks counts too, and an extra or repeated
    // hook fails the test.
    EXPECT_EQ(hooks, expected);
    EXPECT_EQ(board->GetParameter(4352), c.boardType == mil::BoardHelios ? 1000 : 2); // "M_DEFAULT"
    EXPECT_EQ(board->Profiles().CameraID, 2);
    EXPECT_EQ(board->GetParameter(117), c.grabEndMode == mil::Enable ? 1 : 0);
    EXPECT_EQ(board->GetWidth(), 64);
    EXPECT_EQ(board->GetBands(), c.bands);
}

// The second row differs from the first only in its two digitizers and gets a single grab buffer.
// Types 36 and 38 have the grab end hook even with the mode disabled; type 22 has it with the mode
// enabled. Type 38 changes its grab attributes between three bands and one.
INSTANTIATE_TEST_SUITE_P(
    BoardTypes, OpeningTable,
    testing::Values(OpeningCase{20, 27, 1, 1, mil::Disable, mil::AttrGrab, 2, false},
                    OpeningCase{20, 27, 2, 1, mil::Disable, mil::AttrGrab, 1, false},
                    OpeningCase{22, 24, 1, 1, mil::Enable, mil::AttrGrab, 2, true},
                    OpeningCase{36, 80, 1, 1, mil::Disable, mil::AttrImageProc, 2, true},
                    OpeningCase{38, 70, 1, 3, mil::Disable, mil::AttrCronos, 2, true},
                    OpeningCase{38, 70, 1, 1, mil::Disable, mil::AttrImageProc, 2, true}));

TEST_F(MilTest, WithoutDigitizerOldLibrariesRunTheDemoAndNewOnesFail)
{
    // The message appears for both versions. Version 8 still opens and delivers a demo picture,
    // while version 9 fails and must have freed everything.
    for (long version : {8L, 9L}) {
        SCOPED_TRACE(version);
        mil::MilConfig config = SmallBoard();
        config.digitizers = 0;
        config.version = version;
        Start(config);
        const BOOL opened = board->Init(window.get());
        EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), "No grabber found!");
        if (version == 9) {
            EXPECT_FALSE(opened);
            EXPECT_EQ(CMilSimulator::Instance().LiveObjects(), 0);
            continue;
        }
        ASSERT_TRUE(opened);
        CDIB image;
        ASSERT_EQ(board->Snapshot(&image), 1);
        // The demo picture has its own size and depth, whatever the configured 64 x 48 at 8 bits.
        ASSERT_EQ(image.GetWidth(), 640u);
        ASSERT_EQ(image.GetHeight(), 480u);
        EXPECT_EQ(image.GetBitCount(), 24u);
        // Sky at the top, grass at the bottom.
        const DWORD sky = image.GetPixel(10, 5);
        const DWORD grass = image.GetPixel(10, 470);
        // The pixel value holds red in its low byte, green above it and blue in bits 16 to 23.
        EXPECT_GT(sky >> 16 & 0xFF, sky & 0xFF); // more blue than red
        EXPECT_GT(grass >> 8 & 0xFF, grass >> 16 & 0xFF);
        SaveScreenshot(image.CopyHDIB(), "mil-demo.png");
    }
}

TEST_F(MilTest, WithoutAnySystemTheLibraryIsRefused)
{
    CMilSimulator::Instance().FailAllocation(mil::Role::Application);
    EXPECT_FALSE(board->Init(window.get()));
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), "Mil Application not created");

    mil::MilConfig config = SmallBoard();
    config.defaultSystemAllocates = false; // only the host system
    // Start resets the simulator, so the refused application above no longer counts and this part
    // meets only the missing board system.
    Start(config);
    EXPECT_FALSE(board->Init(window.get()));
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), "No grabber found!");
    EXPECT_EQ(Calls("sys", "alloc").back().text, "M_SYSTEM_HOST");
}

TEST_F(MilTest, RefusedFormatAsksForACameraFile)
{
    mil::MilConfig config = SmallBoard();
    config.formats.erase("M_PAL");
    Start(config);
    // Set before Init, the format is only tried when the board opens, and is then refused because
    // it was removed from the list.
    board->SetCameraFormat("M_PAL");

    QString shown;
    WhenModal<CDCFDlg>([&](CDCFDlg* dialog) {
        shown = FindControlAs<QLineEdit>(dialog, CDCFDlg::IDC_PATH)->text();
        dialog->reject();
    });
    EXPECT_FALSE(board->Init(window.get()));
    EXPECT_EQ(shown, "M_PAL");
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), "Grabber initialisation failed!");
    EXPECT_EQ(CMilSimulator::Instance().LiveObjects(), 0);

    QTemporaryDir dir;
    const QString cameraFile = dir.path() + "/camera.dcf";
    QFile file(cameraFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The same board object is opened again after the failure. Browse takes the queued path into
    // the dialog, and accepting it lets Init go on with that file.
    CommonDialogRecorder::Instance().QueueFile(cameraFile);
    WhenModal<CDCFDlg>([](CDCFDlg* dialog) {
        FindControlAs<QPushButton>(dialog, CDCFDlg::IDC_BROWSE)->click();
        dialog->accept();
    });
    ASSERT_TRUE(board->Init(window.get()));
    EXPECT_EQ(board->GetCameraFormat(), cameraFile);
    EXPECT_EQ(board->GetParameter(4352), 1000); // a camera file is not in the list
    ASSERT_FALSE(CommonDialogRecorder::Instance().FileRequests().empty());
    EXPECT_EQ(CommonDialogRecorder::Instance().FileRequests().back().defaultExt, "dcf");
}

TEST_F(MilTest, GrabBufferWithoutHostAddressFailsTheOpening)
{
    const std::pair<int, QString> cases[] = {
        {1, "1. Image Buffer not available"},
        {2, "2. Image Buffer not available; Disable double buffering!"}};
    for (const auto& [nth, text] : cases) {
        SCOPED_TRACE(nth);
        Start(SmallBoard());
        CMilSimulator::Instance().FailHostAddress(nth);
        EXPECT_FALSE(board->Init(window.get()));
        const auto& requests = MessageBoxRecorder::Instance().Requests();
        // Two boxes are expected in this order: first the one naming the buffer, then the general
        // one for the failed opening.
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].text, text);
        EXPECT_EQ(requests[1].text, "Grabber initialisation failed!");
        EXPECT_EQ(CMilSimulator::Instance().LiveObjects(), 0);
    }
}

TEST_F(MilTest, AnyFailedAllocationLeavesNoLiveObject)
{
    for (mil::Role role : {mil::Role::System, mil::Role::Digitizer, mil::Role::Display, mil::Role::Buffer}) {
        // Each round starts afresh, so that a failure set for one role does not carry over to the
        // next.
        Start(SmallBoard());
        CMilSimulator::Instance().FailAllocation(role, role == mil::Role::Buffer ? 1 : 0);
        // A refused digitizer brings up the camera file dialog, which has to be rejected or Init
        // would wait for an answer. The other roles fail without it.
        if (role == mil::Role::Digitizer)
            WhenModal<CDCFDlg>([](CDCFDlg* dialog) { dialog->reject(); });
        EXPECT_FALSE(board->Init(window.get()));
        EXPECT_EQ(CMilSimulator::Instance().LiveObjects(), 0);
    }
}

} // namespace
