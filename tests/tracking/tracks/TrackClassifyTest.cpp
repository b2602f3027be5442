// WHO classes by the three schemes, their letters and colours, and the
// hyperactivation mark.
#include "tracking/tracks/WhoThresholds.h"
#include "tests/tracking/TrackFixture.h"
#include "tracking/tracks/HyperLimits.h"

// Tracks with hand-set speed measures go through three classification schemes, and the resulting
// class numbers are compared with tables that sit on and beside the limits. The fixture builds a
// real track first and then overwrites its measures, so the results depend on the table values and
// not on the path. Class numbers are then turned into letters and colours, where unclassified and
// out-of-range numbers have their own results. The hyperactivation mark is tested apart from
// tracks, as a function of plain numbers and a set of limits.
class TrackClassify : public TrackTest {
protected:
    // A track with the given measures; its points make no circle.
    std::unique_ptr<CTrack> Measured(double vcl, double vsl, double vap, double radius = 0.0)
    {
        auto track = MakeTrack(Path(6, [](int i) { return 10 * i; }, [](int) { return 0; }));
        track->m_dVCL = vcl;
        track->m_dVSL = vsl;
        track->m_dVAP = vap;
        track->m_dRadius = radius;
        return track;
    }
    // The tests pass this record on unchanged, so the expected classes hold for its default
    // limits.
    sWhoThresholds m_t;
};

TEST_F(TrackClassify, Scheme0)
{
    struct Case {
        double vcl, vsl, vap;
        int expected;
    };
    const Case cases[] = {
        {30, 25, 30, 5}, {30, 20, 30, 5}, // VSL at or above 20
        {30, 10, 30, 4}, {30, 5, 30, 2},  // VSL at 5 and below: motile, not progressive
        {30, 10, 1.9, 1}, {0, 0, 1, 1},   // VAP below 2 overrides
    };
    for (const Case& c : cases) {
        auto track = Measured(c.vcl, c.vsl, c.vap);
        track->ClassifyScheme0(m_t);
        EXPECT_EQ(track->m_nWhoClass, c.expected) << c.vcl << " " << c.vsl << " " << c.vap;
    }
}

TEST_F(TrackClassify, Scheme1)
{
    struct Case {
        double vcl, vsl, vap;
        int expected;
    };
    // The last two rows each miss one condition of class 5: 24 / 50 = 0.48 is under the linearity
    // limit, and 40 / 50 = 0.8 is enough but VAP 24 is under 25.
    const Case cases[] = {
        {30, 10, 1.9, 1}, {30, 10, 4.9, 2}, {50, 25, 25, 5}, // VAP 25 and linearity exactly 0.5
        {50, 24, 25, 4},  {50, 40, 24, 4},
    };
    for (const Case& c : cases) {
        auto track = Measured(c.vcl, c.vsl, c.vap);
        track->ClassifyScheme1(m_t);
        EXPECT_EQ(track->m_nWhoClass, c.expected) << c.vcl << " " << c.vsl << " " << c.vap;
    }
}

TEST_F(TrackClassify, Scheme2)
{
    struct Case {
        double vcl, vsl, vap;
        int expected;
    };
    // The q in the remarks agrees with VSL * VSL / VCL: 20 * 20 / 40 = 10 and 10 * 10 / 40 = 2.5.
    // A VCL of 0 has to count as q = 0.
    const Case cases[] = {
        {40, 20, 21, 5}, {40, 20, 20, 4}, {40, 20, 5, 4}, // q = 10 above 5
        {40, 20, 4, 0},                                   // q above 5, VAP below 5: stays unclassified
        {40, 10, 5, 1},  {40, 10, 6, 2},  {0, 0, 5, 1},   // q = 2.5 or 0
    };
    for (const Case& c : cases) {
        auto track = Measured(c.vcl, c.vsl, c.vap);
        track->ClassifyScheme2(m_t);
        EXPECT_EQ(track->m_nWhoClass, c.expected) << c.vcl << " " << c.vsl << " " << c.vap;
    }
    auto unclassified = Measured(40, 20, 4);
    unclassified->ClassifyScheme2(m_t);
    // Class 0 shares the letter d with class 1, so only the colour tells them apart: red here,
    // black there.
    EXPECT_EQ(unclassified->GetClassLetter(), QStringLiteral("d"));
    EXPECT_EQ(unclassified->GetClassColor(), RGB(255, 0, 0));
}

TEST_F(TrackClassify, SettingNamesTheScheme)
{
    // VSL 5, VAP 4: scheme 0 gives 2, scheme 1 gives 2, scheme 2 gives 1.
    const int expected[] = {2, 2, 1, 0, 0};
    // The values 3 and -1 name no scheme and have to leave the class at 0.
    const int schemes[] = {0, 1, 2, 3, -1};
    for (int i = 0; i < 5; ++i) {
        auto track = Measured(40, 5, 4);
        track->Classify(schemes[i], m_t);
        EXPECT_EQ(track->m_nWhoClass, expected[i]) << schemes[i];
    }
}

TEST_F(TrackClassify, TrackWithoutPointBufferIsLeftAlone)
{
    // Without SetSize the track has no points, so even a VSL of 100, far above the limit of 20,
    // must not give it a class.
    CTrack track;
    track.m_dVSL = 100;
    track.ClassifyScheme0(m_t);
    EXPECT_EQ(track.m_nWhoClass, 0);
}

TEST_F(TrackClassify, LettersAndColours)
{
    struct Case {
        int whoClass;
        const char* letter;
        COLORREF colour;
    };
    // Class 6 lies past the last class and falls back to the letter and colour of class 1.
    const Case cases[] = {{0, "d", RGB(255, 0, 0)},   {1, "d", RGB(0, 0, 0)},     {2, "c", RGB(255, 0, 0)},
                          {3, "c", RGB(0, 0, 255)},   {4, "b", RGB(255, 200, 0)}, {5, "a", RGB(0, 255, 0)},
                          {6, "d", RGB(0, 0, 0)}};
    for (const Case& c : cases) {
        CTrack track;
        track.m_nWhoClass = c.whoClass;
        EXPECT_EQ(track.GetClassLetter(), QString::fromLatin1(c.letter)) << c.whoClass;
        EXPECT_EQ(GetWhoClassColor(c.whoClass), c.colour) << c.whoClass;
    }
}

TEST_F(TrackClassify, HyperactivationMark)
{
    const sHyperLimits defaults;
    EXPECT_EQ(HyperactivationMark(120, 30, 0.25, defaults), 2); // meets both sets
    EXPECT_EQ(HyperactivationMark(100, 30, 0.25, defaults), 0); // limits are strict
    EXPECT_EQ(HyperactivationMark(120, 50, 50.0 / 120.0, defaults), 2);
    // A linearity of 25 percent no longer passes the hyper limit of 20, yet the mark stays 2,
    // because the Trans limits give 2 and take precedence when both sets are met.
    sHyperLimits lowered;
    lowered.nLinearityHyper = 20;
    EXPECT_EQ(HyperactivationMark(120, 30, 0.25, lowered), 2);
    sHyperLimits hyperOnly;
    // VSL 30 is now above the Trans limit of 10, which leaves only the hyper set and its mark 1.
    hyperOnly.dVSLTrans = 10;
    EXPECT_EQ(HyperactivationMark(120, 30, 0.25, hyperOnly), 1);
}
