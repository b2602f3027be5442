#pragma once
// CTrack: one followed object. Its time-stamped points (C3DTrackElement2009)
// with one frame number each, the stop reactions its evaluation found, its
// WHO class, hyperactivation mark and motion measures. It is the element of
// the tracking document, the unit of a track file, the base of the per-object
// tracks of the following engines, and a data series (CData) that charts,
// tables and exports read.
//
// Count convention: the time field of the FIRST point holds the number of
// points of the track (of the piece, in an engine's buffer), not a time. The
// real time of the first point is that of the second minus the frame
// interval (GetTime(0)).
//
// Series interface: indexed by point, or by frame number when the
// program-wide by-frame switch is on (TrackContext()); then values between
// stored points are interpolated linearly. Every index that reaches the
// point buffer is kept below the point count.
//
// Units: positions in pixels; times in ms; distance, radius and ALH in
// calibration units (the program-wide CBaseObj::m_Calibration factor);
// VCL, VSL, VAP in units per second; BCF in crossings per second; angles in
// radians [0, 2π) inside and degrees in tables.

#include "data/engine/Data.h"
#include "tracking/tracks/StopReaction.h"
#include "tracking/tracks/TrackElement.h"
#include "platform/types/Rect.h"

#include <QString>

#include <ostream>
#include <vector>

class CArchive;
class CCircHist;
class CDataArray;
struct sWhoThresholds;

class CTrack : public CData {
    DECLARE_SERIAL(CTrack)
public:
    static constexpr WORD kObjectKind = 7;

    CTrack();
    ~CTrack() override;
    // Copies points, frames, stop reactions, class, mark and measures; the
    // CBaseObj fields and the segment cursor stay.
    CTrack& operator=(const CTrack& other);

    // ---- points ----
    // Points in use (the engines answer the points of their running piece).
    virtual int GetCount() const { return m_nCount; }
    // The points stored and in use, whatever GetCount answers.
    int GetPointCount() const { return m_nCount; }
    // Sets the capacity to n points, point count 0. Records not written
    // since read as zero. A negative n throws the invalid-argument exception.
    void SetSize(int n, int growBy) override;
    int GetCapacity() const { return m_nCapacity; }
    bool HasPointBuffer() const { return m_bHasBuffer; }
    // 0 when the track is full; else stores the point and its frame in the
    // next slot and keeps it when advance is 1.
    int AddPoint(const C3DTrackElement2009& point, WORD frame, int advance = 1);
    void RemoveAllPoints() { m_nCount = 0; }
    // The stored record i (i below the capacity).
    const C3DTrackElement2009& GetElement(int i) const;
    C3DTrackElement2009& GetElement(int i);

    // ---- series interface ----
    int GetSeriesLength() const;
    int GetSize() const override { return GetSeriesLength(); }
    double GetStep() const override { return 1.0; }
    virtual double GetPosX(int i) const;
    virtual double GetPosY(int i) const;
    virtual double GetPosZ(int i) const;
    double GetX(int i) const override { return GetPosX(i); }
    double GetY(int i) const override { return GetPosY(i); }
    // Five-point moving average of the stored values (never interpolated);
    // the first and last index give the stored value itself.
    double GetAvgPosX(int i) const;
    double GetAvgPosY(int i) const;
    double GetAvgX(int i) const override { return GetAvgPosX(i); }
    double GetAvgY(int i) const override { return GetAvgPosY(i); }
    void ResetCount() override { RemoveAllPoints(); }
    int GetChannelCount() const override { return 14; }
    QString GetChannelName(int c) const override;
    double GetChannelValue(int i, int c) const override;

    // ---- point access ----
    int GetFrame(int i) const;
    // Point 0: time of point 1 minus the frame interval (0 for a track of
    // fewer than 2 points).
    long long GetTime(int i) const;
    double GetArea(int i) const;
    double GetOutline(int i) const;
    // The main-axis angle negated, radians.
    double GetAngle(int i) const;
    DWORD GetGreenEven(int i) const;
    DWORD GetGreenOdd(int i) const;
    double GetFormFactor(int i) const;
    double GetPointDistance(int a, int b) const;
    // Where the object is expected next (by the virtual GetCount).
    CPoint PredictPosition() const;
    COLORREF GetClassColor() const;
    int CountStops(BOOL isLong) const;
    const std::vector<CStopReaction>& GetStopReactions() const { return m_Stops; }
    // Index k of the stored point at or before frame f and the fraction to
    // the next one.
    int FindFrame(int frame, double* fraction) const;

    // ---- table columns ----
    // Non-zero mask: per-point titles; zero: per-track titles.
    void GetColumnTitles(QStringList& titles, DWORD mask) const override;
    virtual QString GetTrackText(int col) const;
    virtual QString GetPointText(int col, int point) const;
    QString GetText(int col) const override { return GetTrackText(col); }
    QString GetText(int col, int row) const override { return GetPointText(col, row); }
    // One line per point, a header line first; fields joined by separator.
    void ExportPoints(std::ostream& out, const QString& separator) const;

    // ---- merging ----
    // Distance from this track's end to other's start when other may
    // continue it, else -1.0.
    double GetMergeDistance(const CTrack& other) const;
    void Append(const CTrack& other);

    // ---- stored points ----
    // Storing: the points raw, 32 bytes each, the count record included.
    // Loading: one track of a file of that version (see TrackElement.h);
    // a count that the remaining bytes cannot hold, or a negative one, throws
    // CArchiveException naming the byte offset before anything is allocated.
    virtual void SerializePoints(CArchive& ar, int version);

    // ---- motion measures ----
    void Evaluate(int stopThreshold, float aspect);
    int CountCrossings(double* alh) const;
    double GetDirection(int i, int window) const;
    double GetBendDirection(int i, int minChord) const;
    double GetTurnConsistency() const;
    double GetLinearity() const;
    double GetStraightness() const;
    double GetVapRatio() const;
    void AddSegmentSpeeds(CDataArray* speeds, CCircHist* histogram, const double* reference, int minLength,
                          BOOL restart, float aspect);

    // ---- classification ----
    void ClassifyScheme0(const sWhoThresholds& t);
    void ClassifyScheme1(const sWhoThresholds& t);
    void ClassifyScheme2(const sWhoThresholds& t);
    // The scheme that the "TrackClassification" setting names (0, 1, 2);
    // any other value classifies nothing.
    void Classify(int scheme, const sWhoThresholds& t);
    // "a" .. "d" for the WHO class.
    QString GetClassLetter() const;

    int m_nWhoClass = 0;     // 0 unclassified, 1..5
    int m_nHyper = 0;        // 0 none, 1 hyperactive, 2 transitional
    int m_nMeanX = 0;        // centre of the track, pixels
    int m_nMeanY = 0;
    double m_dRadius = 0.0;  // units
    double m_dRadiusSpread = 0.0;
    int m_nDistPix = 0;      // the path length in whole pixels (truncated)
    double m_dDistance = 0.0;
    double m_dVCL = 0.0;
    double m_dVSL = 0.0;
    double m_dVAP = 0.0;
    int m_nCrossings = 0;
    double m_dBCF = 0.0;
    double m_dALH = 0.0;
    int m_nSegmentCursor = 0; // next segment of AddSegmentSpeeds

protected:
    // Positions (as GetPosX/Y) and smoothed positions (as GetAvgPosX/Y) of
    // series indices 0 .. n-1, taken once for the measures.
    struct sPathSamples {
        std::vector<double> x, y, ax, ay;
    };
    void SamplePath(int n, sPathSamples& path) const;
    // CountCrossings over samples of the whole series.
    int CountCrossings(const sPathSamples& path, double* alh) const;
    // The stored time of point i whatever the reading mode (point 0 as
    // GetTime(0)).
    long long StoredTime(int i) const;
    // i kept inside the points (0 .. count-1).
    int ClampIndex(int i) const { return i < 0 ? 0 : i >= m_nCount ? (m_nCount > 0 ? m_nCount - 1 : 0) : i; }
    // The value of field at series index i: by frame interpolated.
    template <class Field>
    double Interpolated(int i, Field field) const;
    // Makes the first n records (n within the capacity) writable, growing
    // the stored records geometrically.
    void Reach(int n);

    // The records written so far (the capacity's first records; every one
    // beyond them reads as zero): an engine gives each object thousands of
    // points of capacity, and zeroing them all up front cost more than the
    // following itself.
    std::vector<C3DTrackElement2009> m_Points;
    std::vector<WORD> m_Frames;
    std::vector<CStopReaction> m_Stops;
    int m_nCount = 0;
    int m_nCapacity = 0;
    bool m_bHasBuffer = false;
};

// The colour of a WHO class in every plot.
COLORREF GetWhoClassColor(int whoClass);
