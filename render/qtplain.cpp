#include "qtplain.h"

#include <QPaintEvent>
#include <QPainter>

QtPlain::QtPlain(QWindow *parent)
    : QRasterWindow(parent)
{ }

QImage QtPlain::grabFramebuffer() const
{
    QImage picture(size() * devicePixelRatio(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    return picture;
}

// Every pixel is painted each time: nothing needs to be cleared first.
void QtPlain::paintEvent(QPaintEvent *event)
{
    QPainter(this).fillRect(event->rect(), Qt::black);
}
