#include "capture/AviFrameCount.h"

#include <QFile>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct ChunkHeader {
    char id[4];
    quint32 size = 0;
};

bool ReadHeader(QFile& file, ChunkHeader& header)
{
    unsigned char bytes[8];
    if (file.read(reinterpret_cast<char*>(bytes), 8) != 8)
        return false;
    std::memcpy(header.id, bytes, 4);
    header.size = quint32(bytes[4]) | quint32(bytes[5]) << 8 | quint32(bytes[6]) << 16 | quint32(bytes[7]) << 24;
    return true;
}

bool IdIs(const char* id, const char* expected)
{
    return std::memcmp(id, expected, 4) == 0;
}

bool ReadFourCC(QFile& file, char* fourcc)
{
    return file.read(fourcc, 4) == 4;
}

// Counts the complete video chunks in [begin, end) of a list's body;
// "rec " lists inside are walked too. The walk keeps its own stack of the
// lists it is in, so a file of deeply nested lists cannot exhaust the
// program's stack.
long CountVideoChunks(QFile& file, qint64 begin, qint64 end)
{
    struct Level {
        qint64 resume; // where the enclosing list goes on after this one
        qint64 end;    // the enclosing list's end
    };
    std::vector<Level> outer;
    long frames = 0;
    qint64 at = begin;
    for (;;) {
        ChunkHeader chunk;
        if (at + 8 > end || !file.seek(at) || !ReadHeader(file, chunk)) {
            // The current list ends here (as a damaged chunk ends it too):
            // the walk goes on in the enclosing one.
            if (outer.empty())
                break;
            at = outer.back().resume;
            end = outer.back().end;
            outer.pop_back();
            continue;
        }
        const qint64 body = at + 8;
        const qint64 next = body + qint64(chunk.size) + (chunk.size & 1);
        if (IdIs(chunk.id, "LIST")) {
            char type[4];
            if (!ReadFourCC(file, type)) {
                at = end; // a damaged list header ends the current list
                continue;
            }
            outer.push_back({next, end});
            end = std::min(body + qint64(chunk.size), end);
            at = body + 4;
            continue;
        }
        if (chunk.id[2] == 'd' && (chunk.id[3] == 'c' || chunk.id[3] == 'b')) {
            if (body + qint64(chunk.size) > end) { // cut short: it ends the current list
                at = end;
                continue;
            }
            ++frames;
        }
        at = next;
    }
    return frames;
}

} // namespace

long CountAviFrames(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const qint64 size = file.size();
    long frames = 0;
    bool first = true;
    qint64 at = 0;
    while (at + 12 <= size) {
        if (!file.seek(at))
            return -1;
        ChunkHeader riff;
        char form[4];
        if (!ReadHeader(file, riff) || !ReadFourCC(file, form))
            return first ? -1 : frames;
        if (!IdIs(riff.id, "RIFF") || !(IdIs(form, first ? "AVI " : "AVIX")))
            return first ? -1 : frames;
        first = false;
        const qint64 riffEnd = std::min(at + 8 + qint64(riff.size), size);
        qint64 inner = at + 12;
        while (inner + 8 <= riffEnd) {
            if (!file.seek(inner))
                return -1;
            ChunkHeader chunk;
            if (!ReadHeader(file, chunk))
                break;
            const qint64 body = inner + 8;
            if (IdIs(chunk.id, "LIST")) {
                char type[4];
                if (!ReadFourCC(file, type))
                    break;
                if (IdIs(type, "movi"))
                    frames += CountVideoChunks(file, body + 4, std::min(body + qint64(chunk.size), riffEnd));
            }
            inner = body + qint64(chunk.size) + (chunk.size & 1);
        }
        at = at + 8 + qint64(riff.size) + (riff.size & 1);
    }
    return first ? -1 : frames;
}

qint64 AviDeclaredEnd(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const qint64 size = file.size();
    qint64 at = 0;
    bool first = true;
    while (first || at + 12 <= size) {
        ChunkHeader riff;
        char form[4];
        if (!file.seek(at) || !ReadHeader(file, riff) || !ReadFourCC(file, form) || !IdIs(riff.id, "RIFF") ||
            !IdIs(form, first ? "AVI " : "AVIX"))
            return first ? -1 : at;
        first = false;
        at += 8 + qint64(riff.size) + (riff.size & 1);
    }
    return at;
}
