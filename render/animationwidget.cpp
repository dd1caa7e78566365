#include "animationwidget.h"

#include "sizehints.h"

AnimationWidget::AnimationWidget(QWidget *parent)
    : QOpenGLWidget(parent),
      loop(this, [this] { update(); })
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Only shown: it never takes the keyboard focus from the dialog.
    setFocusPolicy(Qt::NoFocus);
    // The toolkit composes the dialog's other widgets over this one's image, through a hole it
    // makes in their image's alpha; a 16-bit display gives that image no alpha and so no hole,
    // and the preview would stay black. Drawn last, on top, it shows on any display: opaque,
    // as its image keeps no alpha (the shader's alpha is the wave height, never coverage).
    setAttribute(Qt::WA_AlwaysStackOnTop);
    setTextureFormat(GL_RGB8);
}

AnimationWidget::~AnimationWidget()
{
    // The buffers and the programs belong to this widget's context: free them while it is
    // current. Without a set-up there is nothing to free.
    if (!loop.isSetUp())
        return;
    makeCurrent();
    loop.release();
    doneCurrent();
}

QSize AnimationWidget::minimumSizeHint() const
{
    return animationMinimumSize(*this);
}

QSize AnimationWidget::sizeHint() const
{
    return animationPreferredSize(*this);
}

// Every timer event asks for a repaint, whichever timer sent it.
void AnimationWidget::timerEvent(QTimerEvent *event)
{
    QOpenGLWidget::timerEvent(event);
    update();
}

// Painted, the widget has drawn its frame or its GL failed.
void AnimationWidget::paintEvent(QPaintEvent *event)
{
    QOpenGLWidget::paintEvent(event);
    loop.reportIfNotDrawing();
}

void AnimationWidget::initializeGL()
{
    loop.setUp(context());
}

// The toolkit's offscreen image is the widget's size in device pixels, rounded.
void AnimationWidget::paintGL()
{
    loop.draw(size() * devicePixelRatioF(), defaultFramebufferObject());
}
