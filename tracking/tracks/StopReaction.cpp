/*
 * Copies one stop of a track and turns it into a table row: GetColumnTitles names the five columns
 * and GetText fills them under the same numbering, so the two must change together.
 */
#include "tracking/tracks/StopReaction.h"

IMPLEMENT_DYNCREATE(CStopReaction, CBaseObj)

CStopReaction::CStopReaction(int frames, int angle, int stopIndex, BOOL isLong)
    : m_nFrames(frames), m_nAngle(angle), m_nStopIndex(stopIndex), m_bLong(isLong)
{
}

CStopReaction::CStopReaction(const CStopReaction& other) : CBaseObj()
{
    *this = other;
}

// Takes over the four stop fields and leaves the base part as it is; the copy constructor relies
// on this after building a fresh base.
CStopReaction& CStopReaction::operator=(const CStopReaction& other)
{
    m_nFrames = other.m_nFrames;
    m_nAngle = other.m_nAngle;
    m_nStopIndex = other.m_nStopIndex;
    m_bLong = other.m_bLong;
    return *this;
}

void CStopReaction::GetColumnTitles(QStringList& titles, DWORD) const
{
    titles = {QStringLiteral("Index"), QStringLiteral("Frames"), QStringLiteral("Angle"), QStringLiteral("Stop Index"),
              QStringLiteral("Stop Class")};
}

QString CStopReaction::GetText(int col) const
{
    switch (col) {
    case 0: return QStringLiteral("0");
    case 1: return QString::number(m_nFrames);
    case 2: return QString::number(m_nAngle);
    case 3: return QString::number(m_nStopIndex);
    case 4: return m_bLong ? QStringLiteral("Long") : QStringLiteral("Short");
    default: return {};
    }
}
