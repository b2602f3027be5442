/*
 * Supplies the shared behaviour of frame grabbers: state copying, size queries, text parameters,
 * lookup tables and pixel copies. The sizes come from the target image, which the board points to
 * but does not own, so the copying methods check that pointer first. Text and channel calls go
 * through the virtual GetParameter and SetParameter, whose answers a derived grabber supplies.
 */
#include "capture/FGBoard.h"

#include "capture/FGParamId.h"
#include "platform/image/DIB.h"
#include "platform/messages/WindowMessages.h"

#include <vector>

namespace {

// Indexed by FGVideoSource; its length must match GetVideoSourceSize, which bounds the lookup.
const char* const kSourceNames[] = {"Video File", "Camera (WDM)", "MIL", "Canon Powershot", "Canon EOS",
                                    "Prosilica GigE"};
const char* const kUnknownSource = "Unknown";

} // namespace

FGBoard::FGBoard()
{
    if (!LoadLut())
        SetUpLuts();
}

FGBoard::FGBoard(const FGBoard& other) : Device(other)
{
    *this = other;
}

// The copy constructor relies on this too, so a new field has to be added here to be copied. The
// image and window pointers are shared, not duplicated.
FGBoard& FGBoard::operator=(const FGBoard& other)
{
    if (this == &other)
        return *this;
    Device::operator=(other);
    m_bSnap = other.m_bSnap;
    m_nSnapType = other.m_nSnapType;
    m_bInit = other.m_bInit;
    m_nLock = other.m_nLock;
    m_strInfo = other.m_strInfo;
    m_nVideoSource = other.m_nVideoSource;
    m_bPlayback = other.m_bPlayback;
    m_luts = other.m_luts;
    m_nStretchMode = other.m_nStretchMode;
    m_pDIB = other.m_pDIB;
    m_pParent = other.m_pParent;
    m_nDCUseCount = 0;
    m_pCallBack = other.m_pCallBack;
    m_pCallBackUser = other.m_pCallBackUser;
    return *this;
}

FGBoard::~FGBoard()
{
    SaveLut();
}

DWORD FGBoard::GetWidth() const
{
    return m_pDIB ? m_pDIB->GetWidth() : 0;
}

DWORD FGBoard::GetHeight() const
{
    return m_pDIB ? m_pDIB->GetHeight() : 0;
}

DWORD FGBoard::GetBitCount() const
{
    return m_pDIB ? m_pDIB->GetBitCount() : 0;
}

DWORD FGBoard::GetBytes() const
{
    return m_pDIB ? m_pDIB->GetBytes() : 0;
}

DWORD FGBoard::GetSize() const
{
    return m_pDIB ? m_pDIB->GetSize() : 0;
}

void FGBoard::SetCallBack(FGCallBack fn, void* user)
{
    m_pCallBack = fn;
    m_pCallBackUser = user;
}

BOOL FGBoard::SetVideoSource(int source)
{
    m_nVideoSource = source;
    return TRUE;
}

void FGBoard::SetInpChannel(unsigned char channel)
{
    // Stored before the message is sent, so a receiver that calls GetInpChannel gets the new
    // channel.
    SetParameter(FGPARAM_INPUT_CHANNEL, channel);
    static const UINT msgToApp = RegisterWindowMessage(QStringLiteral("MSG_GRABBIX_TO_APP"));
    SendMessageToMainWindow(msgToApp, 21, channel);
}

unsigned char FGBoard::GetInpChannel() const
{
    return static_cast<unsigned char>(GetParameter(FGPARAM_INPUT_CHANNEL) & 0xFF);
}

BOOL FGBoard::CopyDIB(const CRect& rect, CDIB* dest)
{
    if (!m_pDIB || !dest || !dest->InitDIB(rect.Width(), rect.Height(), int(GetBitCount())))
        return FALSE;
    // Right and bottom are exclusive: a rectangle from (10, 20) to (14, 22) makes a 4 by 2 image
    // whose pixel (0, 0) comes from (10, 20).
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x)
            dest->SetPixel(x - rect.left, y - rect.top, GetPixel(x, y));
    }
    return TRUE;
}

QString FGBoard::GetParameterString(long id) const
{
    if (id != FGPARAM_PROFILE_NAME && id != FGPARAM_OUTPUT_VIDEO_FILE && id != FGPARAM_INPUT_VIDEO_FILE)
        return {};
    // The parameter's value is an address; 0 stands for no text and reads as an empty string.
    const auto* text = reinterpret_cast<const char*>(GetParameter(id));
    return text ? QString::fromUtf8(text) : QString();
}

void FGBoard::SetParameterString(long id, const QString& text)
{
    switch (id) {
    case FGPARAM_PROFILE_NAME:
    case FGPARAM_STORE_PROFILE:
    case FGPARAM_PROFILE_FOLDER:
    case FGPARAM_LOAD_VIDEO_FILE:
    case FGPARAM_OUTPUT_VIDEO_FILE:
    case FGPARAM_TIME_STAMP_TEXT:
    case FGPARAM_INPUT_VIDEO_FILE: {
        const QByteArray utf8 = text.toUtf8();
        // utf8 dies on return, so SetParameter has to copy the text during the call and not keep
        // the address.
        SetParameter(id, long(reinterpret_cast<std::intptr_t>(utf8.constData())));
        return;
    }
    default: return;
    }
}

const char* FGBoard::GetVideoSourceNameAt(int index)
{
    if (index < 0 || index >= GetVideoSourceSize())
        return kUnknownSource;
    return kSourceNames[index];
}

BOOL FGBoard::IsPlayback() const
{
    return m_bPlayback || m_nVideoSource == FG_SOURCE_VIDEO_FILE;
}

BOOL FGBoard::IsFrameRateAvailable() const
{
    return m_bInit && !m_bSnap && !m_pCallBack;
}

void FGBoard::InitDevice(unsigned short width, unsigned short height, unsigned short bpp)
{
    // Only 8-bit images get a palette here, and a buffer that exists is kept.
    if (bpp == 8 && !GetPaletteBuffer())
        CreatePaletteBuffer();
    if (m_pDIB)
        m_pDIB->InitDIB(width, height, bpp);
}

void FGBoard::SetUpLuts()
{
    for (auto& lut : m_luts) {
        for (int i = 0; i < 256; ++i)
            lut[i] = BYTE(i);
    }
    // The first table is capped: 252 to 255 all map to 252, while the other three stay identities.
    for (int i = 252; i < 256; ++i)
        m_luts[0][i] = 252;
}

BOOL FGBoard::WriteMem(Device* dest, int)
{
    if (!m_pDIB || !dest)
        return FALSE;
    const int width = int(GetWidth());
    // One buffer of GetBytes() times the width serves every row in turn.
    std::vector<BYTE> line(std::size_t(GetBytes()) * std::size_t(width));
    for (int y = 0; y < int(GetHeight()); ++y) {
        ReadLine(0, y, width, line.data());
        dest->WriteLine(0, y, width, line.data());
    }
    return TRUE;
}
