#include "saverinput.h"
#include "usermotion.h"
#include "waylanddesktop.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace {
// The user's moves one to eleven leave the saver running; the twelfth on the same window ends
// it.
constexpr qint32 forgivenMouseMoves = 11;

bool isModifier(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return true;
    default:
        return false;
    }
}
} // namespace

SaverInput::SaverInput(QWindow *window, FrameGrabber currentFrame)
    : QObject(window),
      window(window),
      currentFrame(std::move(currentFrame))
{
    window->setCursor(QCursor(Qt::BlankCursor));
    WaylandDesktop::keepPointerHidden(window);
    window->installEventFilter(this);
    UserMotion::follow();
}

void SaverInput::userMoved()
{
    if (mouseMoveCount++ >= forgivenMouseMoves)
        QCoreApplication::quit();
}

// The window still gets every event; ending the saver only asks the event loop to return.
bool SaverInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        QCoreApplication::quit();
        break;
    case QEvent::MouseMove:
        UserMotion::whenMadeByUser(*static_cast<QMouseEvent *>(event), this,
                                   [this] { userMoved(); });
        break;
    case QEvent::KeyPress:
        keyPressed(static_cast<QKeyEvent *>(event)->key());
        break;
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        keyReleased(key->key(), key->isAutoRepeat());
        break;
    }
    default:
        break;
    }
    return false;
}

void SaverInput::keyPressed(int key)
{
    // A modifier arrives as a key press of its own before the key it modifies, so Shift+S would
    // end the saver at the Shift. Whether it was pressed by itself is known only when it is let
    // go (keyReleased).
    if (isModifier(key)) {
        lonelyModifier = key;
        return;
    }
    lonelyModifier = 0;

    // Only the key code counts: Shift+S, Ctrl+S and auto-repeated S all copy a frame.
    if (key != Qt::Key_S) {
        QCoreApplication::quit();
        return;
    }
    QGuiApplication::clipboard()->setImage(currentFrame(), QClipboard::Clipboard);
}

void SaverInput::keyReleased(int key, bool autoRepeat)
{
    // A modifier let go with no other key pressed since it went down ends the saver like any
    // other key.
    if (!autoRepeat && lonelyModifier != 0 && key == lonelyModifier)
        QCoreApplication::quit();
}
