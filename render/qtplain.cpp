#include "qtplain.h"

#include "sizehints.h"

#include <QPaintEvent>
#include <QPainter>

QtPlain::QtPlain(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Every pixel is painted each time: nothing needs to be cleared first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The same hints as the render widget's, so that the settings dialog keeps its layout.
QSize QtPlain::minimumSizeHint() const
{
    return animationMinimumSize(*this);
}

QSize QtPlain::sizeHint() const
{
    return animationPreferredSize(*this);
}

void QtPlain::paintEvent(QPaintEvent *event)
{
    QPainter(this).fillRect(event->rect(), Qt::black);
}
