// The grabber's parameters: the ids it answers itself and those it hands to
// a loaded plug-in.
#include "capture/FGDShow.h"

#include "capture/FGParamId.h"
#include "capture/FileChooser.h"

namespace {

// Answers and sets the grabber's parameters by numeric id, from its own fields, from the played
// file or through a plug-in. Text crosses this interface as the address of a UTF-8 string held in
// a long: TextAt turns such a value into a QString, null giving an empty one, and TextAddress
// hands out the bytes of a member buffer. SetParameter works in two stages, first the ids that
// need no initialised grabber, then, past the m_bInit test, the rest.
QString TextAt(long value)
{
    const auto* text = reinterpret_cast<const char*>(value);
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

// The returned address points into buffer, which the grabber owns, so the caller must not free it.
// The buffer is replaced only when the text differs, which keeps an address from an earlier query
// usable while the text stays the same.
const char* CFGDShow::TextAddress(QByteArray& buffer, const QString& text) const
{
    const QByteArray utf8 = text.toUtf8();
    // Qt treats a null and an empty QByteArray as equal, so isNull is tested separately to give
    // the buffer real content on the first query of an empty text.
    if (utf8 != buffer || buffer.isNull())
        buffer = utf8.isNull() ? QByteArray("") : utf8;
    return buffer.constData();
}

// Maps the first frame to 0 and the last to 100, cutting off fractions: with 5 frames index 1
// gives 25, with 4 frames it gives 33.
long CFGDShow::PercentPosition(long index, long count)
{
    // One frame or none would make the divisor 0 or negative.
    if (count < 2)
        return 0;
    return long(double(index) / double(count - 1) * 100.0);
}

long CFGDShow::GetParameter(long id) const
{
    // Without the plug-in's entry point the answer is 0, which also covers unknown ids.
    const auto plugIn = [&]() -> long { return m_pfnGetParameter ? long(m_pfnGetParameter(unsigned(id))) : 0; };
    switch (id) {
    // A plug-in's own answer takes precedence over the size of the grabber's image.
    case FGPARAM_GRAB_WIDTH: return m_pfnGetParameter ? plugIn() : long(GetWidth());
    case FGPARAM_GRAB_HEIGHT: return m_pfnGetParameter ? plugIn() : long(GetHeight());
    case FGPARAM_NOTIFY_FRAMES: return plugIn();
    case FGPARAM_PROFILE_NAME:
        if (m_pfnGetParameter)
            return plugIn();
        return long(reinterpret_cast<std::intptr_t>(TextAddress(m_profileNameText, m_Profiles.m_strCurrentProfileName)));
    case FGPARAM_FRAME_COUNT:
    case FGPARAM_FRAME_POSITION:
    case FGPARAM_POSITION_PERCENT:
        // While a file is played these three ids describe the file, otherwise they belong to the
        // plug-in.
        return IsPlayback() ? GetPlaybackParameter(id) : plugIn();
    case FGPARAM_CAPTURE_TIME: return m_nCaptureTime;
    case FGPARAM_CAPTURE_OVERWRITE: return m_Profiles.CapFileOverwrite;
    case FGPARAM_CAPTURE_PLAYBACK: return m_nPlaybackAfterCapture;
    case FGPARAM_OUTPUT_VIDEO_FILE:
        return long(reinterpret_cast<std::intptr_t>(TextAddress(m_outputFileText, m_strOutputFile)));
    case FGPARAM_CAPTURE_INDEX: return m_Profiles.CapIndex;
    case FGPARAM_CAPTURE_INTERVAL: return m_PlayCap.m_nFrameInterval;
    case FGPARAM_CAPTURE_RUNNING: return m_nCaptureRunning;
    case FGPARAM_CAPTURE_NUMBERED: return m_Profiles.CapIndexFilename;
    case FGPARAM_INPUT_VIDEO_FILE:
        return long(reinterpret_cast<std::intptr_t>(TextAddress(m_inputFileText, m_strInputFile)));
    default: return plugIn();
    }
}

void CFGDShow::SetParameter(long id, long value)
{
    // The plug-in takes its values as double, so text addresses travel in that form too.
    const auto plugIn = [&] {
        if (m_pfnSetParameter)
            m_pfnSetParameter(int(id), double(value));
    };
    // Ids that act at any time.
    switch (id) {
    case FGPARAM_SNAPSHOT_SOUND: m_nSnapshotSound = int(value); return;
    case FGPARAM_PROFILE_NAME:
        if (m_pfnSetParameter)
            m_pfnSetParameter(int(id), double(value));
        else
            SelectProfile(TextAt(value));
        return;
    case FGPARAM_STORE_PROFILE:
        if (m_pfnSetParameter)
            m_pfnSetParameter(int(id), double(value));
        else
            SetProfile(TextAt(value));
        return;
    case FGPARAM_PLUGIN_FLAG:
        m_nPluginFlag = int(value);
        plugIn();
        return;
    case FGPARAM_PROFILE_FOLDER:
        m_strProfileFolder = TextAt(value);
        // Root name and file path must be set before ReadProfile, because m_Profiles loads from
        // them.
        m_Profiles.m_strRootName = QStringLiteral("Grabbix_Profiles");
        m_Profiles.m_strFilePath = GetProfileFilePath();
        ReadProfile();
        return;
    case FGPARAM_CAPTURE_TIME: m_nCaptureTime = int(value); return;
    case FGPARAM_STOP_CAPTURE:
        StopCapture();
        return;
    case FGPARAM_CAPTURE_OVERWRITE: m_Profiles.CapFileOverwrite = int(value); return;
    case FGPARAM_CAPTURE_PLAYBACK: m_nPlaybackAfterCapture = int(value); return;
    case FGPARAM_OUTPUT_VIDEO_FILE: m_strOutputFile = TextAt(value); return;
    case FGPARAM_CAPTURE_INDEX: m_Profiles.CapIndex = int(value); return;
    case FGPARAM_CAPTURE_INTERVAL: m_PlayCap.m_nFrameInterval = int(value); return;
    case FGPARAM_TIME_STAMP_TEXT: m_PlayCap.SetTimeStampText(TextAt(value)); return;
    case FGPARAM_DEVICE_DIALOG: OpenDeviceDlg(); return;
    case FGPARAM_PLAYBACK:
        // Only 1 starts playback; other values close the player dialog.
        if (value == 1)
            StartPlayback();
        else
            CloseVideoFileDlg();
        return;
    case FGPARAM_CAPTURE_OPTIONS_DIALOG:
        OpenCapOptDlg();
        return;
    case FGPARAM_INPUT_VIDEO_FILE: m_strInputFile = TextAt(value); return;
    default: break;
    }
    // The ids below act on a running source and are dropped without notice before initialisation.
    if (!m_bInit)
        return;
    switch (id) {
    case FGPARAM_JUMP_TO_FRAME: JumpToFrame(value); return;
    case FGPARAM_LOAD_VIDEO_FILE: {
        // A value of 0 asks the user for the file. If that yields an empty path, source and
        // profile stay as they are.
        const QString path =
            value ? TextAt(value)
                  : ChooseFileToOpen(GetWnd(), QString(), QStringLiteral("avi"),
                                     QStringLiteral("Video Stream File (*.avi)|*.avi|"));
        if (!path.isEmpty()) {
            m_nVideoSource = FG_SOURCE_VIDEO_FILE;
            m_Profiles.VideoSource = FG_SOURCE_VIDEO_FILE;
            LoadFile(path);
        }
        return;
    }
    case FGPARAM_INPUT_CHANNEL:
        // An input channel is meaningful only for sources numbered from FG_SOURCE_MIL upwards; the
        // others ignore it.
        if (m_nVideoSource >= FG_SOURCE_MIL)
            plugIn();
        return;
    default:
        // Without a plug-in, pan and tilt drive the camera of source 1.
        if (!m_pfnSetParameter && m_nVideoSource == FG_SOURCE_WDM && (id == FGPARAM_PAN || id == FGPARAM_TILT))
            m_PlayCap.SetPanTilt(id, value);
        else
            plugIn();
        return;
    }
}
