#pragma once
// The contract between the capture library and a grabber plug-in (sources 2
// to 5). A plug-in is a shared library in the program's library folder,
// named "lib" + its base name in lower case + ".so", that exports the
// functions below under their ELF names with C linkage. The library loads it
// by absolute path only, binds the required exports (Init, Snapshot,
// ContFrGr, Exit) and checks FGPlugin_ContractVersion against
// kPluginContractVersion before it calls anything; a plug-in that answers
// another version is refused.
//
// Types at the boundary: fixed-width integers, BOOL as a 32-bit integer, the
// grabber window as an opaque pointer (the plug-in hands it to the process's
// one messages layer: SendMessage / PostMessage with the message ids it
// registers by name, "MSG_GRABBER", "MSG_VIDEOFORMAT_CHANGED", ...). Texts in
// parameters travel as the address of a zero-terminated UTF-8 string in a
// double (PluginTextToValue / PluginValueToText), never through 32 bits.
//
// Threads: every export is called on the user-interface thread. A plug-in's
// own threads only send or post to the grabber window (from a thread other
// than the user-interface thread both are queued and never block) and hand
// status texts to Grabbix_PostStatusText, which copies the text before it
// returns; "MSG_GRABBER" 22 is never posted with a text address directly.
// Exit stops and joins every thread of the plug-in before it returns: the
// library may unmap the plug-in right after.

#include <cstdint>

class CDIB;

// The version of this contract a plug-in was built for.
constexpr std::uint32_t kPluginContractVersion = 1;

using PluginBool = std::int32_t;

// Each export: its name in the original decorated form and its ELF name.
struct PluginExportName {
    const char* decorated;
    const char* elf;
};

inline constexpr PluginExportName kPluginInit{"_Init@4", "FGPlugin_Init"};
inline constexpr PluginExportName kPluginSnapshot{"_Snapshot@4", "FGPlugin_Snapshot"};
inline constexpr PluginExportName kPluginContFrGr{"_ContFrGr@0", "FGPlugin_ContFrGr"};
inline constexpr PluginExportName kPluginExit{"_Exit@0", "FGPlugin_Exit"};
inline constexpr PluginExportName kPluginUpdateImage{"_UpdateImage@0", "FGPlugin_UpdateImage"};
inline constexpr PluginExportName kPluginGetParameter{"_GetParameter@4", "FGPlugin_GetParameter"};
inline constexpr PluginExportName kPluginSetParameter{"_SetParameter@12", "FGPlugin_SetParameter"};
inline constexpr PluginExportName kPluginGetInfo{"_GetInfo@0", "FGPlugin_GetInfo"};
inline constexpr PluginExportName kPluginOpenDialog{"_OpenDialog@4", "FGPlugin_OpenDialog"};
inline constexpr PluginExportName kPluginCaptureSequence{"_CaptureSequence@8", "FGPlugin_CaptureSequence"};
inline constexpr PluginExportName kPluginGetPixelAddr{"_GetPixelAddr@8", "FGPlugin_GetPixelAddr"};
inline constexpr const char* kPluginContractVersionExport = "FGPlugin_ContractVersion";

// Opens the device; the window receives the plug-in's notices. TRUE (1) on
// success.
using PluginInitFn = PluginBool (*)(void* grabberWindow);
// One frame; with an image it is written into it (re-created to the
// device's size when needed). 0 on failure.
using PluginSnapshotFn = std::int32_t (*)(CDIB* image);
// Starts continuous grabbing; each frame is announced with "MSG_GRABBER" 23.
using PluginContFrGrFn = void (*)();
// Stops grabbing, joins the plug-in's threads and closes the device.
using PluginExitFn = void (*)();
// Draws the current frame into the live window itself.
using PluginUpdateImageFn = void (*)();
// Parameter ids of the grabber (FGParamId); texts as PluginTextToValue.
using PluginGetParameterFn = double (*)(std::uint32_t id);
using PluginSetParameterFn = void (*)(std::int32_t id, double value);
// The info text; the plug-in's own characters, valid until its format changes.
using PluginGetInfoFn = const char* (*)();
// The device's settings dialog over parent (an opaque window pointer).
using PluginOpenDialogFn = void (*)(void* parent);
// Records a video file of the given length; 1 on success.
using PluginCaptureSequenceFn = std::int32_t (*)(const char* file, std::int32_t milliseconds);
// Address of pixel (x, y) of the plug-in's frame memory (x and y as 16-bit).
using PluginGetPixelAddrFn = std::uint8_t* (*)(std::uint32_t x, std::int32_t y);
using PluginContractVersionFn = std::uint32_t (*)();

// A text's address as a parameter value: exact in a double for every user
// address of the process (at most 53 bits); a pointer that would not come
// back unchanged is passed as no text (0.0).
inline double PluginTextToValue(const char* text)
{
    static_assert(sizeof(std::uintptr_t) <= sizeof(std::uint64_t));
    const auto address = reinterpret_cast<std::uintptr_t>(text);
    const double value = double(address);
    return std::uintptr_t(value) == address && address < (std::uintptr_t(1) << 53) ? value : 0.0;
}

inline const char* PluginValueToText(double value)
{
    if (!(value > 0.0) || value >= 9007199254740992.0)
        return nullptr;
    return reinterpret_cast<const char*>(std::uintptr_t(value));
}

// Posts a status text to the grabber window ("MSG_GRABBER" 22): the text is
// copied before the call returns, so the plug-in may reuse its buffer at
// once. Any thread; nothing happens for a null window or text.
extern "C" __attribute__((visibility("default"))) void Grabbix_PostStatusText(void* grabberWindow, const char* text);
