// Runs saver mode's own windows (one QtMain per screen, placed and shown as the saver does) for a
// fixed time and reports what it costs: the frames per second actually shown (frameSwapped), the
// CPU time per second of wall time of each thread of the process (the main thread runs the
// event loop, our code, Qt, and the GL driver's own share of set-up and presenting; Mesa's
// llvmpipe-N threads execute the shaders), resident memory at the start and the end, and any GL
// error raised in the windows' contexts (read after every frame).
//
//   saver-report [--seconds N] [--warmup N] [--interval N] [--shader F.glsl]
//
// Run it on a display of the size to measure, e.g. tests/with-display.sh (1920x1080).

#include "qtmain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QMap>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScreen>
#include <QSharedPointer>
#include <QTimer>

#include <unistd.h>

#include <cstdio>

namespace {

struct ThreadTimes
{
    QString name;
    double cpuSeconds = 0;
};

// CPU seconds (user + system) of every thread of this process, by thread id.
QMap<int, ThreadTimes> threadTimes()
{
    QMap<int, ThreadTimes> times;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    const QStringList tasks
        = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(task));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // "tid (name) state ..."; the name may hold spaces, so split after its last parenthesis.
        const int open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() < 13)
            continue;
        // Fields 14 and 15 of the line (utime, stime) are 11 and 12 after the name.
        times[task.toInt()] = {QString::fromUtf8(line.mid(open + 1, close - open - 1)),
                               (fields[11].toDouble() + fields[12].toDouble()) / ticks};
    }
    return times;
}

// A value in kB from /proc/self/status, such as "VmRSS" or "VmHWM".
long statusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key) && line.size() > int(qstrlen(key))
            && line[int(qstrlen(key))] == ':')
            return line.mid(int(qstrlen(key)) + 1).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// A saver window that may draw another fragment shader, in one pass.
class ReportWindow : public QtMain
{
public:
    ReportWindow(const QByteArray &fragment)
        : QtMain(nullptr)
    {
        if (fragment.isEmpty())
            return;
        QFile vertex(QStringLiteral(":/vertex.glsl"));
        vertex.open(QIODevice::ReadOnly);
        drawingSeams().sources
            = DrawingSeams::Sources{vertex.readAll(), fragment, DrawingSeams::Passes::One};
    }

    using QtDvd::passCount;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Measures saver mode on the current display."));
    parser.addHelpOption();
    const QCommandLineOption secondsOption(QStringLiteral("seconds"),
                                           QStringLiteral("Measured time."), QStringLiteral("N"),
                                           QStringLiteral("60"));
    const QCommandLineOption warmupOption(QStringLiteral("warmup"),
                                          QStringLiteral("Seconds before measuring starts."),
                                          QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption intervalOption(QStringLiteral("interval"),
                                            QStringLiteral("Seconds between progress lines."),
                                            QStringLiteral("N"), QStringLiteral("30"));
    const QCommandLineOption shaderOption(
        QStringLiteral("shader"), QStringLiteral("Fragment shader instead of the shipped one."),
        QStringLiteral("F.glsl"));
    parser.addOptions({secondsOption, warmupOption, intervalOption, shaderOption});
    parser.process(app);
    const int seconds = parser.value(secondsOption).toInt();
    const int warmup = parser.value(warmupOption).toInt();
    const int interval = parser.value(intervalOption).toInt();
    if (seconds < 1 || warmup < 0 || interval < 1) {
        std::fprintf(stderr, "saver-report: bad --seconds, --warmup or --interval\n");
        return 2;
    }
    QByteArray fragment;
    if (parser.isSet(shaderOption)) {
        QFile file(parser.value(shaderOption));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "saver-report: cannot read %s\n", qPrintable(file.fileName()));
            return 2;
        }
        fragment = file.readAll();
    }

    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty()) {
        std::fprintf(stderr, "saver-report: no screen\n");
        return 1;
    }

    // The windows exactly as saver mode makes them: all placed, then all shown.
    QList<QSharedPointer<ReportWindow>> windows;
    for (QScreen *screen : screens) {
        windows.append(QSharedPointer<ReportWindow>(new ReportWindow(fragment)));
        windows.last()->setGeometry(screen->geometry());
    }
    qint64 frames = 0, glErrors = 0;
    for (const QSharedPointer<ReportWindow> &window : qAsConst(windows)) {
        ReportWindow *w = window.data();
        QObject::connect(w, &QOpenGLWidget::frameSwapped, w, [w, &frames, &glErrors] {
            ++frames;
            w->makeCurrent();
            if (QOpenGLContext *context = QOpenGLContext::currentContext()) {
                for (int i = 0; i < 16 && context->functions()->glGetError() != GL_NO_ERROR; ++i)
                    ++glErrors;
            }
            w->doneCurrent();
        });
        window->showFullScreen();
    }

    QElapsedTimer wall;
    qint64 startFrames = 0, lastFrames = 0;
    long startRss = 0;
    QMap<int, ThreadTimes> startTimes;
    double lastMark = 0;

    QTimer::singleShot(warmup * 1000, &app, [&] {
        wall.start();
        startFrames = lastFrames = frames;
        startRss = statusKb("VmRSS");
        startTimes = threadTimes();
        const QSize size = windows.first()->size();
        std::printf("saver mode, %d window(s), first %dx%d in %d pass(es); after %d s of warm-up: "
                    "%lld frames, resident %ld kB\n",
                    int(windows.size()), size.width(), size.height(), windows.first()->passCount(),
                    warmup, frames, startRss);
        std::fflush(stdout);

        auto *progress = new QTimer(&app);
        QObject::connect(progress, &QTimer::timeout, &app, [&] {
            const double now = wall.nsecsElapsed() / 1e9;
            std::printf("%6.0f s: %5.2f frames/s, resident %ld kB, GL errors %lld\n", now,
                        (frames - lastFrames) / (now - lastMark), statusKb("VmRSS"), glErrors);
            std::fflush(stdout);
            lastFrames = frames;
            lastMark = now;
        });
        progress->start(interval * 1000);
        QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    });

    const int loopResult = app.exec();
    const double elapsed = wall.nsecsElapsed() / 1e9;
    const QMap<int, ThreadTimes> endTimes = threadTimes();
    const long endRss = statusKb("VmRSS");

    std::printf("\nover %.1f s: %.2f frames/s shown, %lld GL errors\n", elapsed,
                (frames - startFrames) / elapsed, glErrors);
    std::printf("resident memory: %ld kB at the start, %ld kB at the end (%+ld kB), peak %ld kB\n",
                startRss, endRss, endRss - startRss, statusKb("VmHWM"));
    std::printf("CPU seconds per second, by thread:\n");
    double total = 0;
    const int mainThread = int(getpid());
    for (auto it = endTimes.cbegin(); it != endTimes.cend(); ++it) {
        const double used = it->cpuSeconds - startTimes.value(it.key()).cpuSeconds;
        total += used;
        std::printf("  %-20s %6.3f%s\n", qPrintable(it->name), used / elapsed,
                    it.key() == mainThread ? "   (main: event loop, our code, Qt, GL set-up and "
                                             "presenting)"
                                           : "");
    }
    std::printf("  %-20s %6.3f\n", "all threads", total / elapsed);
    windows.clear();
    return loopResult;
}
