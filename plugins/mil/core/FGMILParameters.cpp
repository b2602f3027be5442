// Camera settings applied per board family, the input channel, the format
// list and the camera format by index.
#include "plugins/mil/core/FGMIL.h"

#include "plugins/mil/core/BoardDlg.h"

#include "platform/matrox/MilSimulator.h"

#include <QWidget>

using namespace mil;

namespace {

CMilSimulator& Library()
{
    return CMilSimulator::Instance();
}

// Per-channel references of family 24 (channels 0..3).
constexpr long kOffsetRefs[] = {0x40000FA3, 0x20000FA3, 0x08000FA3, 0x6FC00FA3};
constexpr long kGainRefs[] = {0x40000FA5, 0x20000FA5, 0x08000FA5, 0x6FC00FA5};

// Channel selection values by family group and channel 0..3.
constexpr long kChannels24ViaRgb[] = {0x40000000, 0x20000000, 0x08000000, 0x01002000};
constexpr long kChannels24[] = {0x40002000, 0x20002000, 0x08002000, 0x8};
constexpr long kChannels27[] = {0x40000000, 0x20000000, 0x08000000, 0x01000000};

// For other families SwitchChannel returns at once, without its delay.
bool SwitchesChannels(int family)
{
    return family == Family24 || family == Family27 || family == FamilyCronosPlus;
}

} // namespace

// Answers from the stored settings, not from the digitizer. An unknown id gives 0, which looks the
// same as a stored 0.
long CFGMIL::GetParameter(long id)
{
    switch (id) {
    case 100: return m_Profiles.Offset;
    case 101: return m_Profiles.Gain;
    case 102: return m_Profiles.AutoExposure;
    case 103: return m_Profiles.WhiteBalU;
    case 104: return m_Profiles.WhiteBalV;
    case 105: return m_Profiles.Saturation;
    case 106: return m_Profiles.Lut;
    case 107: return m_Profiles.Hue;
    case 108: return long(m_Profiles.GrabExposureTime);
    case 117: return m_nGrabEndMode == Enable ? 1 : 0;
    case 207: return m_nChannel;
    case 4352:
        if (!m_Digitizer)
            return 0;
        // 1000 stands for "no list index", as in FormatIndex; these board types do not choose
        // their format from the list.
        if (m_nBoardType != BoardMeteorII && m_nBoardType != BoardMeteorII1394 && m_nBoardType != BoardCronosPlus)
            return 1000;
        return FormatIndex();
    default: return 0;
    }
}

// Camera values are stored even without a digitizer; only the calls to the library need one. Ids
// 106, 107 and 117 can be read but are ignored here; SetLut and SetHue change the first two.
void CFGMIL::SetParameter(long id, int value)
{
    switch (id) {
    case 100:
    case 101: {
        // Only the low byte counts: 256 becomes 0 and -1 becomes 255.
        const BYTE m = BYTE(value & 0xFF);
        (id == 100 ? m_Profiles.Offset : m_Profiles.Gain) = m;
        if (m_Digitizer)
            ApplyOffsetGain(id, m);
        break;
    }
    case 102: m_Profiles.AutoExposure = value; break;
    case 103: m_Profiles.WhiteBalU = value; break;
    case 104: m_Profiles.WhiteBalV = value; break;
    case 105: m_Profiles.Saturation = value; break;
    case 108:
        m_Profiles.GrabExposureTime = value;
        if (m_Digitizer && m_nFamily == Family24)
            Library().DigControl(m_Digitizer, DigExposureTime, value);
        break;
    case 119:
        if (m_Digitizer && m_Display && m_pGrabberWindow) {
            // Scaling to the window is switched off when the image already fits it pixel for
            // pixel.
            const bool same = m_pGrabberWindow->width() == m_nWidth && m_pGrabberWindow->height() == m_nHeight;
            Library().DispControl(m_Display, DispFit, same ? Disable : Enable);
        }
        break;
    case 207: SetInpChannel(BYTE(value)); break;
    // Ends the wait loop in CaptureSequence, which then stops the digitizer and closes the file
    // through FinishSequence.
    case 209: m_bCapturing = false; break;
    case 4352:
        // Choosing the current format again does nothing. An index past the list selects
        // M_DEFAULT: with the 11 entries of BuildFormatList, 3 gives M_NTSC and 11 gives
        // M_DEFAULT.
        if (m_Digitizer && value >= 0 && value != FormatIndex() &&
            (m_nBoardType == BoardMeteorII1394 || m_nBoardType == BoardMeteorII || m_nBoardType == BoardCronosPlus)) {
            const QString format = value < m_FormatList.size() ? m_FormatList[value] : QStringLiteral("M_DEFAULT");
            SetCameraFormat(format.toUtf8().constData());
        }
        break;
    default: break;
    }
}

// Family 24 has a reference per channel and takes the value reversed, so 200 is sent as 55. Family
// 27 and CronosPlus use one reference for all channels and take it unchanged. Callers check
// m_Digitizer first.
void CFGMIL::ApplyOffsetGain(long id, BYTE m)
{
    if (m_nFamily == Family24) {
        if (m_nChannel < 4)
            Library().DigReference(m_Digitizer, (id == 100 ? kOffsetRefs : kGainRefs)[m_nChannel], 255 - m);
    } else if (m_nFamily == Family27 || m_nFamily == FamilyCronosPlus) {
        Library().DigReference(m_Digitizer, id == 100 ? RefBrightness : RefContrast, m);
    }
}

void CFGMIL::SwitchChannel()
{
    if (!SwitchesChannels(m_nFamily))
        return;
    if (m_nChannel < 4) {
        const long* table = kChannels27;
        if (m_nFamily == Family24) {
            // In family 24 the camera format also decides the selection value: channel 1 uses
            // 0x20000000 with a VIA_RGB format and 0x20002000 with any other.
            const bool viaRgb = m_strCameraFormat == QLatin1String("M_RS170_VIA_RGB") ||
                                m_strCameraFormat == QLatin1String("M_CCIR_VIA_RGB");
            table = viaRgb ? kChannels24ViaRgb : kChannels24;
        }
        Library().DigChannel(m_Digitizer, table[m_nChannel]);
    }
    Library().Delay(m_nDelay);
}

void CFGMIL::SetInpChannel(BYTE channel)
{
    std::lock_guard lock(m_lock);
    // Must come before m_nChannel changes: ProfileKey puts the channel into the key, so afterwards
    // the old channel's settings would be stored under the new one.
    if (channel != m_nChannel && !m_strProfileName.isEmpty())
        StoreProfile(m_strProfileName);
    m_nChannel = channel;
    if (!m_strProfileName.isEmpty())
        SelectProfile(m_strProfileName);
    if (!m_Digitizer)
        return;
    SwitchChannel();
    // Sent after the switch because the family 24 references belong to the channel selected in
    // m_nChannel.
    ApplyOffsetGain(101, m_Profiles.Gain);
    ApplyOffsetGain(100, m_Profiles.Offset);
    SetLut(m_Profiles.Lut);
    if (m_nFamily == Family24)
        Library().DigControl(m_Digitizer, DigExposureTime, m_Profiles.GrabExposureTime);
    // The profile of the new channel may have changed values that an open dialog shows.
    if (CBoardDlg* dialog = GetDialog())
        dialog->LoadFromBoard();
}

// Only 1 enables the mode; any other value returns the digitizer to its default.
void CFGMIL::SetVCR(int value)
{
    m_nVCR = value;
    if (m_Digitizer && m_nFamily == Family27)
        Library().DigControl(m_Digitizer, DigVcr, value == 1 ? Enable : Default);
}

void CFGMIL::SetHue(int value)
{
    m_Profiles.Hue = BYTE(value);
    int x = value & 0xFF;
    // The profile keeps the full byte; only the value sent is scaled. With the limits 0 and 128,
    // 255 becomes 128 and 128 becomes 64.
    if (m_nFamily == Family27)
        x = int(x * (m_nHueMax - m_nHueMin) / 255.0);
    if (m_Digitizer)
        Library().DigReference(m_Digitizer, RefHue, x);
}

void CFGMIL::ExternalOut(int port, BOOL on)
{
    if (!m_Digitizer || m_nFamily != Family27 || port < 0 || port > 1)
        return;
    Library().DigControl(m_Digitizer, port == 0 ? DigUserOut0 : DigUserOut1, on ? 1.0 : 0.0);
}

// The positions are the values of parameter 4352, and SelectProfile passes a profile's CameraID
// there. Reordering the list would make stored profiles select other formats.
void CFGMIL::BuildFormatList()
{
    m_FormatList = {"M_CCIR", "M_CCIR_VIA_RGB", "M_DEFAULT", "M_NTSC", "M_NTSC_RGB", "M_NTSC_YC",
                    "M_PAL", "M_PAL_RGB", "M_PAL_YC", "M_RS170", "M_RS170_VIA_RGB"};
    if (m_Digitizer && m_strCameraFormat.isEmpty())
        m_strCameraFormat = Library().DigInquireText(m_Digitizer, DigFormatName);
}

// A format that is not in the list gives 1000, so any listed index counts as a change in
// SetParameter.
int CFGMIL::FormatIndex() const
{
    const int index = int(m_FormatList.indexOf(m_strCameraFormat));
    return index < 0 ? 1000 : index;
}
