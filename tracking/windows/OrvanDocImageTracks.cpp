/*
 * Answers read-only questions about tracks by index. Every lookup passes one range check, so a bad
 * index gives a neutral answer (0, false, black) instead of an exception.
 */
#include "tracking/windows/OrvanDoc.h"

#include "tracking/tracks/Track.h"

namespace {
// The track at i, or null for an index out of range (the list itself throws).
const CTrack* TrackOrNull(const COrvanDoc& doc, int i)
{
    return i >= 0 && i < doc.GetObjectCount() ? doc.GetTrack(i) : nullptr;
}
} // namespace

// Hidden tracks count too, so indices run over the whole list.
int COrvanDoc::GetTrackCount() const { return GetObjectCount(); }

bool COrvanDoc::IsTrackVisible(int track) const
{
    const CTrack* t = TrackOrNull(*this, track);
    return t && !t->m_bHidden;
}

int COrvanDoc::GetTrackPointCount(int track) const
{
    const CTrack* t = TrackOrNull(*this, track);
    return t ? t->GetPointCount() : 0;
}

CPoint COrvanDoc::GetTrackPoint(int track, int index) const
{
    const CTrack* t = TrackOrNull(*this, track);
    // (0, 0) can also be a real position; GetTrackPointCount tells which indices are valid.
    if (!t || index < 0 || index >= t->GetPointCount())
        return CPoint(0, 0);
    const C3DTrackElement2009& e = t->GetElement(index);
    return CPoint(e.m_X, e.m_Y);
}

COLORREF COrvanDoc::GetTrackClassColor(int track) const
{
    const CTrack* t = TrackOrNull(*this, track);
    return t ? t->GetClassColor() : RGB(0, 0, 0);
}
