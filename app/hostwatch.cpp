/*
 * A coarse timer polls whether the host window still exists and, once it does not, asks the
 * application's event loop to quit.
 */
#include "hostwatch.h"

#include "hostwindow.h"

#include <QCoreApplication>

namespace {

constexpr int hostWatchIntervalMs = 100;

} // namespace

HostWatch::HostWatch(qint64 host, QObject *parent)
    : QObject(parent),
      hostWindow(host)
{
    startTimer(hostWatchIntervalMs, Qt::CoarseTimer);
}

// A normal ending, exit code 0.
void HostWatch::timerEvent(QTimerEvent *)
{
    if (!HostWindow::exists(hostWindow))
        QCoreApplication::quit();
}
