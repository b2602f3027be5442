/*
 * Feeds short settings texts to the optimizer's file reader and checks the result code, the values
 * stored and whether the optimizer will then run. Write puts each text into its own file; the
 * tests pass its path to ReadParamFile on a fresh CDecGradOpt, which has no parameter count yet,
 * or to DGOParamFile on a CEllipse, whose optimizer starts with five parameters and defaults. That
 * difference decides how a count in the file is judged. Values are applied as they are read, so a
 * failing file can still change settings.
 */
#include "geometry/DecGradOpt.h"
#include "geometry/Ellipse.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

class ParamFile : public testing::Test {
protected:
    std::string Write(const std::string& text)
    {
        // Counting up first gives opt1.txt, opt2.txt and so on, so files written by one test never
        // overwrite each other.
        const std::string path = (m_dir.path() + "/opt" + QString::number(++m_count) + ".txt").toStdString();
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the reader opens the path.
        std::ofstream(path) << text;
        return path;
    }
    QTemporaryDir m_dir;
    int m_count = 0;
};

} // namespace

TEST_F(ParamFile, ReadsEveryKeyBetweenComments)
{
    const std::string path = Write(
        "/* optimizer settings for\n   three parameters */\n"
        "nParameter: 3\n"
        "MaxRuns: 40 MinDeltaChi: 0.5e-3 UseHalfDeriv: 1\n"
        "/*single-token-comment*/ MaxRuns: 50\n"
        "StepFactor: 0.1 0.2 0.3\n"
        "StepDivisor: 1.5 1.6 1.7\n"
        "MinStep: 1e-4 2e-4 3e-4\n"
        "MaxStep: 5 6 7\n"
        "IncludeOpt: 1 0 1\n"
        "DerivStep: 0.01 0.02 0.03\n"
        "some words the reader ignores 42\n");
    CDecGradOpt opt;
    ASSERT_EQ(opt.ReadParamFile(path.c_str()), CDecGradOpt::FileOk);
    EXPECT_EQ(opt.GetParameterCount(), 3);
    // MaxRuns stands twice in the text, 40 and then 50; the later one wins.
    EXPECT_EQ(opt.MaxRuns(), 50);
    EXPECT_DOUBLE_EQ(opt.MinDeltaChi(), 0.0005);
    EXPECT_TRUE(opt.UseHalfDeriv());
    EXPECT_EQ(opt.StepFactor(), (std::vector<double>{0.1, 0.2, 0.3}));
    EXPECT_EQ(opt.StepDivisor(), (std::vector<double>{1.5, 1.6, 1.7}));
    EXPECT_EQ(opt.MinStep(), (std::vector<double>{1e-4, 2e-4, 3e-4}));
    EXPECT_EQ(opt.MaxStep(), (std::vector<double>{5, 6, 7}));
    EXPECT_EQ(opt.IncludeOpt(), (std::vector<std::int16_t>{1, 0, 1}));
    EXPECT_EQ(opt.DerivStep(), (std::vector<double>{0.01, 0.02, 0.03}));
}

TEST_F(ParamFile, ErrorCodes)
{
    struct Case {
        const char* what;
        const char* text;
        int result;
    } cases[] = {
        {"array before a count", "MaxRuns: 7 StepFactor: 1 2", 2},
        {"unreadable number", "nParameter: 2 StepFactor: 0.1 abc", 3},
        {"unreadable count", "nParameter: two", 3},
        {"negative count", "nParameter: -4 StepFactor: 1", 3},
        {"huge count", "nParameter: 2000000000", 3},
        {"missing value at the end", "nParameter: 2 MinStep: 0.1", 3},
        {"comment not closed", "nParameter: 1 /* no end", 5},
        {"second count differs", "nParameter: 2 nParameter: 3", 5},
        {"count of zero then an array", "nParameter: 0 DerivStep: 1", 2},
    };
    for (const Case& c : cases) {
        // A count stays with its optimizer, and a differing second one gives 5, so a shared object
        // would let one case spoil the next.
        CDecGradOpt opt;
        EXPECT_EQ(opt.ReadParamFile(Write(c.text).c_str()), c.result) << c.what;
    }
    CDecGradOpt opt;
    EXPECT_EQ(opt.ReadParamFile((m_dir.path() + "/missing.txt").toStdString().c_str()),
              CDecGradOpt::FileCannotOpen);
}

TEST_F(ParamFile, ValuesBeforeAnErrorStay)
{
    CDecGradOpt opt;
    // StepFactor needs three numbers; 0.5 and 0.25 are stored before x fails, and nothing is
    // rolled back.
    EXPECT_EQ(opt.ReadParamFile(Write("nParameter: 3 MaxRuns: 12 StepFactor: 0.5 0.25 x").c_str()), 3);
    EXPECT_EQ(opt.MaxRuns(), 12);
    EXPECT_DOUBLE_EQ(opt.StepFactor()[0], 0.5);
    EXPECT_DOUBLE_EQ(opt.StepFactor()[1], 0.25);

    // A value that cannot be read leaves the setting it was meant for.
    CEllipse e;
    EXPECT_EQ(e.DGOParamFile(Write("MaxRuns: many").c_str()), 3);
    EXPECT_EQ(e.GetpDGO()->MaxRuns(), 300);
    EXPECT_EQ(e.DGOParamFile(Write("MinDeltaChi: small").c_str()), 3);
    EXPECT_DOUBLE_EQ(e.GetpDGO()->MinDeltaChi(), 0.001);
    EXPECT_EQ(e.DGOParamFile(Write("UseHalfDeriv: 1 UseHalfDeriv: yes").c_str()), 3);
    EXPECT_TRUE(e.GetpDGO()->UseHalfDeriv());
}

TEST_F(ParamFile, EllipseOptimizerKeepsItsFiveParameters)
{
    // The existing count of five decides before the range does: -4 and 2000000000 give 5 here, but
    // 3 on an optimizer without a count.
    CEllipse e;
    // Any count other than five is a different count, however far off.
    for (const char* count : {"6", "0", "-4", "2000000000"})
        EXPECT_EQ(e.DGOParamFile(Write(std::string("nParameter: ") + count).c_str()), 5) << count;
    EXPECT_EQ(e.GetpDGO()->GetParameterCount(), 5);
    EXPECT_EQ(e.DGOParamFile(Write("nParameter: 5 MaxRuns: 20 IncludeOpt: 1 1 1 1 0").c_str()), 0);
    EXPECT_EQ(e.GetpDGO()->MaxRuns(), 20);
    EXPECT_EQ(e.GetpDGO()->IncludeOpt()[4], 0);
    EXPECT_EQ(e.GetpDGO()->StepDivisor().size(), 5u) << "the defaults stay where the file is silent";
}

TEST_F(ParamFile, OptimizerFromAFileThatGivesTooLittleIsNotReady)
{
    struct Case {
        const char* what;
        const char* text;
    } cases[] = {
        {"a parameter count alone", "nParameter: 3"},
        {"settings without a stop rule",
         "nParameter: 3 StepFactor: 0.1 0.1 0.1 DerivStep: 0.01 0.01 0.01 IncludeOpt: 1 1 1"},
    };
    for (const Case& c : cases) {
        CDecGradOpt opt;
        // A file that leaves settings out still reads as FileOk; the gap comes to light only in
        // Optimize, before its first cost call.
        ASSERT_EQ(opt.ReadParamFile(Write(c.text).c_str()), CDecGradOpt::FileOk) << c.what;
        double params[3] = {1.0, 2.0, 3.0};
        int calls = 0;
        opt.SetParameters(params);
        // The lambda captures nothing, so the call counter reaches it through the user pointer.
        opt.SetCostFunction(
            [](double* p, int, void* user) {
                ++*static_cast<int*>(user);
                return p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
            },
            &calls);
        EXPECT_EQ(opt.Optimize(), CDecGradOpt::StopNotReady) << c.what;
        EXPECT_EQ(calls, 0) << c.what;
        EXPECT_EQ(params[0], 1.0) << c.what;
    }
}
