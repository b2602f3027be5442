/*
 * Checks that string-resource ids give their exact texts, blanks and line breaks included, and
 * that ids without an entry give an empty string.
 */
#include "platform/strings/StringTable.h"

#include <gtest/gtest.h>

TEST(StringTable, RegisteredMessageNames)
{
    // Compared character by character, so the blank at the end of "Message RunMacro " must be
    // kept.
    const struct {
        UINT id;
        const char* name;
    } names[] = {
        {57361, "DataChanged"},       {57362, "DELETE_DOCUMENT"},   {57364, "GridSelected"},
        {57365, "GridDataChanged"},   {57366, "GridClicked"},       {57367, "HIT_OBJECT"},
        {57368, "DELETE_INTERFACE"},  {57370, "PARAMETER_CHANGED"}, {57371, "Message RunMacro "},
        {57374, "Update"},            {57383, "FILTER_CHANGED"},    {60023, "ORVANDOC_CHANGED"},
        {60024, "Open Track Wnd"},
    };
    for (const auto& n : names)
        EXPECT_EQ(LoadStringResource(n.id), QString::fromLatin1(n.name)) << n.id;
    // Ties the named constants to the numbers used in the table above.
    EXPECT_EQ(IDS_RUNMACRO, 57371u);
    EXPECT_EQ(IDS_DATACHANGED, 57361u);
}

TEST(StringTable, MessagesWithLineBreaksAndFormats)
{
    EXPECT_EQ(LoadStringResource(IDS_TOO_MUCH_DATA), "Too much data!\n Decrease runtime or increase interval");
    EXPECT_EQ(LoadStringResource(IDS_MOVE_STAGE_AND_FOCUS), "Please move stage and focus \non the sperm");
    EXPECT_EQ(LoadStringResource(IDS_CANNOT_OPEN_FILE), "Cannot open file! ");
    // The format comes back as stored, with its placeholder not filled in.
    EXPECT_EQ(LoadStringResource(IDS_KB_FREE), "%lu KB Free");
    EXPECT_EQ(LoadStringResource(ID_INDICATOR_SCRL), "SCRL");
}

TEST(StringTable, UnknownIdsAreEmpty)
{
    // 57363 is a gap between two used ids, and 0xFFFFFFFF is the largest UINT.
    for (UINT id : {0u, 1u, 57360u - 1, 57363u, 60027u, 0xFFFFFFFFu})
        EXPECT_TRUE(LoadStringResource(id).isEmpty()) << id;
}
