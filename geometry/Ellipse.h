#pragma once
// The ellipse model: centre, two half axes (a along x, b along y before
// rotation) and a rotation in radians, counter-clockwise in the coordinate
// frame of the points. Offers geometry queries, editing through grab handles,
// drawing with a QPainter, an optional forced axis relation a / b, and the fit
// to a list of points through its own gradient-descent optimizer.
//
// Handles: 1 the centre, 2 the end of the y axis at centre y - b, 3 at
// centre y + b, 4 the end of the x axis at centre x - a, 5 at centre x + a;
// each a square of half size "grab size" around its point, moved with the
// ellipse's rotation. A grab size of 0 means no handles.

#include "geometry/DecGradOpt.h"
#include "geometry/GeoRect.h"
#include "geometry/Point.h"

#include <QPoint>

#include <array>
#include <cstdint>
#include <memory>

class Line;
class QPainter;

class CEllipse {
public:
    static constexpr const char* kClassName = "CEllipse";

    // Centre (50, 50), half axes 50 and 50, no rotation, no handles.
    CEllipse();
    CEllipse(double a, double b, point& centre, double rotation);
    // Centre and half axes from the rectangle (see ValFromRect).
    CEllipse(int left, int top, int right, int bottom, int grabSize);
    CEllipse(const CEllipse&) = delete;
    // Copies the model, the relation, the force flag and the grab size; the
    // optimizer stays this ellipse's own.
    CEllipse& operator=(const CEllipse& other);
    virtual ~CEllipse();
    virtual const char* GetRuntimeClassName() const { return kClassName; }

    // The optimizer of the fit and its settings file (a CDecGradOpt result
    // code, or -1 without optimizer).
    CDecGradOpt* GetpDGO() const { return m_dgo.get(); }
    int DGOParamFile(const char* path);

    double GetXAxis() const { return m_a; }
    double GetYAxis() const { return m_b; }
    double GetRotation() const { return m_rotation; }
    point GetCenter() const { return m_center; }
    double GetRadius() const { return (m_a + m_b) / 2.0; }
    // The current a / b (not the stored relation).
    double GetAxisRelation() const { return m_a / m_b; }
    bool IsCircleForced() const { return m_forceRel; }

    void SetRotation(double rotation) { m_rotation = rotation; }
    void SetCenter(const point* centre) { m_center.set(centre->getx(), centre->gety()); }
    void SetCenter(double x, double y) { m_center.set(x, y); }
    void SetCenterX(double x) { m_center.setx(x); }
    void SetCenterY(double y) { m_center.sety(y); }
    // The stored relation kept while the force flag is set.
    void SetAxisRelation(double relation) { m_relation = relation; }
    double GetStoredAxisRelation() const { return m_relation; }
    void SetForceRel(bool force) { m_forceRel = force; }
    bool SwitchForceCircle();
    void SetGrabSize(std::uint16_t size) { m_grabSize = size; }
    std::uint16_t GetGrabSize() const { return m_grabSize; }
    void SetDimension(const GeoRect* rect) { ValFromRect(rect); }
    void SetDimension(int left, int top, int right, int bottom);

    // With the force flag set (and a relation not 0) the other axis follows.
    void SetXAxis(double a);
    void SetYAxis(double b);

    // Centre and half axes from a rectangle, in integer arithmetic.
    void ValFromRect(const GeoRect* rect);
    // The axis-parallel bounding rectangle, truncated to integers.
    void ValToRect(GeoRect* rect) const;

    // Geometry; angles in radians unless stated.
    point GetPointOnEllipse(double t) const;
    point GetPointOnEllipse(int degrees) const;
    // Turns about the centre by the rotation (back = 1: by minus the rotation).
    void Rotate(point* p, int back) const;
    void Rotate(QPoint* p, int back) const;
    // Moves the rectangle so that its centre turns.
    void Rotate(GeoRect* rect, int back) const;
    // Subtracts (in = 1) or adds (in = 0) the centre.
    void SwitchCoOrg(point* p, int in) const;
    // Polar angle of p about the centre; its distance from the centre when asked.
    double GetRelPolPos(const point* p, double* radius = nullptr) const;
    // The outline point in direction phi of the ellipse's own frame.
    point GetPolarPoint(double phi) const;
    // Quadrant of p about the centre (1..4), 0 at the centre.
    int QCheck(const point* p) const;
    // Signed distance of p from the outline along its polar ray: negative
    // inside; -DBL_MAX for no point.
    double WhereIsPoint(const point* p) const;
    // 0, 1 or 2 crossings of the line with the outline, in out[0], out[1],
    // with their line parameters (start + lambda * direction) when asked.
    std::uint16_t InterSectionWLine(const Line* line, point* out, double* lambdas = nullptr) const;
    // The outline points with the largest y, smallest y, smallest x and
    // largest x; false when an axis is 0.
    int GetBoundingPositions(point* top, point* bottom, point* left, point* right) const;
    // Where the horizontal line at y cuts the outline (x1 <= x2): 2 strictly
    // between the extreme y values, 1 at an extreme, 0 outside.
    std::uint16_t GetXVal(double y, double* x1, double* x2) const;
    // Whether p lies in the region bounded by ValToRect (rotation not applied).
    int IsPointInEllipse(const QPoint* p) const;

    // Handles (only with a grab size).
    void CalcRects();
    const GeoRect& GetHandleRect(int handle) const;
    // The handle under p: centre first, then 2, 3, 4, 5; 0 for none.
    int GetPointPos(const QPoint* p);
    // The centre of handle 2..5, or the ellipse's centre.
    QPoint GetPos(int handle);
    // Drags a handle to p; the opposite end of the axis stays. False for handle 0.
    std::uint16_t SetNewVal(const QPoint* p, int handle);

    // Drawing with a solid pen of the width and colour (0x00BBGGRR) and no fill.
    // A rotated ellipse with segments > 0 is a polyline of segments pieces
    // (points multiplied by scale); otherwise the axis-parallel ellipse of
    // ValToRect. Handles with a grab size; a centre cross of half size cross.
    void Draw(QPainter* dc, std::uint32_t colour, int width, int segments, std::uint16_t cross,
              std::uint16_t scale);
    // The same for a painter whose window and viewport differ: coordinates are
    // scaled to device pixels and drawn 1:1 (pen widths in device pixels);
    // handles only when window and viewport already agree.
    void DrawNotMM_TEXT(QPainter* dc, std::uint32_t colour, int width, int segments,
                        std::uint16_t cross);
    static void cross(QPainter* dc, long x, long y, int half);

    // Fits the model to the points and returns the cost of the result. The
    // two doubles have no effect.
    double FitEll(const point* points, int n, double = 0.0, double = 0.0);
    // Sum over the points of the squared distance to the outline along the
    // point's polar ray.
    double CalcChiForFit(const point* points, int n) const;

protected:
    void InitDGO();

private:
    double Fit(const point* points, int n, double, double);
    void StoreRelation();
    void DrawShape(QPainter* dc, int segments, double sx, double sy, int scale) const;
    static double FitCost(double* parameters, int n, void* user);

    double m_a = 50.0;
    double m_b = 50.0;
    double m_rotation = 0.0;
    point m_center{50.0, 50.0};
    bool m_forceRel = false;
    double m_relation = 1.0;
    std::unique_ptr<CDecGradOpt> m_dgo;
    // top (2), bottom (3), left (4), right (5), centre (1)
    std::array<GeoRect, 5> m_handles{};
    std::uint16_t m_grabSize = 0;
};
