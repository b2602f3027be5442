/*
 * Keeps the installed dialogs in a global pointer and hands out a cancelling default while it is
 * null.
 */
#include "platform/framework/SampleDialogs.h"

namespace {
ISampleDialogs g_cancelAll;
ISampleDialogs* g_installed = nullptr;
}

ISampleDialogs& GetSampleDialogs()
{
    return g_installed ? *g_installed : g_cancelAll;
}

void SetSampleDialogs(ISampleDialogs* dialogs)
{
    g_installed = dialogs;
}
