// The grabber's plug-in sources: loading, binding and releasing a grabber
// plug-in, and the calls through its entry points.
#include "capture/FGDShow.h"

#include "capture/FGFrameBufferMIL.h"
#include "capture/LiveWnd.h"
#include "platform/image/DIB.h"
#include "platform/msgbox/MessageBox.h"

namespace {

// Loads a grabber plug-in, binds its entry points and calls through them. InitGrabber accepts a
// library only with its four required functions and the matching contract version, and then starts
// it; FreeGrabber ends it and clears the pointers, and UnloadPlugin releases the library.
// m_nPluginCalls counts recordings still running inside the plug-in, and an unload requested
// meanwhile waits in m_bUnloadPending until CaptureSequenceGrabber gets control back.
void FunctionsNotFound(const QString& path)
{
    AfxMessageBox(path + QStringLiteral(" - Functions not found!"), MB_ICONSTOP);
}

} // namespace

extern "C" void Grabbix_PostStatusText(void* grabberWindow, const char* text)
{
    if (!grabberWindow || !text)
        return;
    // The plug-in hands back the window the library gave it; any other
    // widget carries no grabber and the text is dropped.
    auto* window = qobject_cast<CLiveWnd*>(static_cast<QWidget*>(grabberWindow));
    if (CFGDShow* grabber = window ? window->GetGrabber() : nullptr)
        grabber->PostStatusText(QString::fromUtf8(text));
}

BOOL CFGDShow::SetUpPluginSource(int source)
{
    // InitGrabber has to succeed first, because the MIL buffer is built on *m_pPlugin.
    if (!InitGrabber(source))
        return FALSE;
    if (source == FG_SOURCE_MIL)
        m_pFrameBuffer = std::make_unique<CFGFrameBufferMIL>(*m_pPlugin);
    else
        m_pFrameBuffer = std::make_unique<CFGFrameBufferDIB>(m_pDIB);
    return TRUE;
}

void CFGDShow::FreeGrabber()
{
    // Exit joins the plug-in's threads, so nothing of it runs afterwards.
    if (IsPluginLoaded() && m_pfnExit)
        m_pfnExit();
    // The pointers are cleared even if Exit was not called. Callers test them for null, so a
    // source that has ended is no longer entered.
    m_pfnSnapshot = nullptr;
    m_pfnContFrGr = nullptr;
    m_pfnExit = nullptr;
    m_pfnUpdateImage = nullptr;
    m_pfnGetParameter = nullptr;
    m_pfnSetParameter = nullptr;
}

void CFGDShow::UnloadPlugin()
{
    if (!m_pPlugin)
        return;
    // A plug-in still bound is ended before its code goes.
    FreeGrabber();
    if (m_nPluginCalls > 0) {
        // Its recording call is still on the stack: the code goes when it
        // has returned.
        m_bUnloadPending = true;
        return;
    }
    // The MIL frame buffer was built on the plug-in, so it must go before the library does.
    if (dynamic_cast<CFGFrameBufferMIL*>(m_pFrameBuffer.get()))
        m_pFrameBuffer.reset();
    m_pPlugin.reset();
}

BOOL CFGDShow::InitGrabber(int source)
{
    // During a recording UnloadPlugin would only postpone its work, and assigning a new m_pPlugin
    // below would then remove code that is still on the stack.
    if (m_nPluginCalls > 0)
        return FALSE;
    const QString path = CPluginLibrary::PluginPathFor(source);
    UnloadPlugin();

    m_pPlugin = std::make_unique<CPluginLibrary>();
    if (!m_pPlugin->Load(path)) {
        AfxMessageBox(QStringLiteral("LoadLibrary with %1 failed!\r\nError #%2: %3")
                          .arg(path)
                          .arg(m_pPlugin->ErrorNumber())
                          .arg(m_pPlugin->ErrorText()),
                      MB_ICONSTOP);
        FunctionsNotFound(path);
        m_pPlugin.reset();
        return FALSE;
    }
    const auto init = m_pPlugin->Function<PluginInitFn>(kPluginInit.elf);
    const auto snapshot = m_pPlugin->Function<PluginSnapshotFn>(kPluginSnapshot.elf);
    const auto contFrGr = m_pPlugin->Function<PluginContFrGrFn>(kPluginContFrGr.elf);
    const auto exit = m_pPlugin->Function<PluginExitFn>(kPluginExit.elf);
    // These four are required. The functions for image update and parameters may be missing and
    // are tested before use.
    if (!init || !snapshot || !contFrGr || !exit) {
        FunctionsNotFound(path);
        m_pPlugin.reset();
        return FALSE;
    }
    // Nothing of a plug-in built for another contract is called.
    const auto version = m_pPlugin->Function<PluginContractVersionFn>(kPluginContractVersionExport);
    // A plug-in that does not export a version counts as version 0.
    const std::uint32_t found = version ? version() : 0;
    if (found != kPluginContractVersion) {
        AfxMessageBox(QStringLiteral("%1 - Plug-in version %2 does not match version %3!")
                          .arg(path)
                          .arg(found)
                          .arg(kPluginContractVersion),
                      MB_ICONSTOP);
        m_pPlugin.reset();
        return FALSE;
    }
    // The members are filled only after all checks, so a rejected library leaves none of its
    // addresses behind.
    m_pfnSnapshot = snapshot;
    m_pfnContFrGr = contFrGr;
    m_pfnExit = exit;
    m_pfnUpdateImage = m_pPlugin->Function<PluginUpdateImageFn>(kPluginUpdateImage.elf);
    m_pfnGetParameter = m_pPlugin->Function<PluginGetParameterFn>(kPluginGetParameter.elf);
    m_pfnSetParameter = m_pPlugin->Function<PluginSetParameterFn>(kPluginSetParameter.elf);

    if (m_pfnSetParameter) {
        // The plug-in receives only the address of this text, so the bytes are kept in a member
        // and stay valid after the call.
        m_pluginFolderText = m_strProfileFolder.toUtf8();
        m_pfnSetParameter(153, PluginTextToValue(m_pluginFolderText.constData()));
        if (m_nPluginFlag == 1)
            m_pfnSetParameter(152, 1.0);
    }
    // The window is passed as QWidget* because Grabbix_PostStatusText casts the pointer it gets
    // back to exactly that type.
    if (!init(static_cast<QWidget*>(m_pWnd))) {
        // FreeGrabber clears the entry points; the library itself stays in m_pPlugin until the
        // next UnloadPlugin.
        FreeGrabber();
        return FALSE;
    }
    // These two sources report width, height and bit count as parameters. The others are measured
    // by a first snapshot into the image.
    if (source == FG_SOURCE_CANON_POWERSHOT || source == FG_SOURCE_CANON_EOS) {
        if (m_pfnGetParameter && LockImage(1000)) {
            InitDevice(WORD(m_pfnGetParameter(110)), WORD(m_pfnGetParameter(111)), WORD(m_pfnGetParameter(112)));
            UnlockImage();
        }
    } else if (m_pDIB && LockImage(1000)) {
        // The snapshot comes before InitDevice, which takes its measures from what the plug-in
        // left in m_pDIB.
        m_pfnSnapshot(m_pDIB);
        InitDevice(WORD(m_pDIB->GetWidth()), WORD(m_pDIB->GetHeight()), WORD(m_pDIB->GetBitCount()));
        UnlockImage();
    }
    if (auto getInfo = m_pPlugin->Function<PluginGetInfoFn>(kPluginGetInfo.elf))
        m_strInfo = QString::fromUtf8(getInfo());
    return TRUE;
}

int CFGDShow::SnapshotGrabber(int mode)
{
    if (!IsPluginLoaded() || !m_pfnSnapshot)
        return 0;
    int result = 0;
    // Other modes pass no image and therefore need no lock. In mode 0 a lock not obtained within
    // the time leaves result at 0, which Snapshot treats as a failure.
    if (mode != 0) {
        result = m_pfnSnapshot(nullptr);
    } else if (LockImage(1000)) {
        result = m_pfnSnapshot(m_pDIB);
        UnlockImage();
    }
    if (m_nVideoSource == FG_SOURCE_MIL) {
        if (auto* buffer = dynamic_cast<CFGFrameBufferMIL*>(m_pFrameBuffer.get()))
            buffer->RefreshBase();
    }
    return result;
}

void CFGDShow::ContFrGrGrabber()
{
    if (IsPluginLoaded() && m_pfnContFrGr)
        m_pfnContFrGr();
}

int CFGDShow::CaptureSequenceGrabber()
{
    if (!IsPluginLoaded())
        return 0;
    const auto capture = m_pPlugin->Function<PluginCaptureSequenceFn>(kPluginCaptureSequence.elf);
    if (!capture)
        return 0;
    const QByteArray file = m_strCaptureFile.toUtf8();
    // While the count is above 0, UnloadPlugin keeps the library loaded and InitGrabber refuses a
    // new one.
    ++m_nPluginCalls;
    const int result = capture(file.constData(), std::int32_t(m_nCaptureTime));
    --m_nPluginCalls;
    // The postponed unload is completed here. The first attempt already cleared m_pfnExit, so Exit
    // is not called a second time.
    if (m_nPluginCalls == 0 && m_bUnloadPending) {
        m_bUnloadPending = false;
        UnloadPlugin();
    }
    return result;
}
