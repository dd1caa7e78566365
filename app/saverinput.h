#pragma once

#include <QImage>
#include <QObject>

#include <functional>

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
    void userMoved();
    void keyPressed(int key);
    void keyReleased(int key, bool autoRepeat);

    QWindow *window;
    FrameGrabber currentFrame;
    // The user's moves received by this window (UserMotion: the system's own moves never
    // count); a few are forgiven because a desk being nudged sends some without the user meaning
    // to wake up.
    qint32 mouseMoveCount = 0;
    // The modifier key held down with no other key pressed since, or 0.
    int lonelyModifier = 0;
};
