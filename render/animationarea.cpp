#include "animationarea.h"

#include "sizehints.h"

#include <QVBoxLayout>
#include <QWindow>

AnimationArea::AnimationArea(QWindow *animation, QWidget *parent)
    : QWidget(parent),
      shown(animation)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Only shown: neither the area nor the window takes the keyboard focus from the dialog. Nor
    // does the window take input at all: where the focus follows the pointer (X11 without a
    // window manager), the server hands the keys to the window under the pointer, and those
    // handed to this one would never reach the dialog's buttons (Escape, Return).
    animation->setFlag(Qt::WindowDoesNotAcceptFocus);
    animation->setFlag(Qt::WindowTransparentForInput);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The container owns the window and deletes it with itself.
    QWidget *container = QWidget::createWindowContainer(animation, this);
    container->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(container);
}

QSize AnimationArea::minimumSizeHint() const
{
    return animationMinimumSize(*this);
}

QSize AnimationArea::sizeHint() const
{
    return animationPreferredSize(*this);
}
