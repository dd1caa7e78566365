#pragma once

#include <QDeadlineTimer>
#include <QThread>

// Polls `ready` every `everyMs` until it holds or `timeoutMs` have passed; whether it held. For
// what another process or the X server does in its own time, where no event tells the test.
template<typename Ready> bool waitUntil(Ready ready, int timeoutMs, int everyMs = 20)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!ready()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(everyMs);
    }
    return true;
}
