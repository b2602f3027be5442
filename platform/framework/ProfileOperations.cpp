/*
 * Keeps a global pointer to the installed operations and falls back to an inert static object
 * while it is null. The installed object must outlive its use here.
 */
#include "platform/framework/ProfileOperations.h"

namespace {
IProfileOperations g_noProfiles;
IProfileOperations* g_profileOperations = nullptr;
}

IProfileOperations& GetProfileOperations()
{
    return g_profileOperations ? *g_profileOperations : g_noProfiles;
}

void SetProfileOperations(IProfileOperations* operations)
{
    g_profileOperations = operations;
}
