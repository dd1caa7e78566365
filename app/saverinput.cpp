#include "saverinput.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

namespace {
// Move events one to eleven leave the saver running; the twelfth on the same window ends it.
constexpr qint32 forgivenMouseMoves = 11;
// How long before and after a change of the screens moves are the system's. Generous: a new
// screen's window sets up its GL meanwhile, which can hold the event loop for a while.
constexpr qint64 screenChangeSettleMs = 1000;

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
    window->installEventFilter(this);

    clock.start();
    settling.setSingleShot(true);
    connect(&settling, &QTimer::timeout, this, &SaverInput::countSettledMoves);
    for (QScreen *screen : QGuiApplication::screens())
        followScreen(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        followScreen(screen);
        screensChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &SaverInput::screensChanged);
}

void SaverInput::followScreen(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this, &SaverInput::screensChanged);
}

void SaverInput::screensChanged()
{
    lastScreenChange = clock.elapsed();
    unsettledMoves.clear();
    settling.stop();
}

void SaverInput::mouseMoved()
{
    const qint64 now = clock.elapsed();
    if (lastScreenChange >= 0 && now - lastScreenChange < screenChangeSettleMs)
        return;
    unsettledMoves.push_back(now);
    if (!settling.isActive())
        settling.start(int(screenChangeSettleMs));
}

// Moves that no change of the screens followed within the settling time were the user's.
void SaverInput::countSettledMoves()
{
    const qint64 now = clock.elapsed();
    while (!unsettledMoves.empty() && now - unsettledMoves.front() >= screenChangeSettleMs) {
        unsettledMoves.pop_front();
        if (mouseMoveCount++ >= forgivenMouseMoves) {
            QCoreApplication::quit();
            return;
        }
    }
    if (!unsettledMoves.empty())
        settling.start(int(screenChangeSettleMs - (now - unsettledMoves.front())));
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
        mouseMoved();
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
