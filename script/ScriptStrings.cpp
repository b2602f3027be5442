/*
 * Maps the script host's string ids to fixed texts through a switch. The %d places are left for
 * the caller to fill in order.
 */
#include "script/ScriptStrings.h"

QString LoadScriptString(UINT id)
{
    switch (id) {
    case IDS_SCRIPT_CANNOT_OPEN_FILE: return QStringLiteral("Fehler: Datei kann nicht geöffnet werden !");
    case IDS_SCRIPT_LINE: return QStringLiteral("Zeile: %d von %d");
    case IDS_SCRIPT_LINES: return QStringLiteral("Zeile: %d bis %d von %d");
    case IDS_SCRIPT_FONT_HINT: return QStringLiteral("Schriftart ändern: STRG+F ");
    case AFX_IDP_FILE_TOO_LARGE: return QStringLiteral("The file is too large to be opened.");
    default: return {};
    }
}
