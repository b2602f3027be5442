// A grabber plug-in for the loader's tests, built in several variants:
// the full one (frames on its own thread, format changes, a pitched frame
// memory, sequence recording, status texts), and, by definition, one
// without Exit (TEST_PLUGIN_NO_EXIT), one without GetParameter
// (TEST_PLUGIN_NO_GET_PARAMETER) and one built for another contract version
// (TEST_PLUGIN_STALE).
//
// Frame n of the format w x h: pixel (x, y) holds the bytes
// (x + n) & 255, y & 255, n & 255 (8-bit frames the first of them); rows
// are pitch = w + 8 pixels apart. Two frame buffers alternate.
// Private parameter ids: 9001 posts a status text from a thread of its own
// and overwrites the text at once; 9002 answers how often the dialog was
// opened; 9003 answers the profile folder it was given (as a text value).
// The sequence recording sends "TEST_PLUGIN_RECORDING" to the window it was
// given before it writes, so a test can act while the call is running.
#include "capture/GrabberPlugin.h"
#include "platform/image/DIB.h"
#include "platform/messages/WindowMessages.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Format {
    int width, height, bits;
};
constexpr Format kFormats[] = {{64, 48, 24}, {80, 60, 24}, {64, 48, 8}};
constexpr int kPadding = 8;

std::mutex g_mutex;
void* g_window = nullptr;
bool g_open = false;
bool g_failInit = false;
int g_format = 0;
std::vector<std::uint8_t> g_buffers[2];
int g_front = 0;
long g_frame = 0;
std::thread g_thread;
std::atomic<bool> g_stop{false};
std::atomic<bool> g_grabbing{false};
std::string g_profileFolder;
char g_info[64] = "";
char g_status[64] = "";
int g_dialogs = 0;

const Format& Current() { return kFormats[g_format]; }
int Pitch() { return Current().width + kPadding; }
int BytesPerPixel() { return Current().bits / 8; }

void Allocate()
{
    for (auto& buffer : g_buffers)
        buffer.assign(std::size_t(Pitch()) * Current().height * BytesPerPixel(), 0);
    std::snprintf(g_info, sizeof g_info, "Test grabber %dx%dx%d", Current().width, Current().height, Current().bits);
}

// Renders the next frame into the back buffer and makes it the front one.
void NextFrame()
{
    std::lock_guard lock(g_mutex);
    const int back = 1 - g_front;
    ++g_frame;
    const int bpp = BytesPerPixel();
    for (int y = 0; y < Current().height; ++y) {
        for (int x = 0; x < Current().width; ++x) {
            std::uint8_t* p = &g_buffers[back][(std::size_t(y) * Pitch() + x) * bpp];
            p[0] = std::uint8_t((x + g_frame) & 0xFF);
            if (bpp == 3) {
                p[1] = std::uint8_t(y & 0xFF);
                p[2] = std::uint8_t(g_frame & 0xFF);
            }
        }
    }
    g_front = back;
}

void StopThread()
{
    g_stop = true;
    if (g_thread.joinable())
        g_thread.join();
    g_grabbing = false;
}

UINT Message(const char* name)
{
    return RegisterWindowMessage(QString::fromLatin1(name));
}

} // namespace

PLUGIN_EXPORT std::uint32_t FGPlugin_ContractVersion()
{
#ifdef TEST_PLUGIN_STALE
    return kPluginContractVersion + 1;
#else
    return kPluginContractVersion;
#endif
}

PLUGIN_EXPORT PluginBool FGPlugin_Init(void* window)
{
    if (g_failInit)
        return 0;
    g_window = window;
    g_format = 0;
    Allocate();
    g_open = true;
    return 1;
}

PLUGIN_EXPORT std::int32_t FGPlugin_Snapshot(CDIB* image)
{
    if (!g_open)
        return 0;
    NextFrame();
    if (image) {
        std::lock_guard lock(g_mutex);
        const Format& f = Current();
        if (int(image->GetWidth()) != f.width || int(image->GetHeight()) != f.height ||
            int(image->GetBitCount()) != f.bits)
            image->InitDIB(f.width, f.height, f.bits);
        for (int y = 0; y < f.height; ++y)
            image->WriteLine(0, y, f.width, &g_buffers[g_front][std::size_t(y) * Pitch() * BytesPerPixel()]);
    }
    return 1;
}

PLUGIN_EXPORT void FGPlugin_ContFrGr()
{
    if (!g_open || g_grabbing)
        return;
    g_stop = false;
    g_grabbing = true;
    const UINT grabber = Message("MSG_GRABBER");
    g_thread = std::thread([grabber] {
        while (!g_stop) {
            NextFrame();
            SendMessage(static_cast<QWidget*>(g_window), grabber, 23, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
}

#ifndef TEST_PLUGIN_NO_EXIT
PLUGIN_EXPORT void FGPlugin_Exit()
{
    StopThread();
    g_open = false;
    g_window = nullptr;
}
#endif

#ifndef TEST_PLUGIN_NO_GET_PARAMETER
PLUGIN_EXPORT double FGPlugin_GetParameter(std::uint32_t id)
{
    switch (id) {
    case 110: return Current().width;
    case 111: return Current().height;
    case 112: return Current().bits;
    case 113: return Pitch();
    case 114: return BytesPerPixel();
    case 120: return 30000.0 / 1001.0;
    case 4352: return g_format;
    case 9002: return g_dialogs;
    case 9003: return PluginTextToValue(g_profileFolder.c_str());
    default: return 0.0;
    }
}
#endif

PLUGIN_EXPORT void FGPlugin_SetParameter(std::int32_t id, double value)
{
    switch (id) {
    case 152: g_failInit = value == 1.0; break;
    case 153:
        if (const char* text = PluginValueToText(value))
            g_profileFolder = text;
        break;
    case 4352: {
        const bool grabbing = g_grabbing;
        StopThread();
        {
            std::lock_guard lock(g_mutex);
            g_format = int(value) % 3;
            Allocate();
        }
        PostMessage(static_cast<QWidget*>(g_window), Message("MSG_VIDEOFORMAT_CHANGED"), grabbing ? 6 : 5, 0);
        if (grabbing)
            FGPlugin_ContFrGr();
        break;
    }
    case 9001: {
        std::thread poster([] {
            std::snprintf(g_status, sizeof g_status, "Frame %ld grabbed", g_frame);
            Grabbix_PostStatusText(g_window, g_status);
            std::memset(g_status, 'X', sizeof g_status - 1);
        });
        poster.join();
        break;
    }
    default: break;
    }
}

PLUGIN_EXPORT const char* FGPlugin_GetInfo()
{
    return g_info;
}

PLUGIN_EXPORT void FGPlugin_OpenDialog(void*)
{
    ++g_dialogs;
}

PLUGIN_EXPORT std::int32_t FGPlugin_CaptureSequence(const char* file, std::int32_t milliseconds)
{
    const int frames = int(30000.0 / 1001.0 * milliseconds / 1000.0);
    if (g_window)
        SendMessage(static_cast<QWidget*>(g_window), Message("TEST_PLUGIN_RECORDING"), 0, 0);
    std::FILE* out = std::fopen(file, "w");
    if (!out)
        return 0;
    std::fprintf(out, "frames=%d\n", frames);
    std::fclose(out);
    return 1;
}

PLUGIN_EXPORT std::uint8_t* FGPlugin_GetPixelAddr(std::uint32_t x, std::int32_t y)
{
    std::lock_guard lock(g_mutex);
    if (g_buffers[g_front].empty())
        return nullptr;
    const std::size_t offset =
        (std::size_t(std::uint16_t(y)) * Pitch() + std::uint16_t(x)) * std::size_t(BytesPerPixel());
    return g_buffers[g_front].data() + offset;
}
