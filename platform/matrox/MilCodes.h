#pragma once
// The codes the board library understands: inquiry, control, hook and
// attribute numbers as the frame-grabber plug-in passes them. They are plain
// numbers of this library's interface; the names say what each one means.

namespace mil {

using MilId = long;

constexpr long Default = 0x10000000;      // "use the library's default"
constexpr long Enable = -9997;
constexpr long Disable = -9999;
constexpr long WindowedDisplay = 0x1000000; // display allocation mode and answer of DisplayMode

// Application
constexpr long AppVersion = 15001;
constexpr long AppInquiry17002 = 17002;
constexpr long AppErrorPrinting = 0x40000000;
constexpr long AppCurrentError = 2;
constexpr long HookError = 0x40000002;
constexpr long HookErrorRemove = 0x44000002;

// Error information read inside the error handler
constexpr long ErrMessage = 0x20030100;
constexpr long ErrFunction = 0x20000102;
constexpr long ErrSubCount = 4;
constexpr long ErrSub1 = 0x20050100;
constexpr long ErrSub2 = 0x20060100;
constexpr long ErrSub3 = 0x20070100;

// System
constexpr long SysBoardType = 2000;
constexpr long SysDigitizerNum = 2004;
constexpr long SysFamily = 2014;
constexpr long SysInquiry2114 = 2114;
constexpr long SysProcessing = 1815;

// Digitizer inquiries and controls
constexpr long DigSizeX = 1536;
constexpr long DigSizeY = 1537;
constexpr long DigBands = 1005;
constexpr long DigBits = 1007;
constexpr long DigGrabMode = 4016;
constexpr long DigScanMode = 4021;
constexpr long DigGrabEndMode = 4200;
constexpr long DigExposureTime = 6611;
constexpr long DigFormatName = 73237;
constexpr long DigMissed = 5334;
constexpr long DigFrameCount = 5335;
constexpr long DigFrameRate = 6607;
constexpr long DigScale = 6600;
constexpr long DigControl4127 = 4127;
constexpr long DigControl4074 = 4074;
constexpr long DigVcr = 4061;
constexpr long DigGrabEndHookMode = 6643;
constexpr long DigUserOut0 = static_cast<long>(0xA0000003);
constexpr long DigUserOut1 = static_cast<long>(0xA0000004);
constexpr long RefBlack = 4003;   // offset, one reference per channel with channel bits
constexpr long RefWhite = 4005;   // gain, likewise
constexpr long RefHue = 4006;
constexpr long RefBrightness = 4008;
constexpr long RefContrast = 4009;

// Digitizer hooks
constexpr long HookGrabEnd = 3;
constexpr long HookGrabEndField = 4;
constexpr long HookGrabStart = 5;   // one call per frame: the frame counter
constexpr long HookField = 13;
constexpr long HookRemove = 0x4000000;

// Sequence processing and export
constexpr long ProcessStart = 2;
constexpr long ProcessStop = 4;
constexpr long ProcessStopWait = 5;
constexpr long HookModifiedBuffer = 0x40160000;
constexpr long ExportOpen = 16;
constexpr long ExportWrite = 2;
constexpr long ExportClose = 32;
constexpr long ExportFormatAvi = 256;
constexpr long ProcessingActive = 2; // system control SysProcessing during a recording

// Waiting for a grab
constexpr long WaitGrabEnd = 3;
constexpr long WaitGrabEndHelios = 5;

// Buffer attributes and inquiries
constexpr long AttrDisplay = 60;
constexpr long AttrImageProc = 12;
constexpr long AttrGrab = 0x2000C;
constexpr long AttrCronos = 4108;
constexpr long AttrDemo = 36;
constexpr long BufSizeX = 1536;
constexpr long BufSizeY = 1537;
constexpr long BufBands = 1005;
constexpr long BufBits = 1007;
constexpr long BufPitch = 0x20000000;
constexpr long BufHostAddress = 0x10000;
constexpr long BufDc = 9002;
constexpr long BufDcCreate = 9000;
constexpr long BufDcDelete = 9001;
constexpr long BufModified = 4096;

// Display
constexpr long DispMode = 0x40000BD5;
constexpr long DispFit = -2;
constexpr long DispOverlayShow = 0x20000BCF;
constexpr long DispOverlay = 0x20000080;
constexpr long DispOverlayLut = 0x20000450;
constexpr long DispOverlayBuffer = 0x20000452;
constexpr long DispKeyColor = 0x41000060;

// Timer
constexpr long TimerReset = 0x40000;
constexpr long TimerRead = 0x50000;

// Board types and families
constexpr int BoardMeteorII = 20;
constexpr int BoardMeteorII1394 = 22;
constexpr int BoardHelios = 36;
constexpr int BoardCronosPlus = 38;
constexpr int Family24 = 24;
constexpr int Family27 = 27;
constexpr int FamilyCronosPlus = 70;
constexpr int FamilyHelios = 80;
constexpr int FamilyGigE = 180;

} // namespace mil
