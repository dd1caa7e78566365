#include "showownedby.h"

#include "hosthandle.h"
#include "hostwindow.h"

#include <QWidget>

void showOwnedBy(QWidget *window, const HostHandle &owner)
{
    if (!HostWindow::exists(owner.window())) {
        window->show();
        return;
    }
    window->adjustSize();
    const HostWindow::Rect frame = HostWindow::frame(owner.window());
    // The host measures in device pixels, the widget in logical ones.
    const qreal ratio = window->devicePixelRatioF();
    const QPoint centre(qRound((frame.x + frame.width / 2.0) / ratio),
                        qRound((frame.y + frame.height / 2.0) / ratio));
    window->move(centre - QPoint(window->width() / 2, window->height() / 2));
    window->show();
    // Only once it shows: while showing a window, the library gives it the owner it knows of
    // (none for a window without a parent).
    HostWindow::setOwner(std::int64_t(window->winId()), owner.window());
}
