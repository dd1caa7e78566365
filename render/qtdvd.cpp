#include "qtdvd.h"

#include "waylanddesktop.h"

#include <QExposeEvent>
#include <QOpenGLContext>
#include <QTimerEvent>

QtDvd::QtDvd(QWindow *parent)
    : QOpenGLWindow(QOpenGLWindow::NoPartialUpdate, parent),
      loop(this, [this] { update(); })
{
    alphaShows = WaylandDesktop::isActive();
    // The toolkit's default surface format, without multisampling (see AnimationDrawing).
}

QtDvd::~QtDvd()
{
    // The frame loop's GL objects (programs, the rectangle's buffers, the wave targets) belong to
    // this window's context, and the base class makes that context current for its own clean-up
    // only after the members are gone: they are freed here, with it current. A window that never
    // had a context (never shown, or its GL failed) made none.
    if (!isValid())
        return;
    makeCurrent();
    loop.release();
    doneCurrent();
}

// The window's only timer is the frame loop's repaint timer, which FrameLoop starts on it: every
// timer event is a repaint, so its id is not looked at.
void QtDvd::timerEvent(QTimerEvent *event)
{
    QOpenGLWindow::timerEvent(event);
    update();
}

// Shown, the window has drawn its first frame or its GL failed.
void QtDvd::exposeEvent(QExposeEvent *event)
{
    QOpenGLWindow::exposeEvent(event);
    if (isExposed())
        loop.reportIfNotDrawing();
}

void QtDvd::initializeGL()
{
    // The toolkit calls this also when its context could not be made: nothing can be drawn then.
    if (!isValid() || QOpenGLContext::currentContext() != context())
        return;
    initializeOpenGLFunctions();
    loop.setUp(context());
}

// Rounded as the toolkit rounds the native window's size from the logical one.
QSize QtDvd::pixelSize() const
{
    return size() * devicePixelRatio();
}

// A repaint asked for before the window was hidden can still come after it, as when the saver
// hides its windows on the way out and lets the window system hear of it: a hidden window has no
// surface to draw on any more (on Wayland, drawing there crashes the GL), so it draws nothing.
void QtDvd::paintEvent(QPaintEvent *event)
{
    if (isVisible() && isExposed())
        QOpenGLWindow::paintEvent(event);
}

void QtDvd::paintGL()
{
    loop.draw(pixelSize(), defaultFramebufferObject());
    if (frameRate && loop.isSetUp())
        frameRate->paintOver(pixelSize(), devicePixelRatio(), passCount());
    if (alphaShows && loop.isSetUp())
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
    if (!loop.isSetUp())
        return {};
    makeCurrent();
    return loop.grab(pixelSize());
}
