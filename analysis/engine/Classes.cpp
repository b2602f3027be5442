/*
 * Keeps the set of class prototypes and its binary file form. Saving and loading share Serialize,
 * so its two branches must keep the same order of class record, count and prototype records.
 * LoadFile clears the set before reading and again when reading throws, so a half-read set never
 * stays behind.
 */
#include "analysis/engine/Classes.h"

#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveException.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

IMPLEMENT_SERIAL(CClasses, CObject, VERSIONABLE_SCHEMA | 4)

namespace {
// A stored prototype is at least its WORD class tag.
constexpr quint64 kMinPrototypeBytes = 2;
} // namespace

BOOL CClasses::AddClass(const QString& name)
{
    // The size only sets a lower bound: numbers 1, 2 and 7 give max(4, 8) = 8, so a gap is not
    // filled.
    int number = GetSize() + 1;
    for (const CVectorNormal& v : *this)
        number = std::max(number, v.m_nClass + 1);
    for (const CVectorNormal& v : *this) {
        if (v.m_strName == name)
            return FALSE;
    }
    CVectorNormal v;
    v.m_nClass = number;
    v.m_strName = name;
    v.m_Color = 0xFF0000;
    Add(v);
    return TRUE;
}

void CClasses::SerializeElements(CArchive& ar, CVectorNormal* first, int count)
{
    for (int i = 0; i < count; ++i)
        first[i].SerializeBinary(ar);
}

void CClasses::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteClass(RUNTIME_CLASS(CClasses));
        ar << DWORD(GetSize());
        for (CVectorNormal& v : *this)
            SerializeElements(ar, &v, 1);
        return;
    }
    RemoveAll();
    UINT schema = 0;
    ar.ReadClass(RUNTIME_CLASS(CClasses), &schema);
    // An older schema leaves the set empty and its records unread.
    if (schema < 4)
        return;
    DWORD count = 0;
    ar >> count;
    // Checked before any prototype is built: a count of 1000 claims at least 2000 bytes.
    ar.CheckAvailable(count, kMinPrototypeBytes);
    for (DWORD i = 0; i < count; ++i) {
        CVectorNormal v;
        v.SerializeBinary(ar);
        Add(v);
    }
}

BOOL CClasses::SaveFile(const QString& path, QString* error)
{
    // A full disk or a file marked read-only leaves the earlier file as it
    // was.
    return StoreWholeFile(*this, path, error) ? TRUE : FALSE;
}

BOOL CClasses::LoadFile(const QString& path)
{
    RemoveAll();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.size() == 0)
        return TRUE;
    try {
        CArchive ar(&file, CArchive::load, path);
        Serialize(ar);
        // Closing inside the try block means a failure here empties the set too.
        ar.Close();
    } catch (...) {
        RemoveAll();
        throw;
    }
    return TRUE;
}
