#include "qtmain.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace {
// Move events one to eleven leave the saver running; the twelfth on the same window ends it.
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

QtMain::QtMain(QWidget *parent)
    : QtDvd(parent)
{
    setCursor(QCursor(Qt::BlankCursor));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

void QtMain::mousePressEvent(QMouseEvent *event)
{
    QtDvd::mousePressEvent(event);
    QCoreApplication::quit();
}

void QtMain::mouseMoveEvent(QMouseEvent *event)
{
    QtDvd::mouseMoveEvent(event);
    const qint32 movesBefore = mouseMoveCount++;
    if (movesBefore >= forgivenMouseMoves)
        QCoreApplication::quit();
}

void QtMain::keyPressEvent(QKeyEvent *event)
{
    QtDvd::keyPressEvent(event);
    // A modifier arrives as a key press of its own before the key it modifies, so Shift+S would
    // end the saver at the Shift. Whether it was pressed by itself is known only when it is let
    // go (keyReleaseEvent).
    if (isModifier(event->key())) {
        lonelyModifier = event->key();
        return;
    }
    lonelyModifier = 0;

    // Only the key code counts: Shift+S, Ctrl+S and auto-repeated S all copy a frame.
    if (event->key() != Qt::Key_S) {
        QCoreApplication::quit();
        return;
    }
    // The picture's alpha carries the wave height, not coverage, and the window shows the colour
    // alone; taken as premultiplied, every clipboard format would wash the copy out to white.
    QImage frame = grabFramebuffer();
    frame.reinterpretAsFormat(QImage::Format_RGB32);
    QGuiApplication::clipboard()->setImage(frame.convertToFormat(QImage::Format_RGB888),
                                           QClipboard::Clipboard);
}

void QtMain::keyReleaseEvent(QKeyEvent *event)
{
    QtDvd::keyReleaseEvent(event);
    // A modifier let go with no other key pressed since it went down ends the saver like any
    // other key.
    if (!event->isAutoRepeat() && lonelyModifier != 0 && event->key() == lonelyModifier)
        QCoreApplication::quit();
}
