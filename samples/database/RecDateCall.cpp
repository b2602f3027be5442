/*
 * Hands the file to the shell layer and returns its BOOL as bool.
 */
#include "samples/database/RecDateCall.h"

#include "platform/util/ShellExecute.h"

bool OpenRecDate(const QString& file, const QString& workingDir)
{
    return ShellExecuteWithMessage(file, QString(), workingDir, SW_SHOWMINIMIZED) != FALSE;
}
