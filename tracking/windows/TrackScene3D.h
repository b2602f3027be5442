#pragma once
// The three-dimensional scene of the track view: a floor and two walls of a
// cube of half-size e = 1 / sx (sx the zoom window's x span), and for each
// track its path (X, Y, Z), its projections onto the three planes at
// p = -1 + 0.01 sx, the last point of each as a dot, and the lines from the
// last point to its projections. A point i of a track maps to
// X = (x - cx) / s, Y = (y - cy) / s, Z = (z - s) / s, with the centre and
// scale from the image size.
//
// The camera: perspective of 30 degrees, near 1, far 10; the model moved by
// (0.1, 0.15, -6) and turned 30 degrees about x, then -25 degrees about y.
// The scene is a list of primitives that both renderers draw: OpenGL when a
// context is there, and the QPainter renderer (always for printing and
// copying), which projects through the same matrices and lights the walls
// like light 0 (ambient 0.1, diffuse 0.7, at the eye).

#include <QColor>
#include <QMatrix4x4>
#include <QRect>
#include <QVector3D>

#include <vector>

class CTrack;

struct sScenePrimitive {
    enum Kind { Quad, Strip, Lines, Points };
    Kind kind = Strip;
    QColor colour;
    float size = 1.0f; // point size
    QVector3D normal;
    std::vector<QVector3D> vertices;
};

class CTrackScene3D {
public:
    // Wall material, projection, track and projection-line colours.
    static const QColor kWall;
    static const QColor kProjection;
    static const QColor kTrack;
    static const QColor kProjectionLine;

    // sx: the zoom window's x span; width, height: the image size.
    CTrackScene3D(double sx, int width, int height);

    void AddTrack(const CTrack& track, bool projectionLines);

    const std::vector<sScenePrimitive>& Primitives() const { return m_Primitives; }
    // Model-view and projection for a viewport of that aspect.
    static QMatrix4x4 ModelView();
    static QMatrix4x4 Projection(double aspect);
    // Where a scene point lands in the viewport.
    static QPointF Project(const QVector3D& v, const QRect& viewport);
    // The scene point of point i of the track.
    QVector3D Map(const CTrack& track, int i) const;

    // The QPainter renderer: clears the viewport black (as the GL clear) and
    // draws the walls shaded, then lines and points.
    void Paint(class QPainter& painter, const QRect& viewport) const;

private:
    std::vector<sScenePrimitive> m_Primitives;
    float m_fCentreX = 0.0f;
    float m_fCentreY = 0.0f;
    float m_fScale = 1.0f;
    float m_fPlane = -1.0f;
};
