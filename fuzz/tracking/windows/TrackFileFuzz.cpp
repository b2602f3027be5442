// Track files (".fow"): the bytes go to the track-file reader, and then, as
// a file the user opens, to the tracking document, which takes the tracks
// and evaluates them. The reader refuses damage with an archive error and
// the document with its last error; anything else is a finding.
#include "fuzz/common/FuzzGui.h"
#include "fuzz/common/FuzzSupport.h"

#include "platform/archive/Archive.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/tracks/Track.h"
#include "tracking/tracks/TrackFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::BeginInput();
    fuzzsupport::EnsureGuiApplication();
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        CArchive ar(&bytes, CArchive::load);
        sTrackFileContent content = CTrackFile::Read(ar, 5, 40);
        (void)content;
    } catch (const CArchiveException&) {
    }
    const QString path = fuzzsupport::WriteScratchFile(QStringLiteral("run.fow"), data, size);
    {
        COrvanDoc doc;
        doc.m_bAutoDelete = FALSE;
        if (!doc.OnOpenDocument(path))
            (void)doc.GetLastError();
    }
    fuzzsupport::EndInput();
    return 0;
}
