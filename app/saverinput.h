#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>

class QScreen;
class QWindow;

// The input rules of a saver window, whatever it shows: a click, the twelfth mouse move or any
// key but S ends the saver; S puts the current frame on the clipboard. It watches the window it
// is made for (as an event filter, so the window needs no handlers of its own), belongs to it,
// and gives it the blank cursor; a window gets every mouse move over it.
class SaverInput : public QObject
{
    Q_OBJECT

public:
    using FrameGrabber = std::function<QImage()>;

    SaverInput(QWindow *window, FrameGrabber currentFrame);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mouseMoved();
    void countSettledMoves();
    void screensChanged();
    void followScreen(QScreen *screen);
    void keyPressed(int key);
    void keyReleased(int key, bool autoRepeat);

    QWindow *window;
    FrameGrabber currentFrame;
    // Move events received by this window; a few are forgiven because showing a window under
    // the pointer, or a desk being nudged, sends some without the user meaning to wake up.
    qint32 mouseMoveCount = 0;
    // When screens come, go or change, the system moves the pointer (it keeps it on a screen
    // that is on) and the window under it gets mouse moves that nobody made; they may arrive
    // just before the news of the change. So a move counts only once no change of the screens
    // has come for a while around it: until then it waits here, with the clock's time it came.
    QElapsedTimer clock;
    std::deque<qint64> unsettledMoves;
    QTimer settling;
    qint64 lastScreenChange = -1;
    // The modifier key held down with no other key pressed since, or 0.
    int lonelyModifier = 0;
};
