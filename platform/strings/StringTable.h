#pragma once
// The program's string table: names of the program-wide registered messages,
// message-box texts, captions, tooltips and command prompts, looked up by id.

#include "platform/types/WinTypes.h"

#include <QString>

// The text of a string id; empty when the table has no such id.
QString LoadStringResource(UINT id);

// Command prompts: the status-bar text of a command, then after '\n' its
// tooltip; the id is the command's.
constexpr UINT IDS_PROMPT_START_MEASUREMENT_FORM = 32831;
constexpr UINT IDS_PROMPT_START_MEASUREMENT = 45280;
constexpr UINT IDS_PROMPT_PRINT_REPORT = 45288;
constexpr UINT IDS_PROMPT_CLEAN_DATABASE = 45341;

constexpr UINT IDS_CANNOT_OPEN_FOR_WRITING = 57355;
constexpr UINT IDS_OVERWRITE_MEASUREMENT = 57360;

// Names of registered messages.
constexpr UINT IDS_DATACHANGED = 57361;
constexpr UINT IDS_DELETE_DOCUMENT = 57362;
constexpr UINT IDS_GRIDSELECTED = 57364;
constexpr UINT IDS_GRIDDATACHANGED = 57365;
constexpr UINT IDS_GRIDCLICKED = 57366;
constexpr UINT IDS_HIT_OBJECT = 57367;
constexpr UINT IDS_DELETE_INTERFACE = 57368;
constexpr UINT IDS_PARAMETER_CHANGED = 57370;
constexpr UINT IDS_RUNMACRO = 57371; // the name ends in a blank
constexpr UINT IDS_UPDATE = 57374;
constexpr UINT IDS_FILTER_CHANGED = 57383;
constexpr UINT IDS_ORVANDOC_CHANGED = 60023;
constexpr UINT IDS_OPEN_TRACK_WND = 60024;

// Messages, captions and tooltips.
constexpr UINT IDS_NOT_ENOUGH_MEMORY = 57377;
constexpr UINT IDS_RESET_ZOOM = 57378; // chart title when the chart does not fit
constexpr UINT IDS_TOO_MUCH_DATA = 57379;
constexpr UINT IDS_NO_OBJECTS = 57381;
constexpr UINT IDS_CALIBRATION_LINE_TIP = 57382;
constexpr UINT IDS_DELETE_DATASET = 57385;
constexpr UINT IDS_CLIPBOARD_WRONG_FORMAT = 57392;
constexpr UINT IDS_NO_IMAGE = 57396;
constexpr UINT IDS_PLAYBACK_ONLY = 57397;
constexpr UINT IDS_PLAYBACK_OR_GRABBER_ONLY = 57398;
constexpr UINT IDS_DELETE_ALL_DATASETS = 59397;
constexpr UINT IDS_CANNOT_OPEN_FILE = 60001;
constexpr UINT IDS_NO_RESOLUTION_INFO = 60004;
constexpr UINT IDS_MB_FREE = 60006; // "%lu"
constexpr UINT IDS_KB_FREE = 60009; // "%lu"
constexpr UINT IDS_VIDEO_NOT_INITIALIZED = 60011;
constexpr UINT IDS_PATIENT_NOT_FOUND = 60012;
constexpr UINT IDS_INVALID_PATIENT_NAME = 60013;
constexpr UINT IDS_SPERMIOGRAM_NATIVE = 60014;
constexpr UINT IDS_SPERMIOGRAM_PROCESSED = 60015;
constexpr UINT IDS_SPERMIOGRAM_SURVIVAL = 60016;
constexpr UINT IDS_MOVE_STAGE_AND_FOCUS = 60018;
constexpr UINT IDS_MOTILITY_FORM = 60019;
constexpr UINT IDS_MOTILITY_TAIL_DETECTION = 60020;
constexpr UINT IDS_TIP_SPERMIOGRAM_INDEX = 60025;
constexpr UINT IDS_TIP_PROGRESSIVE_CONCENTRATION = 60026;

// The message pane's text while no command prompt or work text is shown.
constexpr UINT AFX_IDS_IDLEMESSAGE = 57345;

// Status-bar indicators (the id is also the pane's).
constexpr UINT ID_INDICATOR_CAPS = 59137;
constexpr UINT ID_INDICATOR_NUM = 59138;
constexpr UINT ID_INDICATOR_SCRL = 59139;
