// The AOI file of a settings profile: reading and writing the region set.

#include "image/engine/AOIDoc.h"
#include "platform/archive/Archive.h"
#include "platform/framework/WinApp.h"
#include "platform/archive/FileException.h"
#include "platform/msgbox/MessageBox.h"

#include <QFile>

#include <algorithm>

namespace {
constexpr WORD kAOIFileVersion = 15;
constexpr int kOldChannelLists = 4;

using AOISet = std::vector<std::unique_ptr<CAOI>>;

// What a reading pass holds: every object the archive handed out (a later
// reference returns the same pointer), and those not yet taken as regions.
struct ReadObjects {
    std::vector<CObject*> seen;
    std::vector<std::unique_ptr<CObject>> owned;
};

// Reads one stored object list or array; each new object is owned once.
std::vector<CObject*> ReadObjectList(CArchive& ar, ReadObjects& read)
{
    const DWORD count = ar.ReadCount(2);
    std::vector<CObject*> objects;
    for (DWORD i = 0; i < count; ++i) {
        CObject* object = ar.ReadObject(RUNTIME_CLASS(CObject));
        if (!object)
            continue;
        if (std::find(read.seen.begin(), read.seen.end(), object) == read.seen.end()) {
            read.seen.push_back(object);
            read.owned.emplace_back(object);
        }
        objects.push_back(object);
    }
    return objects;
}

// The regions of one list: every object must be a region, each taken once.
void TakeRegions(CArchive& ar, const std::vector<CObject*>& objects, ReadObjects& read, AOISet& set, int channel)
{
    for (CObject* object : objects) {
        if (!object->IsKindOf(RUNTIME_CLASS(CAOI)))
            throw CArchiveException(CArchiveException::badClass, ar.GetFileName(),
                                    QString::fromLatin1(object->GetRuntimeClass()->m_lpszClassName));
        auto it = std::find_if(read.owned.begin(), read.owned.end(), [object](const auto& o) { return o.get() == object; });
        if (it == read.owned.end())
            throw CArchiveException(CArchiveException::badIndex, ar.GetFileName(), QStringLiteral("region stored twice"));
        it->release();
        read.owned.erase(it);
        std::unique_ptr<CAOI> aoi(static_cast<CAOI*>(object));
        aoi->m_nChannel = channel;
        set.push_back(std::move(aoi));
    }
}

// Reads the document body after its version word. False for a version this
// program does not read (nothing is read then).
bool ReadRegionSet(CArchive& ar, WORD version, AOISet& set)
{
    ReadObjects owned;
    switch (version) {
    case 15:
    case 14: {
        const auto objects = ReadObjectList(ar, owned);
        TakeRegions(ar, objects, owned, set, 0);
        return true;
    }
    case 12:
        for (int k = 0; k < kOldChannelLists; ++k) {
            const auto objects = ReadObjectList(ar, owned);
            TakeRegions(ar, objects, owned, set, k);
        }
        ReadObjectList(ar, owned);
        ReadObjectList(ar, owned);
        return true;
    case 11:
        for (int k = 0; k < kOldChannelLists; ++k)
            ReadObjectList(ar, owned);
        ReadObjectList(ar, owned);
        return true;
    default:
        // Version 13 stored its regions relative to regions already in the
        // document and cannot be read into a new set; others are unknown.
        return false;
    }
}
} // namespace

void CAOIDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kAOIFileVersion;
        ar.WriteCount(DWORD(m_arrAOI.size()));
        for (const auto& aoi : m_arrAOI)
            ar.WriteObject(aoi.get());
        return;
    }
    WORD version = 0;
    ar >> version;
    AOISet set;
    if (ReadRegionSet(ar, version, set))
        m_arrAOI = std::move(set);
}

BOOL CAOIDoc::LoadAOIFile(const QString& path)
{
    if (CWinApp* app = AfxGetApp())
        m_OutlineColor = COLORREF(app->GetProfileInt(QStringLiteral("AOI"), QStringLiteral("Color"), int(m_OutlineColor)));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return FALSE;
    AOISet set;
    try {
        CArchive ar(&file, CArchive::load, path);
        WORD version = 0;
        ar >> version;
        if (!ReadRegionSet(ar, version, set))
            return FALSE;
    } catch (const std::exception& e) {
        // Damaged files, and files whose stored sizes ask for more memory
        // than there is, leave the regions as they were.
        ReportSaveLoadException(path, e, false);
        return FALSE;
    }
    m_arrAOI = std::move(set);
    CheckAOIsInside(TRUE);
    return TRUE;
}

BOOL CAOIDoc::SaveAOIFile(const QString& path, QString* error)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(QStringLiteral("AOI"), QStringLiteral("Color"), int(m_OutlineColor));
    if (!IsModified() && !IsAnyAOIModified())
        return TRUE;
    // A new file replaces the old one only when it was written completely,
    // and a file marked read-only is not replaced.
    return StoreWholeFile(*this, path, error) ? TRUE : FALSE;
}
