/*
 * Copies the entries and overwrites each id with its position, starting at 1.
 */
#include "controls/framework/DispatchTable.h"

std::vector<DispatchEntry> NumberedMembers(const std::vector<DispatchEntry>& ordered)
{
    std::vector<DispatchEntry> table = ordered;
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i].id = DISPID(i + 1);
    return table;
}
