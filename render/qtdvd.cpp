#include "qtdvd.h"

#include "glsupport.h"

#include <QExposeEvent>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QTimerEvent>

QtDvd::QtDvd(QWindow *parent)
    : QOpenGLWindow(QOpenGLWindow::NoPartialUpdate, parent),
      drawing(this)
{
    clock.start();
    alphaShows = QGuiApplication::platformName() == QLatin1String("wayland");
    // The toolkit's default surface format, without multisampling (see AnimationDrawing).
}

QtDvd::~QtDvd()
{
    // The buffers and the programs belong to this window's context: free them while it is
    // current.
    if (!isValid())
        return;
    makeCurrent();
    drawing.release();
    doneCurrent();
}

// Every timer event asks for a repaint, whichever timer sent it: derived windows forward theirs.
void QtDvd::timerEvent(QTimerEvent *event)
{
    QOpenGLWindow::timerEvent(event);
    update();
}

// Shown, the window has drawn its first frame or its GL failed: never a silent still picture.
void QtDvd::exposeEvent(QExposeEvent *event)
{
    QOpenGLWindow::exposeEvent(event);
    if (isExposed() && !drawing.isSetUp() && !failureReported) {
        failureReported = true;
        reportDrawingFailure(
            QStringLiteral("no OpenGL context: it cannot draw in the animation's window"));
    }
}

void QtDvd::initializeGL()
{
    // The toolkit calls this also when its context could not be made: nothing can be drawn then.
    if (!isValid() || QOpenGLContext::currentContext() != context())
        return;
    initializeOpenGLFunctions();
    drawing.setUp(context());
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
    if (drawing.isSetUp()) {
        startRepaints();
        update();
    }
}

// Rounded as the toolkit rounds the native window's size from the logical one.
QSize QtDvd::pixelSize() const
{
    return size() * devicePixelRatio();
}

void QtDvd::paintGL()
{
    if (!drawing.isSetUp())
        return;
    drawing.draw(pixelSize(), animationTime(), defaultFramebufferObject());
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

QImage QtDvd::grabFramebuffer()
{
    if (!drawing.isSetUp())
        return {};
    makeCurrent();
    return drawing.drawToImage(pixelSize(), animationTime());
}

// Half the elapsed seconds. The clock counts whole milliseconds, exactly for millions of years;
// the product is exact to far below a microsecond even after years of running. A pinned time
// (DrawingSeams) takes its place in the drawing.
double QtDvd::animationTime() const
{
    return double(clock.elapsed()) * 0.0005;
}
