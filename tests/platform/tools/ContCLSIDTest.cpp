// Class ids made from their text, compared, written back and used as keys.
#include "platform/tools/ContCLSID.h"

#include <QHash>

#include <gtest/gtest.h>

TEST(ContCLSID, ReadsBracedTextAndWritesItBackInUpperCase)
{
    // Braces and letter case do not matter on input, but the written form has both braces and
    // capitals. Text that is not a complete id, such as the one lacking its last group, gives the
    // null id and no error.
    const struct {
        const char* text;
        const char* written; // empty: the null id
    } cases[] = {
        {"{EF1669C4-A585-4FB4-887A-CAEFB51594CA}", "{EF1669C4-A585-4FB4-887A-CAEFB51594CA}"},
        {"{ef1669c4-a585-4fb4-887a-caefb51594ca}", "{EF1669C4-A585-4FB4-887A-CAEFB51594CA}"},
        {"EF1669C4-A585-4FB4-887A-CAEFB51594CA", "{EF1669C4-A585-4FB4-887A-CAEFB51594CA}"},
        {"{EF1669C4-A585-4FB4-887A}", ""},
        {"JScript Language", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        const CContCLSID id(c.text);
        const bool null = *c.written == '\0';
        EXPECT_EQ(id.IsNull(), null) << c.text;
        if (!null)
            EXPECT_EQ(id.ToString(), QString::fromLatin1(c.written)) << c.text;
    }
}

TEST(ContCLSID, AssignedAndCopiedIdsCompareEqualAndFindTheirEntry)
{
    CContCLSID a;
    EXPECT_TRUE(a.IsNull());
    a = "{A4403587-7D6E-4373-B278-FB31F7E19E0A}";
    const CContCLSID copy = a;
    // Built from a QString in lower case; equality goes by the id, not by the text it came from.
    const CContCLSID lower(QStringLiteral("{a4403587-7d6e-4373-b278-fb31f7e19e0a}"));
    const CContCLSID other("{F414C260-6AC0-11CF-B6D1-00AA00BBBB58}");
    EXPECT_EQ(copy, a);
    EXPECT_EQ(lower, a);
    EXPECT_FALSE(other == a);
    EXPECT_FALSE(CContCLSID() == a);

    QHash<CContCLSID, int> table;
    table.insert(a, 1);
    table.insert(other, 2);
    // Found through a different object made from other text, which works only if equal ids also
    // have equal hashes.
    EXPECT_EQ(table.value(lower), 1);
    EXPECT_EQ(table.value(other), 2);
    EXPECT_FALSE(table.contains(CContCLSID()));
}
