// The exports of the board plug-in under the capture library's contract
// (capture/GrabberPlugin.h). Each forwards to the one board object of the
// application object; a few parameters are answered here.
#include "plugins/mil/plugin/KalvoMILApp.h"

#include "capture/FGParamId.h"
#include "capture/GrabberPlugin.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#define KALVOMIL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

CKalvoMILApp g_app; // constructed on load, destroyed on unload

// A parameter value as the board takes it: truncated to an integer (values
// beyond the integer range are clamped, NaN is 0).
int Truncated(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double lo = double(std::numeric_limits<int>::min());
    constexpr double hi = double(std::numeric_limits<int>::max());
    return int(std::trunc(std::clamp(value, lo, hi)));
}

double ZoomFactor(int zoom)
{
    if (zoom > 0)
        return zoom;
    if (zoom < 0)
        return 1.0 / -zoom;
    return 1.0;
}

int BytesPerPixel(const CFGMIL& board)
{
    return board.GetBits() * board.GetBands() / 8;
}

} // namespace

CKalvoMILApp& TheKalvoMILApp()
{
    return g_app;
}

KALVOMIL_EXPORT std::uint32_t FGPlugin_ContractVersion()
{
    return kPluginContractVersion;
}

KALVOMIL_EXPORT const char* FGPlugin_GetFGVersion()
{
    return "KalvoMIL 1.00c";
}

KALVOMIL_EXPORT PluginBool FGPlugin_Init(void* grabberWindow)
{
    return g_app.Board().Init(static_cast<QWidget*>(grabberWindow)) ? 1 : 0;
}

KALVOMIL_EXPORT void FGPlugin_Exit()
{
    g_app.Board().Exit();
}

KALVOMIL_EXPORT std::int32_t FGPlugin_Snapshot(CDIB* image)
{
    return g_app.Board().Snapshot(image);
}

KALVOMIL_EXPORT void FGPlugin_ContFrGr()
{
    g_app.Board().StartGrab();
}

KALVOMIL_EXPORT void FGPlugin_UpdateImage()
{
    g_app.Board().UpdateImage();
}

KALVOMIL_EXPORT std::uint8_t* FGPlugin_GetPixelAddr(std::uint32_t x, std::int32_t y)
{
    CFGMIL& board = g_app.Board();
    const auto* base = board.GetHostAddress();
    const std::size_t column = std::uint16_t(x);
    const std::size_t row = std::uint16_t(y);
    const std::size_t pitch = std::size_t(std::max(board.GetPitch(), 0));
    const std::size_t height = std::size_t(std::max(board.GetHeight(), 0));
    // Only addresses inside the grab buffer: none past its end, none without one.
    if (!base || column >= pitch || row >= height)
        return nullptr;
    return const_cast<std::uint8_t*>(base) + (row * pitch + column) * std::size_t(BytesPerPixel(board));
}

KALVOMIL_EXPORT double FGPlugin_GetParameter(std::uint32_t id)
{
    CFGMIL& board = g_app.Board();
    switch (id) {
    case FGPARAM_FRAME_WIDTH: return unsigned(board.GetWidth());
    case FGPARAM_FRAME_HEIGHT: return unsigned(board.GetHeight());
    case FGPARAM_DEPTH: return board.GetBits() * board.GetBands();
    case FGPARAM_PITCH: return board.GetPitch();
    case FGPARAM_BYTES_PER_PIXEL: return BytesPerPixel(board);
    case FGPARAM_GRAB_WIDTH: return std::trunc(board.GetWidth() * ZoomFactor(board.GetZoom()));
    case FGPARAM_GRAB_HEIGHT: return std::trunc(board.GetHeight() * ZoomFactor(board.GetZoom()));
    case FGPARAM_FRAME_RATE: return board.GetFramesPerSec();
    // The text's full address: a double holds every user address exactly.
    case FGPARAM_PROFILE_NAME: return PluginTextToValue(g_app.ProfileNameText());
    default: return double(board.GetParameter(long(id)));
    }
}

KALVOMIL_EXPORT void FGPlugin_SetParameter(std::int32_t id, double value)
{
    CFGMIL& board = g_app.Board();
    switch (id) {
    case FGPARAM_PROFILE_NAME:
    case FGPARAM_STORE_PROFILE:
    case FGPARAM_PROFILE_FOLDER: {
        // Texts arrive as addresses of their full width, never cut to 32 bits.
        const char* text = PluginValueToText(value);
        if (!text)
            return;
        const QString string = QString::fromUtf8(text);
        if (id == FGPARAM_PROFILE_NAME)
            board.SelectProfile(string);
        else if (id == FGPARAM_STORE_PROFILE)
            board.StoreProfile(string);
        else
            board.SetProfileDirectory(string.endsWith(QLatin1Char('/')) ? string : string + QLatin1Char('/'));
        return;
    }
    case FGPARAM_PLUGIN_FLAG: return; // not used by this plug-in
    default: board.SetParameter(id, Truncated(value)); return;
    }
}

KALVOMIL_EXPORT void FGPlugin_OpenDialog(void* parent)
{
    g_app.Board().OpenDialog(static_cast<QWidget*>(parent));
}

KALVOMIL_EXPORT std::int32_t FGPlugin_CaptureSequence(const char* file, std::int32_t milliseconds)
{
    CFGMIL& board = g_app.Board();
    const int frames = int(board.GetFramesPerSec() * milliseconds / 1000.0);
    return board.CaptureSequence(file, frames);
}

KALVOMIL_EXPORT const char* FGPlugin_GetInfo()
{
    return g_app.InfoText();
}
