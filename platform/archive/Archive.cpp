/*
 * Turns numbers, strings, geometry and object graphs into bytes on a QIODevice and back. The typed
 * operators end in WriteBytes or ReadExact, which refuse the wrong direction and throw on a short
 * transfer, so a chain of them needs no status checks. Storing maps addresses to indices, loading
 * maps indices to entries, and both draw their numbers from NextMapIndex; a stored index names the
 * right record only as long as the two sides number classes and objects in the same order. Close,
 * or else the destructor, ends the archive, and stream calls after that throw.
 */
#include "platform/archive/Archive.h"

#include "platform/archive/WholeFile.h"
#include "platform/object/Object.h"
#include "platform/types/Windows1252.h"

#include <QBuffer>
#include <QFile>
#include <QFileDevice>
#include <QIODevice>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr WORD kNullTag = 0;          // the null object
constexpr WORD kNewClassTag = 0xFFFF; // a class record in full follows
constexpr WORD kClassTag = 0x8000;    // set in the tag of a class index
// As a WORD this announces a DWORD tag, so short indices stop at 0x7FFE. The limit also keeps a
// short class tag from becoming 0x8000 | 0x7FFF = 0xFFFF, which is kNewClassTag.
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000u;
// The index table may not reach the tags above.
constexpr DWORD kMaxMapCount = 0x3FFFFFFEu;
// Longest class name a class record may carry.
constexpr WORD kMaxClassNameLength = 63;
// The WORD that follows 0xFF to mark a string of 16-bit characters.
constexpr WORD kUnicodeMarker = 0xFFFE;

// Accepts null because WriteClass builds its error text from the very pointer it refuses.
QString ClassName(const CRuntimeClass* cls)
{
    return cls ? QString::fromLatin1(cls->m_lpszClassName) : QStringLiteral("(none)");
}

} // namespace

CArchive::CArchive(QIODevice* device, Mode mode, const QString& fileName) : m_mode(mode), m_strFileName(fileName)
{
    if (m_strFileName.isEmpty()) {
        // The cast gives null for a null device and for one that is not a file; the name then
        // stays empty, and Attach is what refuses a null device.
        if (auto* file = qobject_cast<QFileDevice*>(device))
            m_strFileName = file->fileName();
    }
    Attach(device);
}

CArchive::CArchive(QByteArray* bytes, Mode mode) : m_mode(mode)
{
    auto buffer = std::make_unique<QBuffer>(bytes);
    // Truncate empties the caller's array at once, before the first value is written.
    buffer->open(mode == store ? (QIODevice::WriteOnly | QIODevice::Truncate) : QIODevice::ReadOnly);
    m_ownedDevice = std::move(buffer);
    Attach(m_ownedDevice.get());
}

CArchive::CArchive(const QString& path, Mode mode) : m_mode(mode), m_strFileName(path)
{
    if (mode == store) {
        QString error;
        std::unique_ptr<QFileDevice> file = OpenWholeFile(path, &error);
        if (!file)
            ThrowError(CArchiveException::genericException, QStringLiteral("cannot open: ") + error);
        m_ownedDevice = std::move(file);
    } else {
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadOnly))
            ThrowError(CArchiveException::genericException, QStringLiteral("cannot open: ") + file->errorString());
        m_ownedDevice = std::move(file);
    }
    Attach(m_ownedDevice.get());
}

CArchive::CArchive(Mode mode, const QString& fileName) : m_mode(mode), m_strFileName(fileName)
{
    // Entry 0 is made here because Attach is not called. m_device stays null, which is what makes
    // CheckDevice throw for byte operations.
    m_loadArray.push_back({});
}

CArchive::~CArchive()
{
    // Compares counts instead of asking whether an exception is in flight: an archive made and
    // finished during unwinding starts at 1 and ends at 1, and is still closed normally.
    if (std::uncaught_exceptions() > m_nUncaughtAtStart) {
        // Half-written: a new file never replaces the earlier one.
        DropOwnedDevice();
        return;
    }
    try {
        Close();
    } catch (const CArchiveException&) {
        // A destructor cannot report; callers who need the result call Close.
    }
}

void CArchive::DropOwnedDevice()
{
    // The cast tells a stored file from a QBuffer, which just gets closed. With a caller's device
    // m_ownedDevice is null, so neither branch runs and that device stays open.
    if (auto* file = qobject_cast<QFileDevice*>(m_ownedDevice.get()); file && m_mode == store)
        DiscardWholeFile(*file); // nothing once it is in place
    else if (m_ownedDevice)
        m_ownedDevice->close();
    m_ownedDevice.reset();
    // m_device may point into the object just destroyed. Null also marks the archive as closed for
    // Close and CheckDevice.
    m_device = nullptr;
}

void CArchive::Attach(QIODevice* device)
{
    if (!device || !device->isOpen())
        ThrowError(CArchiveException::genericException, QStringLiteral("the device is not open"));
    // Finds a device opened for the wrong direction here, before any value has been moved.
    if (m_mode == store ? !device->isWritable() : !device->isReadable())
        ThrowError(CArchiveException::genericException, QStringLiteral("the device is not open for this direction"));
    m_device = device;
    m_loadArray.push_back({}); // index 0: the null object
}

void CArchive::ThrowError(CArchiveException::Cause cause, const QString& detail) const
{
    throw CArchiveException(cause, m_strFileName, detail);
}

void CArchive::CheckDevice() const
{
    if (!m_device)
        ThrowError(CArchiveException::genericException, QStringLiteral("the archive is closed or holds no byte stream"));
}

void CArchive::Flush()
{
    CheckDevice();
    // Loading has nothing to push, so Close can call this in either mode.
    if (m_mode != store)
        return;
    if (auto* file = qobject_cast<QFileDevice*>(m_device)) {
        // Successful calls need not reset errno, so without this an older error could still be
        // there when the flush fails.
        errno = 0;
        if (!file->flush())
            ThrowError(CArchiveException::genericException, QStringLiteral("cannot write: ") + WriteFailureReason(*file));
    }
}

void CArchive::Close()
{
    // Makes a second Close harmless, including the one the destructor makes after an explicit
    // call.
    if (!m_device)
        return;
    // The archive is over whether or not the last data reach the file.
    struct Detach {
        CArchive* ar;
        // Runs on return and on a throw alike. On success the commit has come first, so the drop
        // finds the file in place; on failure it discards the new file.
        ~Detach() { ar->DropOwnedDevice(); }
    } detach{this};
    // Only a file stored by path is committed. Buffers, loaded files and a caller's device go on
    // to Flush.
    if (auto* file = qobject_cast<QFileDevice*>(m_ownedDevice.get()); file && m_mode == store) {
        QString error;
        if (!CommitWholeFile(*file, &error))
            ThrowError(CArchiveException::genericException, QStringLiteral("cannot write: ") + error);
        return;
    }
    Flush();
}

// ---- raw bytes and positions ----

void CArchive::WriteBytes(const void* data, qint64 size)
{
    CheckDevice();
    if (m_mode != store)
        ThrowError(CArchiveException::readOnly);
    // An empty string gets here with size 0 after its length byte; the device and direction have
    // been checked by then.
    if (size <= 0)
        return;
    errno = 0;
    // A partial write and the -1 of a failed one both differ from size, so both throw.
    if (m_device->write(static_cast<const char*>(data), size) != size) {
        const auto* file = qobject_cast<const QFileDevice*>(m_device);
        ThrowError(CArchiveException::genericException,
                   QStringLiteral("cannot write: ") + (file ? WriteFailureReason(*file) : m_device->errorString()));
    }
}

void CArchive::ReadExact(void* data, qint64 size)
{
    // On a short read the bytes that were there have already been consumed: the position has moved
    // and data is partly filled when this throws.
    if (Read(data, size) != size)
        ThrowError(CArchiveException::endOfFile);
}

void CArchive::Write(const void* data, qint64 size)
{
    WriteBytes(data, size);
}

qint64 CArchive::Read(void* data, qint64 size)
{
    CheckDevice();
    if (m_mode != load)
        ThrowError(CArchiveException::writeOnly);
    qint64 total = 0;
    // A sequential device may hand out its data in pieces.
    while (total < size) {
        const qint64 n = m_device->read(static_cast<char*>(data) + total, size - total);
        // 0 means no more data and -1 an error; both end the loop, and the caller sees only a
        // smaller total.
        if (n <= 0)
            break;
        total += n;
    }
    return total;
}

QByteArray CArchive::ReadBytes(qint64 size)
{
    // Must come before the cast below, which would turn -1 into a huge unsigned count.
    if (size < 0)
        ThrowError(CArchiveException::genericException, QStringLiteral("negative byte count"));
    CheckAvailable(quint64(size));
    if (BytesRemaining() >= 0) {
        QByteArray bytes(size, Qt::Uninitialized);
        ReadExact(bytes.data(), size);
        return bytes;
    }
    // A sequential device cannot tell how much is left: grow with the data
    // actually read, so a false length cannot claim a large block up front.
    constexpr qint64 kChunk = 64 * 1024;
    QByteArray bytes;
    while (bytes.size() < size) {
        // For 150000 bytes the steps are 65536, 65536 and 18928. ReadExact throws at the first one
        // that falls short.
        const qint64 n = std::min(kChunk, size - bytes.size());
        const qsizetype old = bytes.size();
        bytes.resize(old + n);
        ReadExact(bytes.data() + old, n);
    }
    return bytes;
}

qint64 CArchive::GetPosition() const
{
    CheckDevice();
    return m_device->pos();
}

void CArchive::Seek(qint64 position)
{
    CheckDevice();
    if (position < 0)
        ThrowError(CArchiveException::genericException, QStringLiteral("seek to a negative position"));
    // A position equal to the size is allowed; the next read there reports the end. When storing,
    // the device decides about positions past the end.
    if (m_mode == load && !m_device->isSequential() && position > m_device->size())
        ThrowError(CArchiveException::endOfFile,
                   QStringLiteral("seek to %1 beyond the end at %2").arg(position).arg(m_device->size()));
    // A seek writes the buffered bytes first: a write that fails there (a
    // full disk at the file's last bytes) is told as the write it is.
    if (m_mode == store)
        Flush();
    if (!m_device->seek(position))
        ThrowError(CArchiveException::genericException, QStringLiteral("cannot seek to %1").arg(position));
}

qint64 CArchive::GetLength() const
{
    CheckDevice();
    return m_device->size();
}

qint64 CArchive::BytesRemaining() const
{
    CheckDevice();
    if (m_device->isSequential())
        return -1;
    // The position can lie past the end. A negative result would look like the -1 of a sequential
    // device and switch off the check in CheckAvailable.
    return std::max<qint64>(0, m_device->size() - m_device->pos());
}

void CArchive::CheckAvailable(quint64 count, quint64 elementSize) const
{
    const qint64 remaining = BytesRemaining();
    if (remaining < 0 || elementSize == 0)
        return;
    // Dividing avoids the overflow that count * elementSize could have. With 10 bytes left and
    // elements of 4, 10 / 4 = 2, so a count of 2 passes and 3 throws.
    if (count > quint64(remaining) / elementSize)
        ThrowError(CArchiveException::endOfFile, QStringLiteral("%1 items of %2 bytes claimed, %3 bytes left")
                                                     .arg(count)
                                                     .arg(elementSize)
                                                     .arg(remaining));
}

// ---- counts and strings ----

void CArchive::WriteCount(DWORD count)
{
    // 0xFFFF itself needs the long form, since that WORD announces a DWORD: 65534 is stored as FE
    // FF, 65535 as FF FF FF FF 00 00.
    if (count < 0xFFFF) {
        *this << WORD(count);
    } else {
        *this << WORD(0xFFFF) << count;
    }
}

DWORD CArchive::ReadCount(quint64 minBytesPerElement)
{
    WORD w = 0;
    *this >> w;
    DWORD count = w;
    if (w == 0xFFFF)
        *this >> count;
    // The minimum size must be a true lower bound, or valid data are refused; 0 turns the check
    // off.
    CheckAvailable(count, minBytesPerElement);
    return count;
}

CArchive& CArchive::operator<<(const QString& text)
{
    const QByteArray bytes = EncodeWindows1252(text);
    // Encoding and decoding again shows whether the one-byte form keeps the text; any difference
    // selects the wide form.
    if (DecodeWindows1252(bytes) != text) {
        // A text the one-byte form would change is written in the 16-bit
        // form the reader takes: the mark, then the count of characters.
        const quint64 length = quint64(text.size());
        *this << BYTE(0xFF) << kUnicodeMarker;
        // Here a length of 0xFFFE may use the WORD form: the reader has already seen the mark and
        // does not look for it again. The single character U+4E2D is stored as FF FE FF 01 2D 4E.
        if (length < 0xFF)
            *this << BYTE(length);
        else if (length < 0xFFFF)
            *this << BYTE(0xFF) << WORD(length);
        else if (length < 0xFFFFFFFFu)
            *this << BYTE(0xFF) << WORD(0xFFFF) << DWORD(length);
        else
            ThrowError(CArchiveException::genericException, QStringLiteral("string too long for the archive"));
        QByteArray wide(qsizetype(length) * 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t unit = text.at(i).unicode();
            // Low byte first by arithmetic, so the result does not depend on the byte order of the
            // machine.
            wide[2 * i] = char(unit & 0xFF);
            wide[2 * i + 1] = char(unit >> 8);
        }
        WriteBytes(wide.constData(), wide.size());
        return *this;
    }
    const quint64 length = quint64(bytes.size());
    // A length of 300 does not fit below 0xFF and is stored as FF 2C 01, followed by the 300
    // bytes.
    if (length < 0xFF) {
        *this << BYTE(length);
    } else if (length < kUnicodeMarker) {
        // 0xFFFE itself would read back as the mark of 16-bit characters.
        *this << BYTE(0xFF) << WORD(length);
    } else if (length < 0xFFFFFFFFu) {
        *this << BYTE(0xFF) << WORD(0xFFFF) << DWORD(length);
    } else {
        ThrowError(CArchiveException::genericException, QStringLiteral("string too long for the archive"));
    }
    WriteBytes(bytes.constData(), bytes.size());
    return *this;
}

CArchive& CArchive::operator>>(QString& text)
{
    bool wide = false;
    BYTE b = 0;
    *this >> b;
    DWORD length = b;
    if (b == 0xFF) {
        WORD w = 0;
        *this >> w;
        // After the mark the count starts afresh, so b and w are read again and the test below
        // judges the new b. For FF FE FF 01, b becomes 1 and length stays 1; for FF 2C 01 there is
        // no mark, b is still 0xFF and length becomes 300.
        if (w == kUnicodeMarker) {
            wide = true;
            *this >> b;
            length = b;
            if (b == 0xFF)
                *this >> w;
        }
        if (b == 0xFF) {
            length = w;
            if (w == 0xFFFF)
                *this >> length;
        }
    }
    if (!wide) {
        // text is assigned only once all bytes are read, so a truncated string leaves the caller's
        // value as it was.
        text = DecodeWindows1252(ReadBytes(length));
        return *this;
    }
    CheckAvailable(length, 2);
    // Widened before doubling: in 32 bits, 0x80000000 * 2 would wrap to 0.
    const QByteArray bytes = ReadBytes(qint64(length) * 2);
    QString wideText(qsizetype(length), Qt::Uninitialized);
    for (DWORD i = 0; i < length; ++i) {
        // Plain char may be signed; without the cast a byte such as 0xE9 would extend its sign
        // into the high half of the unit.
        const auto lo = static_cast<unsigned char>(bytes[qsizetype(2 * i)]);
        const auto hi = static_cast<unsigned char>(bytes[qsizetype(2 * i + 1)]);
        wideText[qsizetype(i)] = QChar(char16_t(lo | (hi << 8)));
    }
    text = wideText;
    return *this;
}

// ---- geometry ----

CArchive& CArchive::operator<<(const CPoint& p)
{
    // The template writes sizeof(T) bytes, so the casts are what fix each stored coordinate at 32
    // bits.
    return *this << LONG(p.x) << LONG(p.y);
}

CArchive& CArchive::operator>>(CPoint& p)
{
    return *this >> p.x >> p.y;
}

CArchive& CArchive::operator<<(const CSize& s)
{
    return *this << LONG(s.cx) << LONG(s.cy);
}

CArchive& CArchive::operator>>(CSize& s)
{
    return *this >> s.cx >> s.cy;
}

CArchive& CArchive::operator<<(const CRect& r)
{
    return *this << LONG(r.left) << LONG(r.top) << LONG(r.right) << LONG(r.bottom);
}

CArchive& CArchive::operator>>(CRect& r)
{
    // Fields are read in the order they were written. Each is set as it arrives, so an error
    // halfway leaves the earlier ones changed.
    return *this >> r.left >> r.top >> r.right >> r.bottom;
}

// ---- classes and objects ----

DWORD CArchive::NextMapIndex()
{
    // Counting starts at 1 because 0 is the null object. The limit keeps bit 31 of an index free
    // for the class flag.
    if (m_nMapCount >= kMaxMapCount)
        ThrowError(CArchiveException::badIndex, QStringLiteral("too many classes and objects"));
    return m_nMapCount++;
}

void CArchive::WriteIndexTag(DWORD index, bool isClass)
{
    // Index 5 becomes 0x0005 for an object and 0x8005 for a class. Class index 0x7FFF becomes the
    // WORD 0x7FFF and the DWORD 0x80007FFF.
    if (index < kBigObjectTag) {
        *this << WORD(isClass ? (kClassTag | index) : index);
    } else {
        *this << kBigObjectTag << DWORD(isClass ? (kBigClassTag | index) : index);
    }
}

void CArchive::WriteClass(const CRuntimeClass* cls)
{
    if (!cls || cls->m_wSchema == NON_SERIAL_SCHEMA)
        ThrowError(CArchiveException::badClass, QStringLiteral("class %1 cannot be stored").arg(ClassName(cls)));
    if (m_mode != store)
        ThrowError(CArchiveException::readOnly);
    if (auto it = m_storeMap.find(cls); it != m_storeMap.end()) {
        WriteIndexTag(it->second, true);
        return;
    }
    const auto nameLength = WORD(std::strlen(cls->m_lpszClassName));
    *this << kNewClassTag << WORD(cls->m_wSchema) << nameLength;
    WriteBytes(cls->m_lpszClassName, nameLength);
    // The class takes its number before the object that follows it. The first object of a new
    // class gives class 1 and object 2; the next one of that class is written with tag 0x8001 and
    // becomes object 3.
    m_storeMap[cls] = NextMapIndex();
}

const CRuntimeClass* CArchive::LoadNewClass(UINT& schema)
{
    WORD storedSchema = 0;
    WORD nameLength = 0;
    *this >> storedSchema >> nameLength;
    if (nameLength > kMaxClassNameLength)
        ThrowError(CArchiveException::badClass, QStringLiteral("class name of %1 bytes").arg(nameLength));
    const QByteArray name = ReadBytes(nameLength);
    const CRuntimeClass* cls = CRuntimeClass::FromName(name.constData());
    // FromName sees the name only up to its first zero byte. Comparing lengths refuses a record
    // such as "CFoo", a zero and one more byte, which claims 6 bytes but would match the 4 of
    // CFoo.
    if (!cls || std::strlen(cls->m_lpszClassName) != std::size_t(nameLength))
        ThrowError(CArchiveException::badClass, QStringLiteral("unknown class %1").arg(QString::fromLatin1(name)));
    if (cls->SchemaNumber() != storedSchema && !cls->IsVersionable())
        ThrowError(CArchiveException::badSchema,
                   QStringLiteral("class %1 schema %2, expected %3").arg(ClassName(cls)).arg(storedSchema).arg(cls->SchemaNumber()));
    schema = storedSchema;
    return cls;
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requested, UINT* schema, DWORD* objectTag)
{
    if (m_mode != load)
        ThrowError(CArchiveException::writeOnly);
    WORD wTag = 0;
    *this >> wTag;
    DWORD tag = 0;
    // Brings both tag sizes to one form with the class flag in bit 31: 0x8005 becomes 0x80000005,
    // 0x0005 stays 5, and a DWORD tag is already in that form.
    if (wTag == kBigObjectTag)
        *this >> tag;
    else
        tag = (DWORD(wTag & kClassTag) << 16) | DWORD(wTag & ~kClassTag);

    const CRuntimeClass* cls = nullptr;
    UINT classSchema = 0;
    // Must be tested first: widened, 0xFFFF is 0x80007FFF and would pass for class index 0x7FFF. A
    // real reference to that index arrives with wTag 0x7FFF.
    if (wTag == kNewClassTag) {
        cls = LoadNewClass(classSchema);
        const DWORD index = NextMapIndex();
        // Keeps the table exactly as long as the numbers given out, so the bounds checks on stored
        // indices hold.
        m_loadArray.resize(index + 1);
        m_loadArray[index] = {cls, nullptr, classSchema};
    } else if (!(tag & kBigClassTag)) {
        // An object reference (or the null object) where a class may stand.
        if (!objectTag)
            ThrowError(CArchiveException::badIndex, QStringLiteral("object reference %1 where a class was expected").arg(tag));
        *objectTag = tag;
        return nullptr;
    } else {
        const DWORD index = tag & ~kBigClassTag;
        // Refuses the null object, an index not yet given out and an index that names an object,
        // whose cls is null.
        if (index == 0 || index >= m_loadArray.size() || !m_loadArray[index].cls)
            ThrowError(CArchiveException::badIndex, QStringLiteral("class index %1").arg(index));
        cls = m_loadArray[index].cls;
        classSchema = m_loadArray[index].schema;
    }

    if (requested && !cls->IsDerivedFrom(requested))
        ThrowError(CArchiveException::badClass,
                   QStringLiteral("found %1, expected %2").arg(ClassName(cls), ClassName(requested)));
    if (schema)
        *schema = classSchema;
    else
        m_nObjectSchema = classSchema;
    if (objectTag)
        *objectTag = tag;
    return cls;
}

void CArchive::WriteObject(CObject* object)
{
    if (m_mode != store)
        ThrowError(CArchiveException::readOnly);
    if (!object) {
        *this << kNullTag;
        return;
    }
    // The key is the address, so an object must stay alive until storing ends. Another one created
    // at a freed address would be written as a reference to the first.
    if (auto it = m_storeMap.find(object); it != m_storeMap.end()) {
        WriteIndexTag(it->second, false);
        return;
    }
    WriteClass(object->GetRuntimeClass());
    // Entered before Serialize, so an object that leads back to itself is written as an index
    // instead of recursing without end. ReadObject numbers in the same order.
    m_storeMap[object] = NextMapIndex();
    object->Serialize(*this);
}

CObject* CArchive::ReadObject(const CRuntimeClass* requested)
{
    UINT schema = 0;
    DWORD tag = 0;
    const CRuntimeClass* cls = ReadClass(requested, &schema, &tag);
    if (!cls) {
        // Tag 0 finds entry 0 and returns null. An index that belongs to a class is refused, as it
        // names no object.
        if (tag >= m_loadArray.size() || m_loadArray[tag].cls)
            ThrowError(CArchiveException::badIndex, QStringLiteral("object index %1").arg(tag));
        // The table holds plain pointers, so the caller must keep a returned object alive while
        // later records may still refer to it.
        CObject* object = m_loadArray[tag].object;
        if (object && requested && !object->IsKindOf(requested))
            ThrowError(CArchiveException::badClass, QStringLiteral("found %1, expected %2")
                                                        .arg(ClassName(object->GetRuntimeClass()), ClassName(requested)));
        return object;
    }

    std::unique_ptr<CObject> object = cls->CreateObject();
    if (!object)
        ThrowError(CArchiveException::badClass, QStringLiteral("class %1 cannot be created").arg(ClassName(cls)));
    // Entered before it reads itself, so objects inside it can refer to it.
    const DWORD index = NextMapIndex();
    m_loadArray.resize(index + 1);
    m_loadArray[index] = {nullptr, object.get(), 0};

    // Reading an object nested in this one replaces m_nObjectSchema. Saving and restoring it lets
    // the outer Serialize still ask for its own schema afterwards.
    const UINT savedSchema = m_nObjectSchema;
    m_nObjectSchema = schema;
    try {
        object->Serialize(*this);
    } catch (...) {
        // The object is deleted below; nothing may refer to it any more.
        m_loadArray[index].object = nullptr;
        m_nObjectSchema = savedSchema;
        throw;
    }
    m_nObjectSchema = savedSchema;
    // Until here the unique_ptr owns the object, so a throw from Serialize deletes it.
    return object.release();
}

UINT CArchive::GetObjectSchema()
{
    const UINT schema = m_nObjectSchema;
    // A Serialize that needs the schema more than once must keep the first answer.
    m_nObjectSchema = 0xFFFFFFFFu;
    return schema;
}

bool StoreWholeFile(CObject& object, const QString& path, QString* error)
{
    QByteArray bytes;
    try {
        CArchive ar(&bytes, CArchive::store);
        object.Serialize(ar);
        // Called explicitly because the destructor would swallow an error.
        ar.Close();
    } catch (const CArchiveException& e) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, e.GetErrorMessage());
        return false;
    }
    // Reached only with the complete layout in memory, so a Serialize that throws never touches
    // the file at path.
    return WriteWholeFile(path, bytes, error);
}
