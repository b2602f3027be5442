/*
 * Turns tracks into a list of coloured primitives and draws that list in software. The constructor
 * fixes the centre, scale and projection plane and puts the floor and two walls into m_Primitives;
 * AddTrack maps a track through Map and appends to the same list, so repeated calls add up. Paint
 * sends the vertices through Project, which combines Projection and ModelView, and draws in list
 * order with the dots last. As QPainter has no depth buffer, this order alone decides what covers
 * what.
 */
#include "tracking/windows/TrackScene3D.h"

#include "tracking/tracks/Track.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

// The alpha of 0.5 has no effect in Paint, which builds an opaque colour from red, green and blue.
const QColor CTrackScene3D::kWall = QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.5f);
const QColor CTrackScene3D::kProjection = QColor::fromRgbF(1.0f, 0.0f, 0.0f, 1.0f);
const QColor CTrackScene3D::kTrack = QColor::fromRgbF(0.0f, 0.0f, 1.0f, 1.0f);
const QColor CTrackScene3D::kProjectionLine = QColor::fromRgbF(0.0f, 0.0f, 0.0f, 1.0f);

namespace {
constexpr float kAmbient = 0.1f;
constexpr float kDiffuse = 0.7f;

sScenePrimitive Primitive(sScenePrimitive::Kind kind, const QColor& colour, float size, const QVector3D& normal)
{
    sScenePrimitive p;
    p.kind = kind;
    p.colour = colour;
    p.size = size;
    p.normal = normal;
    return p;
}
} // namespace

CTrackScene3D::CTrackScene3D(double sx, int width, int height)
{
    // The products and the halves both drop their fractions: sx = 1 with an image of 641 x 480
    // gives the centre (320, 240) and the scale 641.
    const int w = int(width * sx);
    const int h = int(height * sx);
    m_fCentreX = float(w / 2);
    m_fCentreY = float(h / 2);
    m_fScale = float(std::max(w, h));
    // Map divides by the scale, so an empty image must not leave it at zero.
    if (m_fScale <= 0.0f)
        m_fScale = 1.0f;
    // At sx = 1 the plane lies at -0.99 and the walls at -1, so the projections stand just in
    // front of them.
    m_fPlane = float(-1.0 + 0.01 * sx);
    const float e = float(1.0 / sx);
    sScenePrimitive floor = Primitive(sScenePrimitive::Quad, kWall, 1.0f, {0, 0, 1});
    floor.vertices = {{e, e, -e}, {e, -e, -e}, {-e, -e, -e}, {-e, e, -e}};
    sScenePrimitive wallX = Primitive(sScenePrimitive::Quad, kWall, 1.0f, {1, 0, 0});
    wallX.vertices = {{-e, e, e}, {-e, -e, e}, {-e, -e, -e}, {-e, e, -e}};
    sScenePrimitive wallY = Primitive(sScenePrimitive::Quad, kWall, 1.0f, {0, 1, 0});
    wallY.vertices = {{-e, -e, -e}, {e, -e, -e}, {e, -e, e}, {-e, -e, e}};
    // The quads must head the list, or Paint would draw them over the tracks.
    m_Primitives = {floor, wallX, wallY};
}

// One scale serves all three axes, which keeps the proportions. With sx = 1 and an image of 640 x
// 480, the point (640, 480, 0) becomes (0.5, 0.375, -1).
QVector3D CTrackScene3D::Map(const CTrack& track, int i) const
{
    return {float((track.GetPosX(i) - m_fCentreX) / m_fScale), float((track.GetPosY(i) - m_fCentreY) / m_fScale),
            float((track.GetPosZ(i) - m_fScale) / m_fScale)};
}

void CTrackScene3D::AddTrack(const CTrack& track, bool projectionLines)
{
    const int n = track.GetSeriesLength();
    // The calls of back() below need at least one point.
    if (n <= 0)
        return;
    const float p = m_fPlane;
    struct Plane {
        QVector3D normal;
        QVector3D (*flat)(const QVector3D&, float);
    };
    // The lambdas capture nothing, because a plain function pointer cannot carry a capture; the
    // plane's position is therefore passed in.
    const Plane planes[] = {
        {{0, 0, 1}, [](const QVector3D& v, float p) { return QVector3D(v.x(), v.y(), p); }},
        {{1, 0, 0}, [](const QVector3D& v, float p) { return QVector3D(p, v.y(), v.z()); }},
        {{0, 1, 0}, [](const QVector3D& v, float p) { return QVector3D(v.x(), p, v.z()); }},
    };
    std::vector<QVector3D> path;
    path.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        path.push_back(Map(track, i));
    for (const Plane& plane : planes) {
        sScenePrimitive strip = Primitive(sScenePrimitive::Strip, kProjection, 3.0f, plane.normal);
        for (const QVector3D& v : path)
            strip.vertices.push_back(plane.flat(v, p));
        sScenePrimitive dot = Primitive(sScenePrimitive::Points, kProjection, 3.0f, plane.normal);
        // This reads the strip's last vertex, so it has to come before the strip is moved away.
        dot.vertices = {strip.vertices.back()};
        m_Primitives.push_back(std::move(strip));
        m_Primitives.push_back(std::move(dot));
    }
    sScenePrimitive strip = Primitive(sScenePrimitive::Strip, kTrack, 4.0f, {0, 0, 1});
    strip.vertices = path;
    sScenePrimitive dot = Primitive(sScenePrimitive::Points, kTrack, 4.0f, {0, 0, 1});
    dot.vertices = {path.back()};
    m_Primitives.push_back(std::move(strip));
    m_Primitives.push_back(std::move(dot));
    if (projectionLines) {
        const QVector3D last = path.back();
        sScenePrimitive lines = Primitive(sScenePrimitive::Lines, kProjectionLine, 1.0f, {1, 0, 0});
        // The vertices go in as pairs, the last point and then its projection, which is how Paint
        // reads a Lines primitive.
        for (const Plane& plane : {planes[1], planes[2], planes[0]}) {
            lines.vertices.push_back(last);
            lines.vertices.push_back(plane.flat(last, p));
        }
        m_Primitives.push_back(std::move(lines));
    }
}

// Each call multiplies on the right, so a vertex meets the steps in reverse: the turn about y, the
// turn about x, then the shift.
QMatrix4x4 CTrackScene3D::ModelView()
{
    QMatrix4x4 m;
    m.translate(0.1f, 0.15f, -6.0f);
    m.rotate(30.0f, 1.0f, 0.0f, 0.0f);
    m.rotate(-25.0f, 0.0f, 1.0f, 0.0f);
    return m;
}

QMatrix4x4 CTrackScene3D::Projection(double aspect)
{
    QMatrix4x4 m;
    m.perspective(30.0f, float(aspect), 1.0f, 10.0f);
    return m;
}

// QMatrix4x4::map also divides by w, so the result runs from -1 to 1 inside the view. In a
// viewport of 400 x 400 at (0, 0) the scene's origin lands near (212.4, 181.3). A viewport without
// height takes the aspect 1 to avoid dividing by zero.
QPointF CTrackScene3D::Project(const QVector3D& v, const QRect& viewport)
{
    const double aspect = viewport.height() > 0 ? double(viewport.width()) / viewport.height() : 1.0;
    const QVector3D ndc = (Projection(aspect) * ModelView()).map(v);
    // Window coordinates run top-down.
    return {viewport.left() + (ndc.x() + 1.0) / 2.0 * viewport.width(),
            viewport.top() + (1.0 - ndc.y()) / 2.0 * viewport.height()};
}

void CTrackScene3D::Paint(QPainter& painter, const QRect& viewport) const
{
    painter.save();
    painter.setClipRect(viewport);
    painter.fillRect(viewport, Qt::black);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QMatrix4x4 modelView = ModelView();
    // The dots sit on the ends of the lines that leave them; the depth test
    // keeps them in front, so they come last here.
    std::vector<const sScenePrimitive*> order;
    for (const sScenePrimitive& prim : m_Primitives)
        if (prim.kind != sScenePrimitive::Points)
            order.push_back(&prim);
    for (const sScenePrimitive& prim : m_Primitives)
        if (prim.kind == sScenePrimitive::Points)
            order.push_back(&prim);
    for (const sScenePrimitive* next : order) {
        const sScenePrimitive& prim = *next;
        QPolygonF points;
        for (const QVector3D& v : prim.vertices)
            points << Project(v, viewport);
        switch (prim.kind) {
        case sScenePrimitive::Quad: {
            // Lambert shading with the light at the eye, as light 0.
            QVector3D centre;
            for (const QVector3D& v : prim.vertices)
                centre += v;
            centre /= float(prim.vertices.size());
            const QVector3D eye = modelView.map(centre);
            // mapVector leaves out the translation, which must not bend a direction.
            const QVector3D normal = modelView.mapVector(prim.normal).normalized();
            const float lambert = std::max(0.0f, QVector3D::dotProduct(normal, (-eye).normalized()));
            // The shade runs from 0.1 for a wall turned away to 0.8 for one that faces the eye,
            // one value for the whole quad.
            const float shade = std::min(1.0f, kAmbient + kDiffuse * lambert);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgbF(prim.colour.redF() * shade, prim.colour.greenF() * shade,
                                              prim.colour.blueF() * shade));
            painter.drawPolygon(points);
            break;
        }
        case sScenePrimitive::Strip:
            painter.setPen(QPen(prim.colour, 1.0));
            painter.drawPolyline(points);
            break;
        case sScenePrimitive::Lines:
            painter.setPen(QPen(prim.colour, 1.0));
            // The step of two takes one pair at a time, and a vertex without a partner is skipped.
            for (int i = 0; i + 1 < points.size(); i += 2)
                painter.drawLine(points[i], points[i + 1]);
            break;
        case sScenePrimitive::Points:
            painter.setPen(Qt::NoPen);
            painter.setBrush(prim.colour);
            for (const QPointF& pt : points)
                painter.drawRect(QRectF(pt.x() - prim.size / 2, pt.y() - prim.size / 2, prim.size, prim.size));
            break;
        }
    }
    painter.restore();
}
