/*
 * Checks a zip archive held in memory by walking its directory and reading back the parts it
 * lists. CheckWorkbook searches backwards for the end record, fills a Part from each directory
 * entry and hands it to CheckPart. That unpacks the part in chunks, and one lambda feeds each
 * chunk to the checksum, the byte count and, for XML, a stream parser. Offsets read from the
 * archive go through Fits before they are used, and the first fault ends the walk.
 */
#include "platform/excel/WorkbookCheck.h"

#include <QByteArray>
#include <QXmlStreamReader>

#include <algorithm>

#include <zlib.h>

namespace {

constexpr quint32 kEndOfDirectory = 0x06054b50;
constexpr quint32 kDirectoryEntry = 0x02014b50;
constexpr quint32 kLocalHeader = 0x04034b50;

// Little-endian: the bytes 50 4b give 0x4b50. The uchar casts keep bytes above 0x7f from being
// sign-extended, and the caller must have checked the range.
quint32 Get16(const QByteArray& b, qint64 at)
{
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8;
}

quint32 Get32(const QByteArray& b, qint64 at)
{
    return Get16(b, at) | Get16(b, at + 2) << 16;
}

// Subtracts instead of adding so that a huge size cannot overflow: with 100 bytes, at 90 and size
// 20, 20 <= 10 fails.
bool Fits(const QByteArray& b, qint64 at, qint64 size)
{
    return at >= 0 && size >= 0 && at <= b.size() && size <= b.size() - at;
}

// One part of the archive as its directory entry describes it.
struct Part {
    QString name;
    quint32 method = 0;
    quint32 crc = 0;
    qint64 packed = 0;
    qint64 size = 0;
    qint64 localHeader = 0;
};

// Inflates (or copies) the part's bytes, checks its size and checksum and,
// for an XML part, that the XML runs whole to its end.
QString CheckPart(const QByteArray& bytes, const Part& part)
{
    const QString broken = QStringLiteral("the part %1 is damaged").arg(part.name);
    if (!Fits(bytes, part.localHeader, 30) || Get32(bytes, part.localHeader) != kLocalHeader)
        return broken;
    // The local header has its own name and extra-field lengths, which may differ from the
    // directory's. A header at 0 with a 15-byte name and no extra field puts the data at 45.
    const qint64 data = part.localHeader + 30 + Get16(bytes, part.localHeader + 26) + Get16(bytes, part.localHeader + 28);
    if (!Fits(bytes, data, part.packed))
        return broken;
    const bool isXml = part.name.endsWith(QLatin1String(".xml")) || part.name.endsWith(QLatin1String(".rels"));
    QXmlStreamReader xml;
    uLong crc = crc32(0, nullptr, 0);
    qint64 total = 0;
    const auto take = [&](const char* chunk, qint64 n) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk), uInt(n));
        total += n;
        if (isXml) {
            xml.addData(QByteArray(chunk, n));
            // Drains the parser after each chunk. Running out of data is reported as a premature
            // end, which the next addData lets it recover from.
            while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::Invalid) {
            }
        }
    };
    const char* in = bytes.constData() + data;
    if (part.method == 0) {
        take(in, part.packed);
    } else if (part.method == 8) {
        z_stream z{};
        // Negative window bits select raw deflate, because zip entries carry no zlib header.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return broken;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
        z.avail_in = uInt(part.packed);
        QByteArray out(256 * 1024, Qt::Uninitialized);
        int state = Z_OK;
        // Input that stops too soon leaves inflate unable to progress; it then returns an error
        // instead of Z_OK, so the loop still ends.
        while (state == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            state = inflate(&z, Z_NO_FLUSH);
            take(out.constData(), out.size() - qint64(z.avail_out));
        }
        inflateEnd(&z);
        if (state != Z_STREAM_END)
            return broken;
    } else {
        return QStringLiteral("the part %1 is stored in an unknown way").arg(part.name);
    }
    if (total != part.size || crc != part.crc)
        return broken;
    // After the last chunk a premature end is final, so an XML part cut short fails here even when
    // its size and checksum match.
    if (isXml && (xml.hasError() || !xml.atEnd()))
        return QStringLiteral("the part %1 ends early").arg(part.name);
    return {};
}

} // namespace

QString CheckWorkbook(const QByteArray& bytes)
{
    const QString notAWorkbook = QStringLiteral("the file is not a whole workbook");
    // The directory's end record: the last 22 bytes, or before a comment.
    qint64 end = bytes.size() - 22;
    // The archive comment's length is a 16-bit field, so the record starts at most 65535 bytes
    // before the last possible place.
    const qint64 earliest = std::max<qint64>(0, end - 0xFFFF);
    while (end >= earliest && !(end >= 0 && Get32(bytes, end) == kEndOfDirectory))
        --end;
    if (end < earliest)
        return notAWorkbook;
    const quint32 count = Get16(bytes, end + 10);
    const qint64 directorySize = Get32(bytes, end + 12);
    qint64 at = Get32(bytes, end + 16);
    if (count == 0 || !Fits(bytes, at, directorySize) || at + directorySize > end)
        return notAWorkbook;
    bool sheet = false;
    for (quint32 i = 0; i < count; ++i) {
        if (!Fits(bytes, at, 46) || Get32(bytes, at) != kDirectoryEntry)
            return notAWorkbook;
        Part part;
        part.method = Get16(bytes, at + 10);
        part.crc = Get32(bytes, at + 16);
        part.packed = Get32(bytes, at + 20);
        part.size = Get32(bytes, at + 24);
        const qint64 nameSize = Get16(bytes, at + 28);
        const qint64 skip = nameSize + Get16(bytes, at + 30) + Get16(bytes, at + 32);
        part.localHeader = Get32(bytes, at + 42);
        if (!Fits(bytes, at + 46, skip))
            return notAWorkbook;
        part.name = QString::fromUtf8(bytes.constData() + at + 46, nameSize);
        // One name under this folder is enough; an otherwise sound zip without any is refused at
        // the end.
        sheet = sheet || part.name.startsWith(QLatin1String("xl/worksheets/"));
        const QString fault = CheckPart(bytes, part);
        if (!fault.isEmpty())
            return fault;
        at += 46 + skip;
    }
    return sheet ? QString() : notAWorkbook;
}
