#pragma once
// CFolLkPyrFlow: the image and point side of the feature-point following.
// It copies each frame, keeps the grey image of the current and of the
// previous frame, finds good features to track, carries a list of points
// from frame to frame with pyramidal Lucas-Kanade optical flow, drops the
// points the flow loses, merges new features into the list and reads start
// positions from a text file. Every OpenCV call of the feature following is
// in this class.
//
// Coordinates: the frames are held top-down (row 0 the top row). Frames
// that arrive bottom-up (a CDIB's stored rows) are flipped after copying;
// frames copied over the target image top-down (frame memory of a board)
// are taken as they are. The points inside are relative to the region of
// interest; every Get...Point answers full-image pixels (rounded, plus the
// region's corner) and AddFeature / RemoveNearestFeature take them.
//
// Capacity: the point arrays hold m_nAlloc points. A call that asks for
// another capacity keeps the tracked points (the capacity covers them) and
// no point is ever stored beyond it.
//
// OpenCV refuses bad input with cv::Exception; it passes through to the
// run, which ends cleanly.

#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

#include <QString>

#include <opencv2/core/mat.hpp>

#include <vector>

class CDIB;

class CFolLkPyrFlow {
public:
    static constexpr double kDefaultQuality = 0.04;
    static constexpr double kDefaultMinDistance = 3.0;
    // New features keep at least this distance to every tracked point.
    static constexpr int kNewFeatureDistance = 10;
    // The header phrase of the start-position file and the line limit of
    // its reading (a longer line is read in pieces of 59 characters).
    static constexpr const char* kStartFileHeader = "Torvex Tracking Import File";
    static constexpr int kLineLimit = 60;

    CFolLkPyrFlow() = default;

    // Frame size and bytes per pixel from source, images made, the flip
    // flag stored, the region applied (null: the whole frame).
    void Init(CDIB* source, const CRect* region, BOOL flip);
    // A rectangle reaching outside the frame, or to its right or bottom
    // edge, is refused (FALSE) and the previous region stays.
    BOOL SetRegion(const CRect& rect);
    // The pixels of image (as stored) into the frame copy; flipped with
    // m_bFlip.
    void CopyFrame(CDIB* image);
    void Reserve(int n);
    void FreeArrays();
    void ReleaseImages();

    CPoint GetCurPoint(int i) const;
    CPoint GetPrevPoint(int i) const;
    CPoint GetNewPoint(int i) const;

    // Up to n features into the tracked list; m_nCount.
    int FindFeatures(int n);
    // Appends (x, y); the new m_nCount (unchanged when the list is full).
    int AddFeature(int x, int y, int n);
    // The index of the removed point nearest to (x, y), -1 when empty.
    int RemoveNearestFeature(int x, int y);
    // Removes point i of the tracked list.
    void RemovePoint(int i);
    // The start positions of the file as the tracked list; m_nCount.
    int ReadStartPositions(const QString& path);
    // One flow step of the tracked list; the number of points lost, their
    // former indices in m_Lost.
    int TrackPoints();
    // New features into the free positions listed in m_Lost (increasing);
    // the number inserted, each appended to out in full-image pixels.
    int FindNewFeatures(int n, std::vector<CPoint>* out);
    // Flow of the features found in the previous frame, then a new search.
    void TrackAndDetect(int n);

    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nBytes = 0;
    cv::Mat m_Image;
    cv::Mat m_Grey;
    cv::Mat m_PrevGrey;
    std::vector<cv::Point2f> m_PrevPts;
    std::vector<cv::Point2f> m_CurPts;
    std::vector<cv::Point2f> m_NewPts;
    std::vector<unsigned char> m_Status;
    std::vector<float> m_Error;
    int m_nFlowFlags = 0; // bit 0: the previous frame's flow is known
    int m_nNewCount = 0;
    int m_nCount = 0;
    int m_nAlloc = 0;
    int m_nFrames = 0;
    BOOL m_bFlip = FALSE;
    std::vector<int> m_Lost;
    int m_nRoiX = 0;
    int m_nRoiY = 0;
    CRect m_Region;
    double m_dQuality = kDefaultQuality;
    double m_dMinDistance = kDefaultMinDistance;

private:
    bool HasImages() const { return !m_Grey.empty(); }
    void ToGrey();
    cv::Rect RegionRect() const;
    // Good features of the grey region, at most n.
    void Detect(int n, std::vector<cv::Point2f>& points, int* count);
    CPoint ToImage(const cv::Point2f& p) const;
};
