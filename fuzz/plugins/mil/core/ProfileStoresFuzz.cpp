// The profile stores of the segmentation engine ("bv.xml"), the video
// grabber ("grabbix.xml") and the frame-grabber plug-in: the same bytes are
// loaded into each store as its owner loads it, then every profile the file
// names is selected. A store refuses a damaged file with its message;
// anything else is a finding.
#include "fuzz/common/FuzzSupport.h"

#include "analysis/engine/BVSettings.h"
#include "capture/FGSettings.h"
#include "platform/profiles/ProfileStore.h"
#include "plugins/mil/core/MilSettings.h"

#include <cstddef>
#include <cstdint>

namespace {

template <class T>
void LoadAndSelect(const QString& path, const QString& root)
{
    CProfileStore<T> store;
    store.m_strFilePath = path;
    store.m_strRootName = root;
    if (!store.ReadWrite(CArchive::load))
        return;
    const QStringList names = store.m_ProfileNames.keys();
    for (const QString& name : names)
        store.SelectProfile(name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::BeginInput();
    LoadAndSelect<CBVSettings>(fuzzsupport::WriteScratchFile(QStringLiteral("bv.xml"), data, size),
                               QStringLiteral("BV_Profiles"));
    LoadAndSelect<CFGSettings>(fuzzsupport::WriteScratchFile(QStringLiteral("grabbix.xml"), data, size),
                               QStringLiteral("Grabbix_Profiles"));
    LoadAndSelect<CMilSettings>(fuzzsupport::WriteScratchFile(QStringLiteral("KalvoMIL.xml"), data, size),
                                QStringLiteral("KalvoMIL_Profiles"));
    fuzzsupport::EndInput();
    return 0;
}
