#pragma once
// CTrackGLView: the OpenGL renderer of the track view's 3-D scene. It draws
// the primitives of a CTrackScene3D with the fixed-function pipeline of a
// compatibility-profile context: the walls lit by light 0 at the eye
// (ambient 0.1, diffuse 0.7) with their wall material, the strips, lines
// and points unlit in their colours, over a black clear and with the depth
// test on. Projection and model-view are the scene's own.
//
// The view uses it only where such a context can be made (Available());
// otherwise, and always for printing and copying, the scene's QPainter
// renderer draws the same primitives.

#include "tracking/windows/TrackScene3D.h"

#include <QOpenGLWidget>

class QOpenGLFunctions_1_1;

class CTrackGLView : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit CTrackGLView(QWidget* parent = nullptr);

    // The surface format asked for: OpenGL 2.1, compatibility profile,
    // with a depth buffer.
    static QSurfaceFormat Format();
    // Whether a context of that format with the fixed-function calls can be
    // made here (asked once per process).
    static bool Available();

    void SetScene(std::vector<sScenePrimitive> primitives);
    // FALSE once the context of this widget turned out to be unusable.
    bool IsUsable() const { return m_bUsable; }

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    std::vector<sScenePrimitive> m_Primitives;
    QOpenGLFunctions_1_1* m_pGL = nullptr;
    bool m_bUsable = true;
};
