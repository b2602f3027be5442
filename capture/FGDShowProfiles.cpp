// Capture settings of the grabber: the live values, the profile file
// "grabbix.xml" and the INI file "grabbix.ini" read when there is none.
#include "capture/FGDShow.h"

#include "capture/ProfileIni.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/messages/WindowMessages.h"
#include "platform/profile/PrivateProfile.h"

#include <QFileInfo>

namespace {

// Moves the capture settings between the live members, the current profile in m_Profiles and the
// files on disk. ReadProfile loads the XML file and applies it to the live members, or reads the
// INI file and copies the result into the current profile, so both sides agree either way.
// SetProfile goes the other way, from live members to profile to file. SelectProfile switches
// profiles and calls UpdateCameraSettings, which rebuilds the preview, if the camera format
// differs.
const QString kProfileFileName = QStringLiteral("grabbix.xml");

} // namespace

QString CFGDShow::GetProfileFilePath() const
{
    // Folder and name are joined without a separator, so the folder must end with one: "cfg/"
    // gives "cfg/grabbix.xml". An empty folder gives an empty path, which ReadProfile and
    // WriteProfile take as no profile file.
    return m_strProfileFolder.isEmpty() ? QString() : m_strProfileFolder + kProfileFileName;
}

// Each live value is passed as the default of its own key, so a key missing from the file leaves
// that setting unchanged.
void CFGDShow::ReadValues(const QString& iniPath)
{
    const auto readInt = [&](const char* section, const char* key, int live) {
        return GetPrivateProfileInt(QLatin1String(section), QLatin1String(key), live, iniPath);
    };
    m_nVideoSource = readInt("Video", "Source", m_nVideoSource);
    m_strInputFile = GetPrivateProfileCString(QStringLiteral("VideoFile"), QStringLiteral("InputPathName"),
                                              m_strInputFile, iniPath);
    m_strOutputFile = GetPrivateProfileCString(QStringLiteral("VideoFile"), QStringLiteral("OutputPathName"),
                                               m_strOutputFile, iniPath);
    m_nCaptureTime = readInt("Capture", "Time", m_nCaptureTime);
    m_nPlaybackAfterCapture = readInt("Capture", "Playback", m_nPlaybackAfterCapture);
    m_nCaptureFileSize = readInt("Capture", "FileSize", m_nCaptureFileSize);
    m_PlayCap.m_nFrameInterval = readInt("Capture", "CapInterval", m_PlayCap.m_nFrameInterval);
    m_PlayCap.m_nCompressorIndex = readInt("Capture", "CompressorIndex", m_PlayCap.m_nCompressorIndex);
    m_PlayCap.m_nWidth = readInt("PlayCap", "Width", m_PlayCap.m_nWidth);
    m_PlayCap.m_nHeight = readInt("PlayCap", "Height", m_PlayCap.m_nHeight);
    m_PlayCap.m_nBitCount = WORD(readInt("PlayCap", "BitCount", m_PlayCap.m_nBitCount));
    m_PlayCap.m_dFrameRate = GetPrivateProfileDouble(QStringLiteral("PlayCap"), QStringLiteral("FrameRate"),
                                                     m_PlayCap.m_dFrameRate, iniPath);
    // The code passes through int because that is what readInt takes and returns; the casts on
    // both sides keep its bits.
    m_PlayCap.m_dwCompression = DWORD(readInt("PlayCap", "Compression", int(m_PlayCap.m_dwCompression)));
    // A rate of 0 or less cannot be used and becomes 15; ApplyCurrentSettings and
    // UpdateCameraSettings apply the same rule.
    if (m_PlayCap.m_dFrameRate <= 0.0)
        m_PlayCap.m_dFrameRate = 15.0;
}

// Sections and keys must stay identical to those in ReadValues, otherwise a written value is not
// found again. Zoom and camera index are not part of the INI file; they are kept only in the
// profile.
void CFGDShow::WriteValues(const QString& iniPath)
{
    const auto writeInt = [&](const char* section, const char* key, long value) {
        WritePrivateProfileInt(QLatin1String(section), QLatin1String(key), value, iniPath);
    };
    writeInt("Video", "Source", m_nVideoSource);
    WritePrivateProfileString(QStringLiteral("VideoFile"), QStringLiteral("InputPathName"), m_strInputFile, iniPath);
    WritePrivateProfileString(QStringLiteral("VideoFile"), QStringLiteral("OutputPathName"), m_strOutputFile, iniPath);
    writeInt("Capture", "Time", m_nCaptureTime);
    writeInt("Capture", "Playback", m_nPlaybackAfterCapture);
    writeInt("Capture", "FileSize", m_nCaptureFileSize);
    writeInt("Capture", "CapInterval", m_PlayCap.m_nFrameInterval);
    writeInt("Capture", "CompressorIndex", m_PlayCap.m_nCompressorIndex);
    writeInt("PlayCap", "Width", m_PlayCap.m_nWidth);
    writeInt("PlayCap", "Height", m_PlayCap.m_nHeight);
    writeInt("PlayCap", "BitCount", m_PlayCap.m_nBitCount);
    WritePrivateProfileDouble(QStringLiteral("PlayCap"), QStringLiteral("FrameRate"), m_PlayCap.m_dFrameRate, iniPath);
    writeInt("PlayCap", "Compression", long(m_PlayCap.m_dwCompression));
}

// Counterpart of ApplyCurrentSettings, with the same fields in both. A new setting has to be added
// to both, or it is lost on the way to the profile or back.
void CFGDShow::WriteCurrentSettings()
{
    // A reference, so the assignments change the current profile itself.
    CFGSettings& s = m_Profiles.Current();
    s.VideoSource = m_nVideoSource;
    s.VideoFileInput = m_strInputFile;
    s.VideoFileOutput = m_strOutputFile;
    s.CaptureTime = DWORD(m_nCaptureTime);
    s.CapWidth = DWORD(m_PlayCap.m_nWidth);
    s.CapHeight = DWORD(m_PlayCap.m_nHeight);
    s.CapBitcount = m_PlayCap.m_nBitCount;
    s.CapFrameRate = m_PlayCap.m_dFrameRate;
    s.CapCompression = m_PlayCap.m_dwCompression;
    s.CapPlayback = m_nPlaybackAfterCapture;
    s.CapFileSize = m_nCaptureFileSize;
    s.CapInterval = DWORD(m_PlayCap.m_nFrameInterval);
    s.CapCompressorIndex = m_PlayCap.m_nCompressorIndex;
    s.CameraZoom = DWORD(m_PlayCap.m_nZoom);
    s.IndexWDMDevice = m_PlayCap.m_nVideoDevice;
}

// Sets only the members. A preview that is already running keeps its format until the graph is
// rebuilt, as UpdateCameraSettings does.
void CFGDShow::ApplyCurrentSettings()
{
    const CFGSettings& s = m_Profiles.Current();
    m_nVideoSource = s.VideoSource;
    m_strInputFile = s.VideoFileInput;
    m_strOutputFile = s.VideoFileOutput;
    m_nCaptureTime = int(s.CaptureTime);
    m_PlayCap.m_nWidth = int(s.CapWidth);
    m_PlayCap.m_nHeight = int(s.CapHeight);
    m_PlayCap.m_nBitCount = s.CapBitcount;
    m_PlayCap.m_dFrameRate = s.CapFrameRate > 0.0 ? s.CapFrameRate : 15.0;
    m_PlayCap.m_dwCompression = s.CapCompression;
    m_nPlaybackAfterCapture = s.CapPlayback;
    m_nCaptureFileSize = s.CapFileSize;
    m_PlayCap.m_nFrameInterval = int(s.CapInterval);
    m_PlayCap.m_nCompressorIndex = s.CapCompressorIndex;
    m_PlayCap.m_nZoom = int(s.CameraZoom);
    m_PlayCap.m_nVideoDevice = s.IndexWDMDevice;
}

void CFGDShow::ReadProfile()
{
    const QString path = GetProfileFilePath();
    // This branch also applies when no profile folder has been set, as the path is then empty.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        ReadValues(m_strIniFolder + QStringLiteral("grabbix.ini"));
        // The current profile takes over the INI values; otherwise a later save or selection would
        // work with its old contents.
        WriteCurrentSettings();
        return;
    }
    (void)RUNTIME_CLASS(CFGSettings); // known by name before the file names it
    m_Profiles.ReadWrite(CArchive::load);
    ApplyCurrentSettings();
}

BOOL CFGDShow::WriteProfile()
{
    // The flag is cleared first and set only after a successful store, so it stays FALSE on both
    // early returns. A missing folder fails silently, a failed store shows a message.
    m_bProfileWritten = FALSE;
    if (m_strProfileFolder.isEmpty())
        return FALSE;
    m_Profiles.m_strRootName = QStringLiteral("Grabbix_Profiles");
    m_Profiles.m_strFilePath = GetProfileFilePath();
    if (!m_Profiles.ReadWrite(CArchive::store)) {
        AfxMessageBox(QStringLiteral("Could not save profile file %1").arg(kProfileFileName));
        return FALSE;
    }
    m_bProfileWritten = TRUE;
    return TRUE;
}

// Returns FALSE and changes nothing live if m_Profiles does not accept the name. Otherwise only
// the camera values of the new profile are carried over here, and only for the WDM source.
BOOL CFGDShow::SelectProfile(const QString& name)
{
    if (!m_Profiles.SelectProfile(name))
        return FALSE;
    const CFGSettings& s = m_Profiles.Current();
    // A rebuild interrupts the picture, so it is done only for a real difference: going from
    // 640x480 to 1280x720 triggers it, while an equal size, bit count, rate and compression leave
    // the preview running.
    if (m_nVideoSource == FG_SOURCE_WDM &&
        (int(s.CapWidth) != m_PlayCap.m_nWidth || int(s.CapHeight) != m_PlayCap.m_nHeight ||
         s.CapBitcount != m_PlayCap.m_nBitCount || s.CapFrameRate != m_PlayCap.m_dFrameRate ||
         s.CapCompression != m_PlayCap.m_dwCompression))
        UpdateCameraSettings();
    return TRUE;
}

BOOL CFGDShow::SetProfile(const QString& name)
{
    // m_Profiles.SetProfile gets only a name, so the live values must already be in the current
    // profile when it is called.
    WriteCurrentSettings();
    m_Profiles.SetProfile(name);
    return WriteProfile();
}

// Copies the camera part of the current profile to m_PlayCap and, once the grabber is initialised,
// rebuilds the preview with it.
void CFGDShow::UpdateCameraSettings()
{
    const CFGSettings& s = m_Profiles.Current();
    m_PlayCap.m_nWidth = int(s.CapWidth);
    m_PlayCap.m_nHeight = int(s.CapHeight);
    m_PlayCap.m_nBitCount = s.CapBitcount;
    m_PlayCap.m_dFrameRate = s.CapFrameRate > 0.0 ? s.CapFrameRate : 15.0;
    m_PlayCap.m_dwCompression = s.CapCompression;
    m_PlayCap.m_nZoom = int(s.CameraZoom);
    m_PlayCap.m_nVideoDevice = s.IndexWDMDevice;
    // Before initialisation there is no preview to rebuild; the values just set wait in m_PlayCap
    // for the first one.
    if (!m_bInit)
        return;
    // Stop, tear down and free come in this order before the rebuild, the same sequence as for a
    // change of device.
    m_PlayCap.StopPreview();
    m_PlayCap.TearDownGraph();
    m_PlayCap.FreeCapFilters();
    InitPreviewGraph();
    // Pixel access is bound to the image again after InitPreviewGraph may have given it a new
    // size.
    m_pFrameBuffer = std::make_unique<CFGFrameBufferDIB>(m_pDIB);
    if (!m_pParent)
        return;
    // The parent hears of the change only after the graph and the frame buffer have been renewed.
    SendMessage(m_pParent, m_msgGrabbixToApp, 2, 0);
    SendMessage(m_pParent, m_msgGrabbixToApp, 3, 0);
    m_PlayCap.InitVideoWindow(m_pWnd);
    m_PlayCap.StartPreview();
    // The rebuild must not change what the user sees: a still is taken again from the new preview,
    // while a live picture simply continues.
    if (m_bSnap)
        m_PlayCap.WaitForSnapshot();
    else
        m_PlayCap.EndSnapshot();
}
