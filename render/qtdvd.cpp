#include "qtdvd.h"

#include "framevalues.h"
#include "logopath.h"
#include "qvgeometryrectangle.h"
#include "shaderprograms.h"
#include "sizehints.h"
#include "wavepasses.h"

#include <QFile>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QTimerEvent>

namespace {

QByteArray readSource(const char *path)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QtDvd::QtDvd(QWidget *parent)
    : QOpenGLWidget(parent)
{
    clock.start();
    alphaShows = QGuiApplication::platformName() == QLatin1String("wayland");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // The toolkit's default surface format, without multisampling: the one rectangle covers
    // every sample of every pixel and the shader softens the logo's edge itself, so several
    // samples a pixel would all hold the same colour. Filling and resolving them would cost a
    // third of every full-screen frame on a software GL and leave the picture as it is.

    geometry = std::make_unique<QvGeometryRectangle>(this);
    programs = std::make_unique<ShaderPrograms>(this);
    wavePasses = std::make_unique<WavePasses>();
}

// The owning pointers delete the programs and then the geometry; deleting a child takes it out of
// the object tree first, so the widget's own clean-up never deletes it again.
QtDvd::~QtDvd()
{
    // The buffers and the programs belong to this widget's context: free them while it is current.
    makeCurrent();
    wavePasses->release();
    programs->release();
    geometry.reset();
    doneCurrent();
}

QSize QtDvd::minimumSizeHint() const
{
    return animationMinimumSize(*this);
}

QSize QtDvd::sizeHint() const
{
    return animationPreferredSize(*this);
}

// Every timer event asks for a repaint, whichever timer sent it: derived windows forward theirs.
void QtDvd::timerEvent(QTimerEvent *event)
{
    QOpenGLWidget::timerEvent(event);
    update();
}

void QtDvd::initializeGL()
{
    initializeOpenGLFunctions();
    // No polygon smoothing either: without multisampling it would scale the alpha of the pixels
    // along the diagonal where the rectangle's two triangles meet.
    geometry->build();
    setupProjection();
    loadShaders();
    if (!held)
        startRepaints();
}

void QtDvd::startRepaints()
{
    if (repaintTimer == 0)
        repaintTimer = startTimer(25, Qt::CoarseTimer);
}

void QtDvd::holdFrames(bool hold)
{
    if (hold == held)
        return;
    held = hold;
    if (held) {
        if (repaintTimer != 0)
            killTimer(repaintTimer);
        repaintTimer = 0;
        return;
    }
    // Before the GL set-up there is nothing to restart: initializeGL starts the repaints.
    if (context() && context()->isValid()) {
        startRepaints();
        update();
    }
}

void QtDvd::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h);
    setupProjection();
}

// One unit per widget pixel with the origin in the bottom-left corner; the model-view matrix is
// left as the current matrix, which paintGL relies on.
void QtDvd::setupProjection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width(), 0, height(), -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void QtDvd::loadShaders()
{
    makeCurrent();
    const DrawingSeams::Sources sources = seams.sources
        ? *seams.sources
        : DrawingSeams::Sources{readSource(":/vertex.glsl"), readSource(":/fragment.glsl")};
    programs->build(sources, context(), LogoPath::shaderDefines() + WavePasses::shaderDefines());
}

void QtDvd::paintGL()
{
    // The fragment shader counts pixels in gl_FragCoord, which are device pixels: on a scaled
    // display the drawn framebuffer is larger than the widget's logical size.
    const qreal pixelRatio = devicePixelRatioF();
    const QSize pixels(qRound(width() * pixelRatio), qRound(height() * pixelRatio));
    const FrameValues frame = FrameValues::at(pixels, animationTime());

    // Targets of another size (a resize, another pixel ratio) are never drawn from: they are
    // made anew first. Where they cannot be had, the frame is drawn in one pass from now on.
    if (programs->twoPasses() && !wavePasses->fitTargets(pixels, defaultFramebufferObject())) {
        wavePasses->release();
        programs->fallBackToOnePass("its float render targets cannot be made");
    }
    if (programs->twoPasses()) {
        wavePasses->draw(
            *programs, frame, defaultFramebufferObject(), [this] { drawRectangle(); },
            [this](int pass) { finishPass(pass); });
    } else {
        drawWholePicture(frame);
        finishPass(1);
    }
    if (alphaShows)
        makeOpaque();
}

// The picture's alpha carries the wave height, not coverage. An X window shows the colour
// alone; a Wayland compositor blends the window's pixels over what lies behind them by their
// alpha, which washes the picture out: there every pixel is made opaque, its colour kept.
void QtDvd::makeOpaque()
{
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Without a program the fixed-function pipeline draws the rectangle plain white.
void QtDvd::drawWholePicture(const FrameValues &frame)
{
    QOpenGLShaderProgram &whole = *programs->wholePicture();
    if (whole.isLinked()) {
        whole.bind();
        frame.setUniforms(whole);
    }
    drawRectangle();
}

// The rectangle's corners at +-0.5 land on the widget's corners, and so on the viewport's.
void QtDvd::drawRectangle()
{
    glPushMatrix();
    glScaled(width(), height(), 1.0);
    glTranslated(0.5, 0.5, 0.0);
    geometry->draw();
    glPopMatrix();
}

void QtDvd::finishPass(int pass)
{
    if (!seams.passFinished)
        return;
    glFinish();
    seams.passFinished(pass);
}

int QtDvd::passCount() const
{
    if (!programs->wholePicture())
        return 0;
    return programs->twoPasses() ? 2 : 1;
}

// Half the elapsed seconds. The clock counts whole milliseconds, exactly for millions of years;
// the product is exact to far below a microsecond even after years of running.
double QtDvd::animationTime() const
{
    if (seams.frozenTime)
        return *seams.frozenTime;
    return double(clock.elapsed()) * 0.0005;
}
