// Board options in "Mil.ini" and camera profiles in "KalvoMIL.xml".
#include "plugins/mil/core/FGMIL.h"

#include "capture/ProfileIni.h"
#include "platform/matrox/MilCodes.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/util/FolderUtils.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kMil = QStringLiteral("MIL");
const QString kProfileFile = QStringLiteral("KalvoMIL.xml");

// The "Mil.ini" section holding the camera format of a board type (empty:
// the board type keeps none).
QString BoardSection(int boardType)
{
    switch (boardType) {
    case mil::BoardMeteorII: return QStringLiteral("MIL_METEOR_II");
    case mil::BoardMeteorII1394: return QStringLiteral("MIL_METEOR_II_1394");
    case mil::BoardHelios: return QStringLiteral("MIL_HELIOS");
    case mil::BoardCronosPlus: return QStringLiteral("MIL_CRONOSPLUS");
    default: return {};
    }
}

} // namespace

QString CFGMIL::ProgramFolder() const
{
    // The program's data folder: an installed program's own folder is not
    // writable, and its settings would silently never be saved.
    const QString folder = GetTorvexDataFolder();
    QDir().mkpath(folder);
    return folder;
}

// The current member is the fallback for each key, so a missing key leaves the option as it was.
// The board type and the number of digitizers must be known before, as both affect the result.
void CFGMIL::ReadIni()
{
    const QString& ini = m_strIniPath;
    const auto readInt = [&](const char* key, int current) {
        return GetPrivateProfileInt(kMil, QLatin1String(key), current, ini);
    };
    m_strCaptureFile = GetPrivateProfileCString(kMil, QStringLiteral("Filename"), m_strCaptureFile, ini);
    const QString section = BoardSection(m_nBoardType);
    if (!section.isEmpty())
        m_strCameraFormat = GetPrivateProfileCString(section, QStringLiteral("CameraFormat"), m_strCameraFormat, ini);
    m_nVCR = readInt("VCR", m_nVCR);
    m_nDoubleBuffer = readInt("DoubleBuffer", m_nDoubleBuffer);
    m_nShowInfo = readInt("ShowInfo", m_nShowInfo);
    m_nShowError = readInt("ShowError", m_nShowError);
    m_nFlush = readInt("Flush", m_nFlush);
    m_nZoom = readInt("Zoom", m_nZoom);
    // Valid are -16 to -1 and 1 to 16; 0 or 17, for example, falls back to 1.
    if (m_nZoom < -16 || m_nZoom > 16 || m_nZoom == 0)
        m_nZoom = 1;
    m_nDelay = readInt("Delay", m_nDelay);
    m_dScale = GetPrivateProfileDouble(kMil, QStringLiteral("Scale"), m_dScale, ini);
    m_nChannel = BYTE(readInt("Channel", m_nChannel));
    // With several digitizers double buffering stays off, whatever the file says.
    if (m_nDigitizers > 1)
        m_nDoubleBuffer = 0;
}

// Section and key names must match those in ReadIni, or an option is saved but never read back.
// CaptureSequence calls this once its file is open, so the file name is kept for the next start.
void CFGMIL::WriteIni()
{
    const QString& ini = m_strIniPath;
    const auto writeInt = [&](const char* key, long value) {
        WritePrivateProfileInt(kMil, QLatin1String(key), value, ini);
    };
    WritePrivateProfileString(kMil, QStringLiteral("Filename"), m_strCaptureFile, ini);
    const QString section = BoardSection(m_nBoardType);
    if (!section.isEmpty())
        WritePrivateProfileString(section, QStringLiteral("CameraFormat"), m_strCameraFormat, ini);
    writeInt("VCR", m_nVCR);
    writeInt("DoubleBuffer", m_nDoubleBuffer);
    writeInt("ShowInfo", m_nShowInfo);
    writeInt("ShowError", m_nShowError);
    writeInt("Flush", m_nFlush);
    writeInt("Zoom", m_nZoom);
    writeInt("Delay", m_nDelay);
    WritePrivateProfileDouble(kMil, QStringLiteral("Scale"), m_dScale, ini);
    writeInt("Channel", m_nChannel);
}

void CFGMIL::LoadProfiles()
{
    // Having no profile file yet is a normal state and gives no message.
    const QFileInfo file(m_Profiles.m_strFilePath);
    if (!file.exists() || file.isDir())
        return;
    if (!m_Profiles.ReadWrite(CArchive::load))
        return;
    const QString& current = m_Profiles.m_strCurrentProfileName;
    // Cuts the key back to the name the user knows: "Line1_Matrox_Helios Channel2" gives "Line1".
    // A key without the marker leaves m_strProfileName unchanged.
    const int at = int(current.indexOf(QLatin1String("_Matrox_")));
    if (at >= 0)
        m_strProfileName = current.left(at);
}

void CFGMIL::SaveProfiles()
{
    if (!m_Profiles.ReadWrite(CArchive::store))
        AfxMessageBox(QStringLiteral("Could not save profile file %1").arg(kProfileFile));
}

void CFGMIL::SetProfileDirectory(const QString& directory)
{
    // Plain joining, so the text must end with a separator: "data/" gives "data/KalvoMIL.xml", but
    // "data" gives "dataKalvoMIL.xml".
    m_Profiles.m_strFilePath = directory + kProfileFile;
    m_Profiles.m_strRootName = QStringLiteral("KalvoMIL_Profiles");
}

// The name "Line1" on a Helios board with channel 2 becomes "Line1_Matrox_Helios Channel2". Each
// suffix must keep "_Matrox_", which LoadProfiles searches for. For other board types the bare
// name is the key, shared by all channels.
QString CFGMIL::ProfileKey(const QString& name) const
{
    const char* suffix = nullptr;
    switch (m_nBoardType) {
    case mil::BoardMeteorII: suffix = "_Matrox_MeteorII Standard Channel%d"; break;
    case mil::BoardMeteorII1394: suffix = "_Matrox_MeteorII 1394 Channel%d"; break;
    case mil::BoardHelios: suffix = "_Matrox_Helios Channel%d"; break;
    case mil::BoardCronosPlus: suffix = "_Matrox_CronosPlus Channel%d"; break;
    default: return name;
    }
    return name + QString::asprintf(suffix, int(m_nChannel));
}

// Also makes name the current profile, under the board type and channel in effect now. A failed
// save shows a message but does not undo that.
void CFGMIL::StoreProfile(const QString& name)
{
    m_strProfileName = name;
    m_Profiles.SetProfile(ProfileKey(name));
    SaveProfiles();
}

// TRUE means the profile was there already; FALSE means it was not found and has been stored under
// this name.
BOOL CFGMIL::SelectProfile(const QString& name)
{
    m_strProfileName = name;
    const QString key = ProfileKey(name);
    // Already current: nothing is loaded or sent to the board, so values changed since then stay
    // in effect.
    if (key == m_Profiles.m_strCurrentProfileName)
        return TRUE;
    if (m_Profiles.SelectProfile(key)) {
        // Loading the profile only fills the fields; SetParameter also passes the values on to an
        // open digitizer. Exposure time is not among them, so SetInpChannel sends it itself.
        SetParameter(4352, m_Profiles.CameraID);
        SetParameter(100, m_Profiles.Offset);
        SetParameter(101, m_Profiles.Gain);
        return TRUE;
    }
    StoreProfile(name);
    return FALSE;
}
