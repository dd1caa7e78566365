#pragma once

#include "qtdvd.h"

// One full-screen saver window showing the animation. A click, sustained mouse movement or any
// key but S ends the saver; S puts the current frame on the clipboard (SaverInput).
class QtMain : public QtDvd
{
    Q_OBJECT

public:
    explicit QtMain(QWindow *parent = nullptr);
};
