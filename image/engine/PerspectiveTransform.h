#pragma once
// The record of a perspective rectification: four image points marking the
// corners of a rectangular area on the specimen plane (front left, front
// right, back left, back right) and the real width and height (depth) of that
// area, in millimetres. A measurement profile keeps it and stores it through
// the XML archive; the computed matrix is not stored.

#include "platform/object/Object.h"
#include "platform/types/Rect.h"

namespace cv {
class Mat;
}

class CPerspectiveTransform : public CObject {
    void ReleaseMatrix();

    DECLARE_SERIAL(CPerspectiveTransform)
public:
    cv::Mat* m_pMatrix = nullptr; // owned only while m_bOwner is set
    CPoint m_FL;
    CPoint m_FR;
    CPoint m_BL;
    CPoint m_BR;
    double m_Width = 0.0;
    double m_Height = 0.0;
    int m_bOwner = 0;

    CPerspectiveTransform() = default;
    // Releases the matrix only when the record owns it.
    ~CPerspectiveTransform() override;
    CPerspectiveTransform(const CPerspectiveTransform&) = delete;
    CPerspectiveTransform& operator=(const CPerspectiveTransform&) = delete;

    // Computes the matrix that maps the image onto the marked area: the
    // front left corner is the origin, x runs towards front right (Width at
    // FR), y towards back left (Height at BL), both in the area's units. The
    // record then owns the matrix. FALSE, and no matrix, when the size is not
    // positive or the corners do not span a quadrilateral.
    BOOL Compute();
    bool IsComputed() const { return m_pMatrix != nullptr; }
    // Image pixel -> position on the area, and back; false without a matrix
    // or for a point on the horizon of the mapping.
    bool ImageToPlane(double x, double y, double& px, double& py) const;
    bool PlaneToImage(double px, double py, double& x, double& y) const;

    // Through the XML archive only: the child element
    // "CPerspectiveTransform" of the current element with "FL", "FR", "BL",
    // "BR" ("x,y"), "Width" and "Height". Loading a profile without that
    // element leaves the record as it was; loading clears the owner flag
    // and lets go of a matrix computed for the old corners.
    void Serialize(CArchive& ar) override;
};
