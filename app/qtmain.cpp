#include "qtmain.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace {
// Move events one to eleven leave the saver running; the twelfth on the same window ends it.
constexpr qint32 forgivenMouseMoves = 11;
}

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
    // Only the key code counts: Shift+S, Ctrl+S and auto-repeated S all copy a frame, while a
    // modifier pressed by itself ends the saver like any other key.
    if (event->key() != Qt::Key_S) {
        QCoreApplication::quit();
        return;
    }
    QGuiApplication::clipboard()->setImage(grabFramebuffer(), QClipboard::Clipboard);
}
