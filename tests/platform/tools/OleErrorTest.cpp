// A failing result code shown to the user and thrown to the caller.
#include "platform/tools/OleError.h"

#include "platform/msgbox/MessageBox.h"

#include <gtest/gtest.h>

TEST(OleError, ReportShowsTheCodeInHexAndWhatItMeansWithTheStopIcon)
{
    // The code is padded to eight capital hex digits, so 0xabcd shows as 0x0000ABCD. A code
    // without a known meaning still gets a message, with "Unknown error" as its text.
    const struct {
        HRESULT hr;
        const char* text;
    } cases[] = {
        {REGDB_E_CLASSNOTREG, "OLE error 0x80040154: Class not registered"},
        {E_INVALIDARG, "OLE error 0x80070057: The parameter is incorrect"},
        {DISP_E_MEMBERNOTFOUND, "OLE error 0x80020003: Member not found"},
        {HRESULT(0x8badf00du), "OLE error 0x8BADF00D: Unknown error"},
        {HRESULT(0x0000abcd), "OLE error 0x0000ABCD: Unknown error"},
    };
    auto& recorder = MessageBoxRecorder::Instance();
    for (const auto& c : cases) {
        // The recorder is shared by the process; without clearing it the count would include the
        // boxes of earlier cases.
        recorder.Clear();
        ReportOleError(c.hr);
        ASSERT_EQ(recorder.Count(), 1) << c.text;
        EXPECT_EQ(recorder.LastText(), QString::fromLatin1(c.text));
        // The type holds button and icon bits together, so the mask picks out the icon.
        EXPECT_EQ(recorder.Requests().back().type & MB_ICONMASK, unsigned(MB_ICONSTOP)) << c.text;
    }
}

TEST(OleError, ThrownExceptionCarriesTheCode)
{
    // FAIL is reached only if the call returns normally.
    try {
        AfxThrowOleException(E_FAIL);
        FAIL() << "must throw";
    } catch (const COleException& e) {
        EXPECT_EQ(e.m_sc, E_FAIL);
        EXPECT_STREQ(e.what(), "OLE exception 0x80004005");
    }
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << "throwing shows nothing by itself";
}
