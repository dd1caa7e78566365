#pragma once

#include "qtdvd.h"

// The animation drawn inside a window of the screen-saver host, given by its native handle.
class QtPreview : public QtDvd
{
    Q_OBJECT

public:
    explicit QtPreview(const QString &handle, QWidget *parent = nullptr);

private:
    qint64 hostWindow = 0;
};
