#pragma once
// CFolDoc: the base of the three following engines. It owns up to 1000
// object slots (each a track whose point buffer holds the object's pieces
// one after the other), counts the result codes 10 to 23 of the search,
// keeps the number of track pieces in the run's file, and draws and writes
// the pieces.
//
// Pieces in an object's buffer follow the count convention of tracks: the
// first point of each finished piece holds the piece's number of points;
// the first point of the running piece holds 0 until the piece ends.

#include "platform/types/WinTypes.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

class CArchive;
class CDC;
class CTrack;

class CFolDoc {
public:
    static constexpr int kMaxObjects = 1000;
    static constexpr int kFirstResult = 10;
    static constexpr int kLastResult = 23;
    // An object writes its pieces only from this many points on.
    static constexpr int kMinWrittenPoints = 5;

    CFolDoc() = default;
    // Deletes the objects in the slots.
    virtual ~CFolDoc();
    CFolDoc(const CFolDoc&) = delete;
    CFolDoc& operator=(const CFolDoc&) = delete;

    // For every object with a running piece of at least two points, a line
    // from its second-last to its last point, with the DC's pen.
    virtual void DrawSteps(CDC* dc);
    // Every finished piece of every object as a polyline, with the DC's pen.
    virtual void DrawTracks(CDC* dc);
    // Appends the finished pieces of every object of at least 5 points to
    // the end of the track file, adds them to m_nPieces, flushes, rewrites
    // the track count at byte 66 and returns to the end. A total above
    // 65535 is refused before anything is written. With m_bWriteOnce (the
    // engines whose objects keep their pieces across batches) each piece
    // is written once: a later call writes only the pieces finished since,
    // and the retired objects' pieces (then deletes them); otherwise every
    // finished piece in the buffers.
    virtual void WriteTracks(CArchive& ar);
    // Empties the slot for a new object: an object holding pieces not yet
    // written is kept aside until the next WriteTracks, any other deleted.
    void RetireSlot(int slot);
    // Whether the slot's object holds a finished piece not yet written.
    bool HasUnwrittenPieces(int slot) const;

    // Counts one result of the search (codes 10 to 23; others are ignored).
    void CountResult(int code);
    DWORD GetResultCount(int code) const;
    // "Tracking stopped! --- Protokoll:" and one line per counter.
    QString GetProtocol() const;

    // Pieces in the file: preset by the run with the tracks the file holds.
    DWORD m_nPieces = 0;
    bool m_bWriteOnce = false;
    std::array<DWORD, kLastResult - kFirstResult + 1> m_nResult{};
    std::array<CTrack*, kMaxObjects> m_pObj{};

protected:
    // Where the unwritten pieces of a slot's object begin.
    std::array<int, kMaxObjects> m_nWrittenEnd{};
    // Objects taken out of their slots with pieces still to write, and
    // where those begin.
    std::vector<std::pair<std::unique_ptr<CTrack>, int>> m_Retired;

    // Calls visit(first, count) for each finished piece of the track and
    // returns the index where the running piece (or the free space) starts.
    template <class Visit>
    static int ForEachPiece(const CTrack& track, Visit visit);
};
