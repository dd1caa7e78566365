#pragma once

class HostHandle;
class QWindow;

// How preview mode's window, whatever it shows, lives in the screen-saver host's window.

// Waits, in steps of 100 ms and for three seconds at most, until the handle names an existing
// window: the hosts make their window before they start the preview, but one that is slow to
// show it to another process may be a moment late. A handle that names no window must not leave
// a process asleep for good, nor a window sized from a rectangle that was never read.
bool waitForHost(const HostHandle &host);

// Whether the handle names a window that exists now.
bool hostExists(const HostHandle &host);

// Makes `window` a frameless child of the host's window, at the host's origin with the size of
// its client area, which it follows from then on, and ends the application once the host is gone
// (HostWatch). False when the host refuses
// the window: the window is then left outside the host and must not be shown. Where the window
// system would not show a window adopted into another program's (HostWindow::
// showsAdoptedWindows), the window is placed over the host instead.
bool embedInHost(QWindow *window, const HostHandle &host);
