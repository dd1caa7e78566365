// How the saver and the screen locks of Debian get on: for each lock, the time from its start
// to its hold on the keyboard while the saver shows (for XScreenSaver, from the command that
// tells its running daemon to lock), and the saver started under the lock: its time to its end,
// its exit code and the CPU it used (user and system).
//
//   lock-figures [--runs N]
//
// Run it as root (the locks run as a test user of its own) on a virtual display, e.g.
//   bash tests/with-display.sh build/tools/lock-figures --runs 5
// The hold is asked with a grab for a window that is never mapped, every 2 ms, which never
// takes the keyboard from a lock that is about to grab it.

#include "saverdriver.h"
#include "screenlocks.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

extern char **environ;

namespace {

// Milliseconds from the lock's start to its hold, with the saver showing; negative on failure.
double timeToLock(ScreenLocks &locks, const QString &name)
{
    SaverDriver saver;
    if (!saver.start(1))
        return -1;
    if (!locks.start(name))
        return -1;
    QElapsedTimer waited;
    waited.start();
    while (!locks.keyboardHeld()) {
        if (waited.elapsed() > 20000)
            return -1;
        QThread::usleep(2000);
    }
    const double ms = double(locks.sinceAsked());
    saver.waitForExit(5000);
    return ms;
}

struct UnderLock
{
    double wallMs = -1;
    double cpuSeconds = 0;
    int exitCode = -1;
};

// The saver started while the lock holds the keyboard, timed to its end.
UnderLock saverUnderLock(ScreenLocks &locks, const QString &name)
{
    UnderLock result;
    if (!locks.start(name))
        return result;
    QElapsedTimer waited;
    waited.start();
    while (!locks.keyboardHeld()) {
        if (waited.elapsed() > 20000)
            return result;
        QThread::msleep(10);
    }
    QThread::msleep(1000);
    const QByteArray program = LUMBO_EXECUTABLE;
    char mode[] = "/s";
    char *arguments[] = {const_cast<char *>(program.constData()), mode, nullptr};
    pid_t pid = 0;
    QElapsedTimer clock;
    clock.start();
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, arguments, environ) != 0)
        return result;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return result;
    result.wallMs = double(clock.nsecsElapsed()) / 1e6;
    result.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times the screen locks over the saver, and the saver under them."));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each."),
                                        QStringLiteral("N"), QStringLiteral("5"));
    parser.addOption(runsOption);
    parser.process(application);
    const int runs = parser.value(runsOption).toInt();
    if (runs < 1)
        parser.showHelp(2);

    ScreenLocks locks;
    if (!locks.isReady()) {
        std::fprintf(stderr, "lock-figures: %s\n", qPrintable(locks.whyNotReady()));
        return 1;
    }
    int failed = 0;
    std::printf("%-13s %-34s %s\n", "lock", "start to hold over the saver, ms",
                "saver under it: ms, exit code, CPU s");
    for (const QString &name : ScreenLocks::names()) {
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            const double ms = timeToLock(locks, name);
            if (!locks.endAll() || ms < 0) {
                std::fprintf(stderr, "lock-figures: run %d of %s failed\n", run + 1,
                             qPrintable(name));
                ++failed;
                continue;
            }
            times.push_back(ms);
        }
        const UnderLock under = saverUnderLock(locks, name);
        if (!locks.endAll() || under.wallMs < 0)
            ++failed;
        QStringList each;
        for (double ms : times)
            each << QString::number(ms, 'f', 0);
        const QString held = times.empty()
            ? QStringLiteral("-")
            : QStringLiteral("%1 (%2)").arg(median(times), 0, 'f', 0).arg(each.join(' '));
        std::printf("%-13s %-34s %.0f, %d, %.2f\n", qPrintable(name), qPrintable(held),
                    under.wallMs, under.exitCode, under.cpuSeconds);
    }
    return failed ? 1 : 0;
}
