/*
 * Draws a list of scene primitives with immediate-mode OpenGL calls. SetScene stores the list and
 * asks for a repaint, initializeGL fetches the function table once the context exists, and paintGL
 * replays the list in order using the projection and model-view of CTrackScene3D. Available makes
 * the same kind of context off screen beforehand, so that a caller can choose another renderer
 * without creating the widget. Without a function table paintGL draws nothing and IsUsable turns
 * false.
 */
#include "tracking/windows/TrackGLView.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_1_1>
#include <QOpenGLVersionFunctionsFactory>

namespace {

// Overwrites the top of whichever matrix stack is selected, so glMatrixMode has to be called
// first.
void LoadMatrix(QOpenGLFunctions_1_1* gl, const QMatrix4x4& m)
{
    // QMatrix4x4 keeps its values column by column, as glLoadMatrixf reads.
    gl->glLoadMatrixf(m.constData());
}

void Colour(QOpenGLFunctions_1_1* gl, const QColor& c)
{
    gl->glColor4f(GLfloat(c.redF()), GLfloat(c.greenF()), GLfloat(c.blueF()), GLfloat(c.alphaF()));
}

} // namespace

CTrackGLView::CTrackGLView(QWidget* parent) : QOpenGLWidget(parent)
{
    // The format has to be set before the widget is first shown, because its context is created
    // from it then.
    setFormat(Format());
    // The view underneath handles the mouse: clicks, tooltips, zoom.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSurfaceFormat CTrackGLView::Format()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(2, 1);
    // paintGL needs glBegin, glLightfv and the matrix stacks, which a core profile does not offer.
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    return format;
}

bool CTrackGLView::Available()
{
    // The local static runs the probe on the first call and keeps its answer for the life of the
    // process. That first call belongs on the GUI thread with the application object already made,
    // as QOffscreenSurface requires.
    static const bool available = [] {
        QOpenGLContext context;
        context.setFormat(Format());
        if (!context.create())
            return false;
        QOffscreenSurface surface;
        // The context may have been given another format than the one asked for; the surface takes
        // the actual one so that the two match.
        surface.setFormat(context.format());
        surface.create();
        if (!surface.isValid() || !context.makeCurrent(&surface))
            return false;
        const bool functions = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_1_1>(&context) != nullptr;
        // The surface, declared later, is destroyed before the context, so the context is released
        // from it first.
        context.doneCurrent();
        return functions;
    }();
    return available;
}

void CTrackGLView::SetScene(std::vector<sScenePrimitive> primitives)
{
    // The new list replaces the old one whole. The repaint is only scheduled, so of several calls
    // before the next paint only the last list is drawn.
    m_Primitives = std::move(primitives);
    update();
}

void CTrackGLView::initializeGL()
{
    // Qt calls this with the context current, before the first paintGL. Until then m_bUsable keeps
    // its initial true, which means no more than that nothing has failed yet.
    m_pGL = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_1_1>(context());
    m_bUsable = m_pGL != nullptr;
}

void CTrackGLView::paintGL()
{
    QOpenGLFunctions_1_1* gl = m_pGL;
    if (!gl)
        return;
    gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glShadeModel(GL_SMOOTH);
    // The viewport counts device pixels while width() counts logical ones: 400 logical pixels at a
    // ratio of 1.5 give 600.
    const qreal ratio = devicePixelRatioF();
    const int w = int(width() * ratio);
    const int h = int(height() * ratio);
    gl->glViewport(0, 0, w, h);

    gl->glMatrixMode(GL_PROJECTION);
    // A widget of zero height gets the aspect ratio 1 instead of a division by zero; 800 by 400
    // pixels give 2.
    LoadMatrix(gl, CTrackScene3D::Projection(h > 0 ? double(w) / double(h) : 1.0));
    gl->glMatrixMode(GL_MODELVIEW);
    // Light 0 sits at the eye: placed while the model-view is the identity.
    gl->glLoadIdentity();
    const GLfloat ambient[] = {0.1f, 0.1f, 0.1f, 1.0f};
    const GLfloat diffuse[] = {0.7f, 0.7f, 0.7f, 1.0f};
    // The last component 0 makes this a direction and not a place: the rays run parallel to the
    // eye's z axis, so a wall's shade depends on how it is turned and not on its distance.
    const GLfloat position[] = {0.0f, 0.0f, 1.0f, 0.0f};
    gl->glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    gl->glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    gl->glLightfv(GL_LIGHT0, GL_POSITION, position);
    gl->glEnable(GL_LIGHT0);
    LoadMatrix(gl, CTrackScene3D::ModelView());

    for (const sScenePrimitive& prim : m_Primitives) {
        switch (prim.kind) {
        case sScenePrimitive::Quad: {
            // Lighting is on for this primitive only; left on, it would make the lines and points
            // that follow ignore their glColor4f colour.
            gl->glEnable(GL_LIGHTING);
            const GLfloat material[] = {GLfloat(prim.colour.redF()), GLfloat(prim.colour.greenF()),
                                        GLfloat(prim.colour.blueF()), GLfloat(prim.colour.alphaF())};
            gl->glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, material);
            gl->glBegin(GL_QUADS);
            // One normal holds for all the vertices, so each wall is evenly shaded.
            gl->glNormal3f(prim.normal.x(), prim.normal.y(), prim.normal.z());
            for (const QVector3D& v : prim.vertices)
                gl->glVertex3f(v.x(), v.y(), v.z());
            gl->glEnd();
            gl->glDisable(GL_LIGHTING);
            break;
        }
        case sScenePrimitive::Strip:
        case sScenePrimitive::Lines:
            Colour(gl, prim.colour);
            // Four vertices make three joined segments as a Strip, but two separate ones as Lines.
            gl->glBegin(prim.kind == sScenePrimitive::Strip ? GL_LINE_STRIP : GL_LINES);
            for (const QVector3D& v : prim.vertices)
                gl->glVertex3f(v.x(), v.y(), v.z());
            gl->glEnd();
            break;
        case sScenePrimitive::Points:
            Colour(gl, prim.colour);
            // The point size must be set before glBegin, since OpenGL does not accept it inside a
            // begin/end pair.
            gl->glPointSize(prim.size);
            gl->glBegin(GL_POINTS);
            for (const QVector3D& v : prim.vertices)
                gl->glVertex3f(v.x(), v.y(), v.z());
            gl->glEnd();
            break;
        }
    }
    gl->glDisable(GL_DEPTH_TEST);
}
