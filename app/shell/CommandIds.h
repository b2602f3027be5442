#pragma once
// Resource, command and child-window ids of the program's main frame, menus,
// toolbars and document templates. The framework's standard ids are in
// platform/framework/FrameworkIds.h.

#include "platform/framework/FrameworkIds.h"

// Resources: main frame (menu, accelerators, title), toolbars, templates.
constexpr UINT IDR_MAINFRAME = 20;
constexpr UINT IDR_STANDARD_TOOLBAR = 22;
constexpr UINT IDR_DATABASE_TOOLBAR = 26;
constexpr UINT IDR_TRACKING_TEMPLATE = 27;
constexpr UINT IDR_IMAGE_TEMPLATE = 28;
constexpr UINT IDR_DATABASE_TEMPLATE = 29;
constexpr UINT IDR_TRACKINGFORM_TEMPLATE = 30;
constexpr UINT IDR_LINEDATA_TEMPLATE = 40;
constexpr UINT IDR_GRID_TEMPLATE = 42;
constexpr UINT IDR_CHART_TEMPLATE = 43;

// Dialogs.
constexpr UINT IDD_ABOUTBOX = 200;

// Child windows of the main frame.
constexpr UINT IDW_STANDARD_TOOLBAR = AFX_IDW_TOOLBAR; // 59392
constexpr UINT IDW_STATUS_BAR = AFX_IDW_STATUS_BAR;    // 59393
constexpr UINT IDW_DATABASE_TOOLBAR = 59653;

// Measure, export, macro, video.
constexpr UINT ID_START_MEASUREMENT = 32831;
constexpr UINT ID_MEASURE_START = 32833;
constexpr UINT ID_MEASURE_STOP = 32834;
constexpr UINT ID_MEASURE_OPTIONS = 32835;
constexpr UINT ID_EXPORT_ASCII = 32862;
constexpr UINT ID_EXPORT_CSV = 32863;
constexpr UINT ID_EXPORT_EXCEL = 32864;
constexpr UINT ID_MACRO_EDIT = 33036;
constexpr UINT ID_MACRO_RUN = 33037;
constexpr UINT ID_MACRO_STOP = 33038; // shown while a macro runs
constexpr UINT ID_ESCAPE = 33114;
constexpr UINT ID_INIT_VIDEO = 40000;
constexpr UINT ID_VIDEO_OPTIONS = 40001;
constexpr UINT ID_SNAPSHOT = 40002;
constexpr UINT ID_LIVE_VIDEO = 40003;
constexpr UINT ID_RECORD_VIDEO = 40004;
constexpr UINT ID_IMAGE_INTEGRATION = 40005;

// Image tools: thresholds, form parameters, calibration, illumination,
// classes, automatic thresholds, tracking options.
constexpr UINT ID_THRESHOLDS = 45000;
constexpr UINT ID_FORM_PARAMETERS = 45001;
constexpr UINT ID_CALIBRATION = 45002;
constexpr UINT ID_CHECK_ILLUMINATION = 45003;
constexpr UINT ID_CLASSES = 45004;
constexpr UINT ID_AUTO_THRESHOLDS = 45005;
constexpr UINT ID_TRACKING_OPTIONS = 45006;

// Tracking: Start .. Info, track browsing and editing.
constexpr UINT ID_TRACKING_START = 45010;
constexpr UINT ID_TRACKING_STOP = 45011;
constexpr UINT ID_TRACKING_CONTOUR = 45012;
constexpr UINT ID_TRACKING_SHAPE = 45013;
constexpr UINT ID_TRACKING_SCAN = 45014;
constexpr UINT ID_TRACKING_BEE = 45015;
constexpr UINT ID_TRACKING_MANUAL = 45016;
constexpr UINT ID_TRACKING_FOL_OPTIONS = 45017;
constexpr UINT ID_TRACKING_EXT_OPTIONS = 45018;
constexpr UINT ID_TRACKING_INFO = 45019;
constexpr UINT ID_TRACKS_ALL = 45031;
constexpr UINT ID_TRACKS_NEXT = 45032;
constexpr UINT ID_TRACKS_PREV = 45033;
constexpr UINT ID_TRACKS_DELETE = 45034;
constexpr UINT ID_TRACKS_UNDO_DELETE = 45035;
constexpr UINT ID_TRACKS_CLASSIFY = 45036;
constexpr UINT ID_TRACKS_MERGE = 45037;
constexpr UINT ID_TRACKS_FILTER = 45038;
constexpr UINT ID_TRACKS_PROPERTIES = 45039;
// Track files added to the open one, the first track as an IGOR packed file.
constexpr UINT ID_TRACKS_ADD_FILE = 45083;
constexpr UINT ID_EXPORT_IGOR = 45342;

// Regions and image filters.
constexpr UINT ID_ROI_RECTANGLE = 45042;
constexpr UINT ID_ROI_PARALLELOGRAM = 45043;
constexpr UINT ID_ROI_ELLIPSE = 45044;
constexpr UINT ID_ROI_FREEHAND = 45045;
constexpr UINT ID_ROI_DELETE = 45046;
constexpr UINT ID_IMAGE_FOCUS = 45047;
constexpr UINT ID_IMAGE_COUNT = 45048;
constexpr UINT ID_FILTER_SOFTEN = 45050;
constexpr UINT ID_FILTER_SHARPEN = 45051;
constexpr UINT ID_FILTER_MEDIAN = 45052;
constexpr UINT ID_FILTER_DILATE = 45053;
constexpr UINT ID_FILTER_ERODE = 45054;
constexpr UINT ID_FILTER_INVERSE = 45055;
constexpr UINT ID_FILTER_DEINTERLACE = 45056;
constexpr UINT ID_FILTER_HEADS = 45057;
constexpr UINT ID_FILTER_SETTINGS = 45058;

// View.
constexpr UINT ID_VIEW_DATABASE_TOOLBAR = 45061;
constexpr UINT ID_VIEW_DIRECT = 45062;
constexpr UINT ID_VIEW_RULERS = 45063;
constexpr UINT ID_VIEW_TABLE = 45064;
constexpr UINT ID_VIEW_ZOOM = 45066;
constexpr UINT ID_VIEW_HISTOGRAM = 45069;
constexpr UINT ID_VIEW_CIRCULAR = 45070;
constexpr UINT ID_VIEW_SPEED = 45071;
constexpr UINT ID_VIEW_SPEED_CHART = 45072;
constexpr UINT ID_VIEW_TABLE_STOPS = 45073;

// Database and sample measurement.
constexpr UINT ID_OPEN_DATABASE = 45082;
constexpr UINT ID_SAMPLE_START = 45280;
constexpr UINT ID_WHO_THRESHOLDS = 45281;
constexpr UINT ID_NATIVE_SAMPLE = 45283;
constexpr UINT ID_PROCESSED_SAMPLE = 45284;
constexpr UINT ID_SPERMIOGRAM_INFO = 45286;
constexpr UINT ID_PRINT_REPORT = 45288;
constexpr UINT ID_ADD_RECORD = 45289;
constexpr UINT ID_DELETE_RECORD = 45290;
constexpr UINT ID_SAMPLE_LAST = 45291;
// The database window's overview of every patient's totals, the last of the
// sample measurement commands, and the clean-up of orphan track files.
constexpr UINT ID_SHOW_TABLE = 45291;
constexpr UINT ID_CLEAN_DATABASE = 45341;
constexpr UINT ID_SPERMIOGRAM_DATA = 45301;
constexpr UINT ID_PATIENT_DATA = 45302;
constexpr UINT ID_MORPHOLOGY_IMAGES = 45303;
constexpr UINT ID_LOAD_MULTI_IMAGES = 45326;
constexpr UINT ID_SYSTEM_OPTIONS = 45340;

// Fixed message a modeless tool window sends its owner when it closed.
constexpr UINT WM_TOOLWINDOW_CLOSED_OFFSET = 5; // WM_USER + 5

// Codes of "MSG_GRABBIX_TO_APP" (wParam).
constexpr WPARAM GRABBIX_STATUS_TEXT = 1;
constexpr WPARAM GRABBIX_SOURCE_READY = 4;
constexpr WPARAM GRABBIX_PLAYBACK_STOPPED = 7;
constexpr WPARAM GRABBIX_CHANNEL_CHANGED = 21;

// Grabber parameters the shell reads and sets.
constexpr int FG_PARAM_PROFILE_NAME = 150;
constexpr int FG_PARAM_CAPTURE_FILE = 212;
constexpr int FG_PARAM_VIDEO_PATH = 223;
