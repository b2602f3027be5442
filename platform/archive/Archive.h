#pragma once
// The binary archive of stored documents: track, chart, AOI and classes files
// and the records embedded in them keep the byte layout of the old Windows
// archives, and this class reads and writes exactly that layout.
//
// - Numbers are little-endian in the width of their C++ type (int and BOOL
//   32-bit, short 16-bit, double 64-bit IEEE, ...). `long` is 64 bits on this
//   platform: use LONG (32-bit) where a file has a 32-bit value.
// - Strings are Windows-1252 bytes behind a length prefix: one byte below
//   0xFF; else 0xFF and a WORD below 0xFFFE; else 0xFF, 0xFFFF and a DWORD.
//   A text that Windows-1252 cannot hold is written, and read, with the
//   prefix 0xFF 0xFFFE that marks 16-bit characters, then its count of
//   UTF-16 units in the same three steps, then the units little-endian.
// - Counts are a WORD below 0xFFFF, else 0xFFFF and a DWORD.
// - Objects and classes share one table of indices counted from 1 (0 is the
//   null object): a class stored for the first time is written as 0xFFFF,
//   its schema WORD, its name length WORD and the name; later it is the WORD
//   0x8000 | index. An object stored again is the WORD index. Indices from
//   0x7FFF on are written as 0x7FFF and a DWORD (with 0x80000000 set for a
//   class).
//
// Reading is bounded: a count or a length that claims more bytes than the
// data still hold, a truncated value and a reference to nothing read so far
// are CArchiveException errors naming the file, never a large allocation or a
// read past the end. Every error is thrown as CArchiveException.

#include "platform/archive/ArchiveException.h"
#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

#include <QString>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

class QByteArray;
class QIODevice;
class CObject;
struct CRuntimeClass;

// The plain numbers an archive writes in their own width.
template <typename T>
concept ArchiveScalar = (std::is_integral_v<T> || std::is_floating_point_v<T>) && !std::is_same_v<T, bool> &&
                        !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> &&
                        !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t> && sizeof(T) <= 8;

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    // An archive on an open device, from its current position. The device
    // stays the caller's and must outlive the archive. Without a file name
    // the name of a file device is used in error messages.
    CArchive(QIODevice* device, Mode mode, const QString& fileName = {});
    // Storing replaces the contents of bytes; loading reads them from the
    // start. bytes must outlive the archive.
    CArchive(QByteArray* bytes, Mode mode);
    // Opens the file by path: loading reads it; storing writes a new file
    // beside it, which Close puts in its place (an earlier file stays as it
    // was until then). A file that cannot be opened throws (genericException).
    CArchive(const QString& path, Mode mode);
    // Closes the archive; write errors at this point are lost, so storing
    // callers who care call Close() themselves. An archive destroyed by an
    // exception is not closed: a file it stores by path is discarded and the
    // earlier file stays.
    virtual ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return m_mode == store; }
    bool IsLoading() const { return m_mode == load; }
    const QString& GetFileName() const { return m_strFileName; }
    // The device under the archive (null once closed).
    QIODevice* GetFile() const { return m_device; }
    // Pushes written data to the file.
    void Flush();
    // Flushes and ends the archive; a file opened by path is closed, and a
    // file stored by path replaces the earlier one only when every byte of
    // it was written (else the new file is discarded and this throws).
    void Close();

    // Raw bytes. Write throws when the device takes fewer bytes. Read gives
    // what is there, up to size bytes, and reports a short read only by its
    // result. ReadBytes wants all size bytes and throws endOfFile (before
    // allocating) when fewer remain.
    void Write(const void* data, qint64 size);
    qint64 Read(void* data, qint64 size);
    QByteArray ReadBytes(qint64 size);

    // Position in the device, for layouts that look back or ahead.
    qint64 GetPosition() const;
    // Moves to an absolute position; loading past the end throws endOfFile.
    void Seek(qint64 position);
    qint64 GetLength() const;
    // Bytes between the position and the end; -1 on a sequential device.
    qint64 BytesRemaining() const;
    // Throws endOfFile when count elements of elementSize bytes cannot all
    // be in the rest of the data. Callers use it before sizing arrays from
    // values read.
    void CheckAvailable(quint64 count, quint64 elementSize = 1) const;

    // Element counts of stored arrays. ReadCount refuses a count whose
    // elements, at least minBytesPerElement each, cannot fit in the rest.
    void WriteCount(DWORD count);
    DWORD ReadCount(quint64 minBytesPerElement = 1);

    // Class records. WriteClass writes the class in full the first time and
    // as a class index tag afterwards. ReadClass reads one and returns the
    // class: an unknown class, or one that does not derive from requested,
    // throws badClass; a stored schema other than the class's own throws
    // badSchema unless the class is versionable. The stored schema goes to
    // *schema, or without schema to GetObjectSchema(). When the record is an
    // object reference instead, ReadClass returns null with the reference in
    // *objectTag, or throws badIndex when objectTag is null.
    void WriteClass(const CRuntimeClass* cls);
    const CRuntimeClass* ReadClass(const CRuntimeClass* requested = nullptr, UINT* schema = nullptr,
                                   DWORD* objectTag = nullptr);

    // Objects. WriteObject writes null as 0, an object already stored as its
    // index, and a new one as its class record followed by its Serialize.
    // ReadObject reads what WriteObject wrote: a new object is created by
    // its class name, entered in the table and read by its Serialize with
    // the stored schema available through GetObjectSchema(); the caller owns
    // it. A reference to an object read before returns that same pointer
    // (owned by whoever took it the first time). A class or object that is
    // not requested (or derived from it) throws badClass.
    void WriteObject(CObject* object);
    CObject* ReadObject(const CRuntimeClass* requested);
    // The schema of the record being read; answers once, then 0xFFFFFFFF.
    UINT GetObjectSchema();

    template <ArchiveScalar T>
    CArchive& operator<<(T value);
    template <ArchiveScalar T>
    CArchive& operator>>(T& value);
    // A bool has no width of its own in a file: write a BOOL or a BYTE.
    CArchive& operator<<(bool) = delete;
    CArchive& operator>>(bool&) = delete;

    CArchive& operator<<(const QString& text);
    CArchive& operator>>(QString& text);
    // Points and sizes as two LONGs, rectangles as four (left, top, right,
    // bottom).
    CArchive& operator<<(const CPoint& p);
    CArchive& operator>>(CPoint& p);
    CArchive& operator<<(const CSize& s);
    CArchive& operator>>(CSize& s);
    CArchive& operator<<(const CRect& r);
    CArchive& operator>>(CRect& r);

protected:
    // For archives of another form (the XML archive) that derive from this
    // class: there is no byte stream, and binary reads and writes throw.
    CArchive(Mode mode, const QString& fileName);

    [[noreturn]] void ThrowError(CArchiveException::Cause cause, const QString& detail = {}) const;

private:
    struct LoadEntry {
        const CRuntimeClass* cls = nullptr; // set for a class entry
        CObject* object = nullptr;           // set for an object entry
        UINT schema = 0;                     // stored schema of a class entry
    };

    void Attach(QIODevice* device);
    // Lets go of the device; one the archive owns is closed (a file stored
    // by path and not yet in place is discarded).
    void DropOwnedDevice();
    void CheckDevice() const;
    void WriteBytes(const void* data, qint64 size);
    void ReadExact(void* data, qint64 size);
    void WriteIndexTag(DWORD index, bool isClass);
    const CRuntimeClass* LoadNewClass(UINT& schema);
    DWORD NextMapIndex();

    Mode m_mode;
    QString m_strFileName;
    QIODevice* m_device = nullptr;
    std::unique_ptr<QIODevice> m_ownedDevice;
    // Storing: index of every class and object written, keyed by address.
    std::unordered_map<const void*, DWORD> m_storeMap;
    // Loading: entry i is what index i names; entry 0 is the null object.
    std::vector<LoadEntry> m_loadArray;
    DWORD m_nMapCount = 1;
    UINT m_nObjectSchema = 0xFFFFFFFFu;
    // Exceptions in flight when the archive was made: more at destruction
    // means it dies by one.
    int m_nUncaughtAtStart = std::uncaught_exceptions();
};

// Stores object (its Serialize) as the file at path: laid out in memory,
// then written through the whole-file writer (platform/archive/WholeFile.h),
// so a failed save keeps the earlier file and a file marked read-only is not
// replaced. False with the reason in *error ("<path>: File too large").
bool StoreWholeFile(CObject& object, const QString& path, QString* error = nullptr);

namespace archive_detail {
template <std::size_t N>
struct UnsignedOfSize;
template <>
struct UnsignedOfSize<1> { using type = std::uint8_t; };
template <>
struct UnsignedOfSize<2> { using type = std::uint16_t; };
template <>
struct UnsignedOfSize<4> { using type = std::uint32_t; };
template <>
struct UnsignedOfSize<8> { using type = std::uint64_t; };
} // namespace archive_detail

template <ArchiveScalar T>
CArchive& CArchive::operator<<(T value)
{
    using U = typename archive_detail::UnsignedOfSize<sizeof(T)>::type;
    const U bits = std::bit_cast<U>(value);
    unsigned char bytes[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    WriteBytes(bytes, sizeof(T));
    return *this;
}

template <ArchiveScalar T>
CArchive& CArchive::operator>>(T& value)
{
    using U = typename archive_detail::UnsignedOfSize<sizeof(T)>::type;
    unsigned char bytes[sizeof(T)];
    ReadExact(bytes, sizeof(T));
    U bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bits = static_cast<U>(bits | (static_cast<U>(bytes[i]) << (8 * i)));
    value = std::bit_cast<T>(bits);
    return *this;
}
