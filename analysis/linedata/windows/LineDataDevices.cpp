#include "analysis/linedata/windows/LineDataDevices.h"

#include "capture/AviFrameCount.h"

#include "analysis/linedata/windows/LineDataDoc.h"
#include "capture/FGBoard.h"
#include "image/windows/AVI.h"
#include "image/windows/DIBDoc.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/framework/DocTemplate.h"

#include <QFile>
#include <QString>

#include <memory>

namespace {

// Grabber parameters the recording reads and sets.
constexpr long kParamFrameCount = 200;
constexpr long kParamSnapSound = 118;
constexpr int kFramesPerSecId = 120;

class CGrabberAdapter final : public ILineDataGrabber {
public:
    explicit CGrabberAdapter(FGBoard* grabber) : m_pGrabber(grabber) {}
    BOOL IsInit() const override { return m_pGrabber->IsInit(); }
    BOOL IsSnap() const override { return m_pGrabber->IsSnap(); }
    int GetInpChannel() const override { return m_pGrabber->GetInpChannel(); }
    void SetInpChannel(int channel) override { m_pGrabber->SetInpChannel((unsigned char)(channel)); }
    void SelectVideo(int input) override { m_pGrabber->SelectVideo((unsigned short)(input)); }
    double Snapshot(short mode) override { return m_pGrabber->Snapshot(mode); }
    CDIB* GetImage() override { return m_pGrabber->GetDIB(); }
    void ContFrGr() override { m_pGrabber->ContFrGr(); }
    void UpDateScreen() override { m_pGrabber->UpDateScreen(); }

private:
    FGBoard* m_pGrabber;
};

// The live video document of an image template. It is looked up on every
// call, so a document closed during a run is simply no longer there.
struct Installed {
    std::unique_ptr<CGrabberAdapter> grabber;
};

Installed& State()
{
    static Installed state;
    return state;
}

} // namespace

void CLineDataDevices::Install(FGBoard* grabber)
{
    Installed& state = State();
    CLineDataHost& host = CLineDataDoc::Host();
    host = CLineDataHost{};
    if (grabber) {
        state.grabber = std::make_unique<CGrabberAdapter>(grabber);
        host.grabber = state.grabber.get();
        // A video file chosen as the source but not initialised plays nothing.
        host.isPlayback = [grabber] { return grabber->IsInit() && grabber->IsPlayback(); };
        host.frameCount = [grabber] { return int(grabber->GetParameter(kParamFrameCount)); };
        host.framesPerSec = [grabber] { return grabber->GetFramesPerSec(kFramesPerSecId); };
        host.snapshotSound = [grabber](bool on) { grabber->SetParameter(kParamSnapSound, on ? 1 : 0); };
    }
    host.askAviPath = [] {
        CFileDialog dialog(false, QStringLiteral("avi"), QString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           QStringLiteral("AVI File (*.avi;*.avi)|*.avi;*.avi||"));
        return dialog.DoModal() == IDOK ? dialog.GetPathName() : QString();
    };
    host.writeAvi = [](const QString& aviPath, const QStringList& frames) {
        CAVI avi;
        avi.WriteImageFiles(aviPath, frames);
        // The writer stops with a message at a bad frame and leaves a valid
        // but shorter file: only an AVI with every frame counts as written.
        return !frames.isEmpty() && CountAviFrames(aviPath) == long(frames.size());
    };
}

void CLineDataDevices::Uninstall()
{
    CLineDataDoc::Host() = CLineDataHost{};
    State().grabber.reset();
}
