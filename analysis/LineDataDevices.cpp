/*
 * Fills CLineDataDoc::Host() with callbacks that reach the real video board, the image template's
 * live document and the AVI writer. Install wraps the FGBoard in a forwarding adapter, and
 * liveImage hands out one shared adapter that searches the template for its video document on each
 * call. Both adapters live in the static object behind State(), while Host() holds plain pointers
 * and lambdas to them. The board itself is not owned: it has to outlive the callbacks, which stay
 * in place until Uninstall or the next Install. writeAvi checks its own result by reading the
 * frame count back from the finished file.
 */
#include "analysis/LineDataDevices.h"

#include "analysis/LineDataDoc.h"
#include "capture/FGBoard.h"
#include "image/AVI.h"
#include "image/DIBDoc.h"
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
    // The channel is narrowed to 8 bits on its way to the board, so values have to stay within 0
    // to 255; 300 would arrive as 44.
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
class CLiveDocAdapter final : public ILineDataLive {
public:
    // Walks the template's documents in list order and takes the first CDIBDoc that is a video
    // document; the cast skips documents of other kinds. Null when there is no template or no such
    // document, which each method below has to expect.
    static CDIBDoc* Find(CDocTemplate* imageTemplate)
    {
        if (!imageTemplate)
            return nullptr;
        for (CDocument* doc : imageTemplate->GetDocuments())
            if (auto* image = dynamic_cast<CDIBDoc*>(doc); image && image->IsVideoDocument())
                return image;
        return nullptr;
    }

    void Bind(CDocTemplate* imageTemplate) { m_pTemplate = imageTemplate; }

    CDIB* GetCurrentImage() override
    {
        CDIBDoc* doc = Find(m_pTemplate);
        return doc ? doc->GetCurrentImage() : nullptr;
    }
    void InvalidateViews() override
    {
        if (CDIBDoc* doc = Find(m_pTemplate))
            doc->InvalidateViews(FALSE);
    }
    void Soften() override
    {
        if (CDIBDoc* doc = Find(m_pTemplate))
            doc->Soften();
    }
    void Median() override
    {
        if (CDIBDoc* doc = Find(m_pTemplate))
            doc->Median();
    }
    // Takes the first two points of the document. On false, p0 and p1 are left as the caller
    // passed them.
    bool GetWidthPoints(CPoint& p0, CPoint& p1) override
    {
        CDIBDoc* doc = Find(m_pTemplate);
        if (!doc || doc->m_Points.GetSize() < 2)
            return false;
        p0 = doc->m_Points[0];
        p1 = doc->m_Points[1];
        return true;
    }
    // The image document keeps no list of measurement results yet; the
    // views show the width through the recorded curve.
    void SetWidthResult(const CPoint&, const CPoint&) override {}

private:
    CDocTemplate* m_pTemplate = nullptr;
};

struct Installed {
    std::unique_ptr<CGrabberAdapter> grabber;
    CLiveDocAdapter live;
};

// A function-local static, so the adapters are built on first use and keep their address for the
// pointers stored in Host().
Installed& State()
{
    static Installed state;
    return state;
}

} // namespace

// Reads the fixed start of a RIFF file: "RIFF" at 0, "AVI " at 8, "avih" at 24. A file that can't
// be opened or has fewer than 52 bytes also gives -1.
long CLineDataDevices::ReadAviFrameCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = file.read(52);
    if (head.size() < 52 || !head.startsWith("RIFF") || head.mid(8, 4) != "AVI " || head.mid(32 - 8, 4) != "avih")
        return -1;
    // The avih data starts at byte 32 and its total frame count lies 16 bytes further, at 48. It
    // is little-endian: bytes 2C 01 00 00 give 0x2C + 0x01 * 256 = 300.
    const auto* p = reinterpret_cast<const unsigned char*>(head.constData()) + 48;
    return long(p[0] | p[1] << 8 | p[2] << 16 | unsigned(p[3]) << 24);
}

void CLineDataDevices::Install(FGBoard* grabber)
{
    Installed& state = State();
    CLineDataHost& host = CLineDataDoc::Host();
    // Emptied before the adapter is replaced, so Host() does not keep a pointer to the old one.
    // Without a grabber the video callbacks stay unset, while the live-image and AVI callbacks are
    // still installed.
    host = CLineDataHost{};
    if (grabber) {
        state.grabber = std::make_unique<CGrabberAdapter>(grabber);
        host.grabber = state.grabber.get();
        host.isPlayback = [grabber] { return grabber->IsPlayback() != FALSE; };
        host.frameCount = [grabber] { return int(grabber->GetParameter(kParamFrameCount)); };
        host.framesPerSec = [grabber] { return grabber->GetFramesPerSec(kFramesPerSecId); };
        host.snapshotSound = [grabber](bool on) { grabber->SetParameter(kParamSnapSound, on ? 1 : 0); };
    }
    host.liveImage = [](CDocTemplate* imageTemplate) -> ILineDataLive* {
        if (!CLiveDocAdapter::Find(imageTemplate))
            return nullptr;
        // One adapter serves every template, so binding a new one also redirects pointers handed
        // out earlier.
        State().live.Bind(imageTemplate);
        return &State().live;
    };
    host.askAviPath = [] {
        CFileDialog dialog(false, QStringLiteral("avi"), QString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           QStringLiteral("AVI File (*.avi;*.avi)|*.avi;*.avi||"));
        // A cancelled dialog yields an empty path, which the caller has to treat as "no file
        // chosen".
        return dialog.DoModal() == IDOK ? dialog.GetPathName() : QString();
    };
    host.writeAvi = [](const QString& aviPath, const QStringList& frames) {
        CAVI avi;
        avi.WriteImageFiles(aviPath, frames);
        // The writer stops with a message at a bad frame and leaves a valid
        // but shorter file: only an AVI with every frame counts as written.
        return !frames.isEmpty() && ReadAviFrameCount(aviPath) == long(frames.size());
    };
}

// Host() is cleared first because its grabber pointer refers to the adapter destroyed on the next
// line.
void CLineDataDevices::Uninstall()
{
    CLineDataDoc::Host() = CLineDataHost{};
    State().grabber.reset();
}
