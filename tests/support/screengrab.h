#pragma once

#include <QImage>
#include <QRect>

// What the X server shows in a rectangle of the desktop, read back from the root window: the
// picture the user sees, whichever client drew it, as RGB32. A null image when the display cannot
// be read this way (it must hold 24-bit colour in 32-bit pixels, as the tests' virtual displays
// do, or 16-bit colour in 16-bit pixels).
QImage grabDesktop(const QRect &area);
