/*
 * Answers a string id with its text from one table fixed at compile time, so nothing is loaded and
 * the lookup changes no shared state. The table is kept in ascending id order because
 * LoadStringResource finds an entry by binary search, and a compile-time check stops the build
 * when that order breaks. A match is turned from UTF-8 into a QString; an id that is not in the
 * table gives an empty one.
 */
#include "platform/strings/StringTable.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

struct StringEntry {
    // The search key; the ids come from the header, so a new text needs a constant there and an
    // entry here at its place in the order.
    UINT id;
    // Views a string literal, which lives as long as the program, so the entry owns nothing. The
    // text is handed out exactly as written: trailing blanks and line breaks stay, and "%lu" is
    // not filled in here.
    std::string_view text; // UTF-8
};

// Sorted by id; the static_assert below keeps it so.
constexpr std::array kStrings{
    StringEntry{IDS_PROMPT_START_MEASUREMENT_FORM, "Start Measurement"},
    StringEntry{IDS_PROMPT_START_MEASUREMENT, "Start measurement\n Start"},
    StringEntry{IDS_PROMPT_PRINT_REPORT, "Print report\nPrint Report"},
    StringEntry{IDS_PROMPT_CLEAN_DATABASE, "Clean Database"},
    StringEntry{AFX_IDS_IDLEMESSAGE, "Ready"},
    StringEntry{IDS_CANNOT_OPEN_FOR_WRITING, "Cannot open file!!"},
    StringEntry{IDS_OVERWRITE_MEASUREMENT, "Overwrite previous measurement?"},
    StringEntry{IDS_DATACHANGED, "DataChanged"},
    StringEntry{IDS_DELETE_DOCUMENT, "DELETE_DOCUMENT"},
    StringEntry{IDS_GRIDSELECTED, "GridSelected"},
    StringEntry{IDS_GRIDDATACHANGED, "GridDataChanged"},
    StringEntry{IDS_GRIDCLICKED, "GridClicked"},
    StringEntry{IDS_HIT_OBJECT, "HIT_OBJECT"},
    StringEntry{IDS_DELETE_INTERFACE, "DELETE_INTERFACE"},
    StringEntry{IDS_PARAMETER_CHANGED, "PARAMETER_CHANGED"},
    StringEntry{IDS_RUNMACRO, "Message RunMacro "},
    StringEntry{IDS_UPDATE, "Update"},
    StringEntry{IDS_NOT_ENOUGH_MEMORY, "Not enought memory!"},
    StringEntry{IDS_RESET_ZOOM, "Reset zoom "},
    StringEntry{IDS_TOO_MUCH_DATA, "Too much data!\n Decrease runtime or increase interval"},
    StringEntry{IDS_NO_OBJECTS, "No objects available !"},
    StringEntry{IDS_CALIBRATION_LINE_TIP, "Move to 1st mark, keep mouse button down and draw line to 2nd mark"},
    StringEntry{IDS_FILTER_CHANGED, "FILTER_CHANGED"},
    StringEntry{IDS_DELETE_DATASET, "You are going to delete a dataset!\nThis operation cannot be reversed!"},
    StringEntry{IDS_CLIPBOARD_WRONG_FORMAT, "Clipboard data with wrong format"},
    StringEntry{IDS_NO_IMAGE, "No image available - please load an image first!"},
    StringEntry{IDS_PLAYBACK_ONLY, "This function is available only in playback mode"},
    StringEntry{IDS_PLAYBACK_OR_GRABBER_ONLY,
                "This function is available only in playback mode or with a Matrox grabber"},
    StringEntry{ID_INDICATOR_CAPS, "CAP"},
    StringEntry{ID_INDICATOR_NUM, "NUM"},
    StringEntry{ID_INDICATOR_SCRL, "SCRL"},
    StringEntry{IDS_DELETE_ALL_DATASETS,
                "Do you really want to delete all datasets?\nThis operation cannot be reversed!"},
    StringEntry{IDS_CANNOT_OPEN_FILE, "Cannot open file! "},
    StringEntry{IDS_NO_RESOLUTION_INFO, "No resolution information!"},
    StringEntry{IDS_MB_FREE, "%lu MB Free"},
    StringEntry{IDS_KB_FREE, "%lu KB Free"},
    StringEntry{IDS_VIDEO_NOT_INITIALIZED, "Video not initialized!"},
    StringEntry{IDS_PATIENT_NOT_FOUND, "Patient not found!"},
    StringEntry{IDS_INVALID_PATIENT_NAME, "Not a valid patient name!"},
    StringEntry{IDS_SPERMIOGRAM_NATIVE, "Spermiogram Data - Native sample"},
    StringEntry{IDS_SPERMIOGRAM_PROCESSED, "Spermiogram Data - Processed sample"},
    StringEntry{IDS_SPERMIOGRAM_SURVIVAL, "Spermiogram Data - Sperm survival test"},
    StringEntry{IDS_MOVE_STAGE_AND_FOCUS, "Please move stage and focus \non the sperm"},
    StringEntry{IDS_MOTILITY_FORM, "Motility Form"},
    StringEntry{IDS_MOTILITY_TAIL_DETECTION, "Motility Tail Detection"},
    StringEntry{IDS_ORVANDOC_CHANGED, "ORVANDOC_CHANGED"},
    StringEntry{IDS_OPEN_TRACK_WND, "Open Track Wnd"},
    StringEntry{IDS_TIP_SPERMIOGRAM_INDEX, "Change Spermiogram Index"},
    StringEntry{IDS_TIP_PROGRESSIVE_CONCENTRATION, "Progressive sperm concentration"},
};

// Looks for a neighbour pair whose first id is greater than or equal to the second. Using
// greater_equal rather than greater rejects duplicates too: 57361 followed by 57361 stops the
// build just as 57362 followed by 57361 does.
static_assert(std::ranges::adjacent_find(kStrings, std::ranges::greater_equal{}, &StringEntry::id)
                  == kStrings.end(),
              "string table ids must be unique and ascending");

} // namespace

QString LoadStringResource(UINT id)
{
    // Finds the first entry whose id is not below the wanted one, comparing ids only.
    const auto it = std::ranges::lower_bound(kStrings, id, {}, &StringEntry::id);
    // The end test must come first, as an id above the last entry leaves nothing to dereference.
    // An id in a gap stops at its successor: 57363 lands on 57364, the ids differ, and the result
    // is empty.
    if (it == kStrings.end() || it->id != id)
        return QString();
    // The length is passed along because a string_view does not promise a terminating zero.
    return QString::fromUtf8(it->text.data(), qsizetype(it->text.size()));
}
