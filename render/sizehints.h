#pragma once

#include <QSize>
#include <QWidget>

// The size hints of every area that shows the animation, drawn or plain: one and a half inches by
// one at least, twice that by preference.
inline QSize animationMinimumSize(const QWidget &area)
{
    return QSize(area.logicalDpiX() * 3 / 2, area.logicalDpiY());
}

inline QSize animationPreferredSize(const QWidget &area)
{
    return animationMinimumSize(area) * 2.0;
}
