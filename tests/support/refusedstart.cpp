/*
 * Runs the saver once and checks, in order, that it ended, its exit code, its time and its own
 * lines on standard error; the first mismatch is returned as text.
 */
#include "refusedstart.h"

#include "processend.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QProcess>

QString refusedStartProblem(const QByteArray &line)
{
    QProcess saver;
    QElapsedTimer clock;
    clock.start();
    saver.start(LUMBO_EXECUTABLE, {"/s"});
    if (!saver.waitForFinished(10000)) {
        saver.kill();
        saver.waitForFinished();
        return QStringLiteral("the saver still ran after 10 s");
    }
    const qint64 tookMs = clock.elapsed();
    const QString ended = howEnded(saver);
    if (ended != endedWith(3))
        return QStringLiteral("the saver %1, not %2").arg(ended, endedWith(3));
    if (tookMs >= 1000)
        return QStringLiteral("the saver took %1 ms to end").arg(tookMs);
    QByteArrayList said;
    for (const QByteArray &written : saver.readAllStandardError().split('\n')) {
        if (written.startsWith("Lumbo3:"))
            said.append(written);
    }
    // With no line left, the size test already decides, so first() is not called on an empty list.
    if (said.size() != 1 || !said.first().startsWith(line))
        return QStringLiteral("the saver said: %1").arg(QString::fromUtf8(said.join('\n')));
    return {};
}
