#pragma once
// The script host's own string table. Its ids are those of the library's
// resources and clash with the program's, so they are looked up here and
// never in the program's table.

#include "platform/types/WinTypes.h"

#include <QString>

constexpr UINT IDS_SCRIPT_CANNOT_OPEN_FILE = 50; // "Fehler: Datei kann nicht geöffnet werden !"
constexpr UINT IDS_SCRIPT_LINE = 100;            // "Zeile: %d von %d"
constexpr UINT IDS_SCRIPT_LINES = 101;           // "Zeile: %d bis %d von %d"
constexpr UINT IDS_SCRIPT_FONT_HINT = 102;       // "Schriftart ändern: STRG+F "
// The framework's message for a file larger than a reader takes.
constexpr UINT AFX_IDP_FILE_TOO_LARGE = 61701;

// The text of the id; empty when the table has none.
QString LoadScriptString(UINT id);
