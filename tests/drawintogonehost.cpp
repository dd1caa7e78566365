// A window adopted into another client's window goes with it at any moment, and a frame may be
// under way when it does: the toolkit has not yet heard that the window is gone and draws the
// next frame into it. This program does just that, at a moment of its choosing: it adopts a GL
// window into a host of another connection's, draws a frame, has the host destroyed (the server
// has dealt with it when the call returns) and draws again without looking at its events. The
// program's rule for a host that goes is the preview's: exit code 0, at once. Drawing on into a
// window that is no more is the fault this shows; so is a crash, or a frame of a size the window
// never had (the GL driver asks the window's size and goes on with what it was handed).
//
// Exit codes: 0 the program ended as its host went; 1 it drew on (the fault); 2 the set-up failed.

#include "hostwindow.h"
#include "otherclient.h"
#include "waituntil.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QWindow>

#include <cstdio>

namespace {

int setUpFailed(const char *what)
{
    std::fprintf(stderr, "draw-into-gone-host: %s\n", what);
    return 2;
}

// Qt hears of the exposure through its events, which nothing else reads here.
bool waitUntilExposed(const QWindow &window)
{
    return waitUntil(
        [&window] {
            QGuiApplication::processEvents();
            return window.isExposed();
        },
        10000);
}

void drawFrame(QOpenGLContext &context, QWindow &window)
{
    if (!context.makeCurrent(&window))
        return;
    QOpenGLFunctions *gl = context.functions();
    gl->glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    context.swapBuffers(&window);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    OtherClient hostSide;
    if (!hostSide.isOpen())
        return setUpFailed("no X display for the host");
    const xcb_window_t host = hostSide.createWindow(QRect(20, 20, 320, 240));

    QWindow window;
    window.setSurfaceType(QSurface::OpenGLSurface);
    window.setFlags(Qt::FramelessWindowHint);
    if (!HostWindow::adopt(std::int64_t(window.winId()), host))
        return setUpFailed("the host refused the window");
    window.setGeometry(0, 0, 320, 240);
    window.show();
    if (!waitUntilExposed(window))
        return setUpFailed("the window never showed in its host");

    QOpenGLContext context;
    context.setFormat(window.format());
    if (!context.create())
        return setUpFailed("no OpenGL context");
    drawFrame(context, window);
    drawFrame(context, window);

    hostSide.destroy(host);
    drawFrame(context, window);
    drawFrame(context, window);
    std::fprintf(stderr,
                 "draw-into-gone-host: the program drew on into a window that went with "
                 "its host\n");
    return 1;
}
