#include "qtdvd.h"

#include <QExposeEvent>
#include <QOpenGLContext>
#include <QTimerEvent>

QtDvd::QtDvd(QWindow *parent)
    : QOpenGLWindow(QOpenGLWindow::NoPartialUpdate, parent),
      loop(this, [this] { update(); })
{
    // The toolkit's default surface format, without multisampling (see AnimationDrawing).
}

QtDvd::~QtDvd()
{
    // The buffers and the programs belong to this window's context: free them while it is
    // current.
    if (!isValid())
        return;
    makeCurrent();
    loop.release();
    doneCurrent();
}

// Every timer event asks for a repaint, whichever timer sent it: derived windows forward theirs.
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

void QtDvd::paintGL()
{
    loop.draw(pixelSize(), defaultFramebufferObject());
}

QImage QtDvd::grabFramebuffer()
{
    if (!loop.isSetUp())
        return {};
    makeCurrent();
    return loop.grab(pixelSize());
}
