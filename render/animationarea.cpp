#include "animationarea.h"

#include "sizehints.h"

#include <QVBoxLayout>
#include <QWindow>

AnimationArea::AnimationArea(QWindow *animation, QWidget *parent)
    : QWidget(parent),
      shown(animation)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Only shown: neither the area nor the window takes the keyboard focus from the dialog.
    animation->setFlag(Qt::WindowDoesNotAcceptFocus);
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
