/*
 * Checks which library calls a channel change and a brightness or contrast change lead to for each
 * board family. Both tables work alike: open a board of the family, clear the simulator's log,
 * make one change, then compare the recorded calls. Clearing comes after the opening, so calls
 * made by Init are not counted. The value kept by the board is checked as well, even where no
 * library call is expected.
 */
#include "tests/plugins/mil/core/MilFixture.h"

using namespace miltest;
using mil::CMilSimulator;

namespace {

struct ChannelCase {
    long family;
    const char* format;
    int channel;
    long selected; // -1: nothing switched
    bool waits;
};

class ChannelTable : public MilTest, public testing::WithParamInterface<ChannelCase> {};

TEST_P(ChannelTable, SwitchesByFamilyFormatAndChannelAndWaits)
{
    const ChannelCase c = GetParam();
    Start(SmallBoard(mil::BoardMeteorII, c.family));
    ASSERT_TRUE(board->Init(window.get()));
    board->SetCameraFormat(c.format);
    CMilSimulator::Instance().ClearCalls();
    board->SetInpChannel(BYTE(c.channel));
    const auto switched = Calls("dig", "channel");
    if (c.selected < 0) {
        EXPECT_TRUE(switched.empty());
    } else {
        ASSERT_EQ(switched.size(), 1u);
        EXPECT_EQ(switched[0].code, c.selected);
    }
    // The wait does not depend on a switch: channel 5 of family 27 switches nothing but still
    // waits, while family 80 does neither.
    EXPECT_EQ(CMilSimulator::Instance().Delays(), c.waits ? std::vector<int>{500} : std::vector<int>{});
    // The board reports the requested channel even if nothing was switched.
    EXPECT_EQ(board->GetParameter(207), c.channel);
}

INSTANTIATE_TEST_SUITE_P(
    Families, ChannelTable,
    testing::Values(ChannelCase{24, "M_RS170_VIA_RGB", 3, 0x01002000, true},
                    ChannelCase{24, "M_CCIR_VIA_RGB", 0, 0x40000000, true},
                    ChannelCase{24, "M_PAL", 3, 0x8, true},
                    ChannelCase{24, "M_PAL", 1, 0x20002000, true},
                    ChannelCase{27, "M_DEFAULT", 1, 0x20000000, true},
                    ChannelCase{70, "M_DEFAULT", 3, 0x01000000, true},
                    ChannelCase{27, "M_DEFAULT", 5, -1, true},
                    ChannelCase{80, "M_DEFAULT", 1, -1, false}));

struct LevelCase {
    long family;
    int channel;
    long id;
    long reference; // 0: nothing set
    double value;
};

class LevelTable : public MilTest, public testing::WithParamInterface<LevelCase> {};

TEST_P(LevelTable, OffsetAndGainAreSetByFamily)
{
    const LevelCase c = GetParam();
    Start(SmallBoard(mil::BoardMeteorII, c.family));
    ASSERT_TRUE(board->Init(window.get()));
    // The channel comes first because family 24 has a separate reference code for each input.
    board->SetInpChannel(BYTE(c.channel));
    CMilSimulator::Instance().ClearCalls();
    board->SetParameter(c.id, 300);
    // Only the low byte is kept: 300 - 256 = 44.
    EXPECT_EQ(board->GetParameter(c.id), 44);
    const auto set = Calls("dig", "reference");
    if (c.reference == 0) {
        EXPECT_TRUE(set.empty());
        return;
    }
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].code, c.reference);
    EXPECT_EQ(set[0].value, c.value);
}

// Family 24 gets the inverted level, 255 - 44 = 211, while families 27 and 70 get 44 itself.
// Channel 4 of family 24 and family 80 set no reference.
INSTANTIATE_TEST_SUITE_P(
    Families, LevelTable,
    testing::Values(LevelCase{24, 0, 100, 0x40000FA3, 211}, LevelCase{24, 3, 100, 0x6FC00FA3, 211},
                    LevelCase{24, 1, 101, 0x20000FA5, 211}, LevelCase{24, 4, 100, 0, 0},
                    LevelCase{27, 0, 100, mil::RefBrightness, 44}, LevelCase{70, 2, 101, mil::RefContrast, 44},
                    LevelCase{80, 0, 100, 0, 0}));

} // namespace
