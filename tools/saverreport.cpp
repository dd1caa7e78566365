// Runs saver mode's own windows (one per screen, with the saver's roles, placed and shown as the
// saver does) for a fixed time and reports what it costs: the frames per second actually shown
// (frameSwapped), the CPU time per second of wall time of each thread of the process (the main
// thread runs the event loop, our code, Qt, and the GL driver's own share of set-up and presenting;
// Mesa's llvmpipe-N threads execute the shaders), resident memory at the start and the end, and any
// GL error raised in the windows' contexts (read after every frame). With --unseen, the windows are
// put out of sight after the warm-up and measured so: covered by a window of another client
// above them all, or with every output of the display turned off (and on again at the end).
//
//   saver-report [--seconds N] [--warmup N] [--interval N] [--shader F.glsl [--bare]]
//                [--unseen covered|outputs-off]
//
// With --bare the windows are the floor to compare with: bare full-screen QOpenGLWindows that draw
// the --shader on the same 25 ms coarse timer and nothing else (no clock, no sight, no input).
// Run the same shader with and without it, in turns, to see what the saver's window adds.
//
// Run it on a display of the size to measure, e.g. tests/with-display.sh (1920x1080).

#include "devicepixels.h"
#include "otherclient.h"
#include "qtdvd.h"
#include "shadersources.h"
#include "windowroles.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QMap>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSharedPointer>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <memory>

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
class ReportWindow : public QtDvd
{
public:
    ReportWindow(const QByteArray &fragment)
        : QtDvd(nullptr)
    {
        giveRoles(this, WindowRoles::saverCover());
        if (fragment.isEmpty())
            return;
        drawingSeams().sources = DrawingSeams::Sources{ShaderSources::shipped().vertex, fragment,
                                                       DrawingSeams::Passes::One};
    }

    using QtDvd::passCount;
};

// The floor: a bare full-screen window drawing one fragment shader over its whole area, repainted
// by a 25 ms coarse timer as the saver's windows are.
class BareWindow : public QOpenGLWindow, protected QOpenGLFunctions
{
public:
    explicit BareWindow(const QByteArray &fragment)
        : fragment(fragment)
    {
        startTimer(25, Qt::CoarseTimer);
    }

protected:
    void initializeGL() override
    {
        initializeOpenGLFunctions();
        QFile vertex(QStringLiteral(":/vertex.glsl"));
        vertex.open(QIODevice::ReadOnly);
        program.addShaderFromSourceCode(QOpenGLShader::Vertex, vertex.readAll());
        program.addShaderFromSourceCode(QOpenGLShader::Fragment, fragment);
        program.link();
        clock.start();
    }
    void paintGL() override
    {
        const QSize pixels = size() * devicePixelRatio();
        glViewport(0, 0, pixels.width(), pixels.height());
        program.bind();
        program.setUniformValue("iWidth", float(pixels.width()));
        program.setUniformValue("iHeight", float(pixels.height()));
        program.setUniformValue("iTime", float(clock.elapsed() * 0.0005));
        glRectf(-1, -1, 1, 1);
    }
    void timerEvent(QTimerEvent *) override { update(); }

private:
    QByteArray fragment;
    QOpenGLShaderProgram program;
    QElapsedTimer clock;
};

int runXrandr(const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess xrandr;
    xrandr.start(QStringLiteral("xrandr"), arguments);
    if (!xrandr.waitForFinished(10000))
        return -1;
    if (output)
        *output = xrandr.readAllStandardOutput();
    return xrandr.exitCode();
}

// Every output that is on, turned off; on again as it was when this goes.
class OutputsOff
{
public:
    OutputsOff()
    {
        QByteArray query;
        runXrandr({QStringLiteral("--query")}, &query);
        // "NAME connected [primary] WxH+X+Y ..."
        const QRegularExpression on(
            QStringLiteral("^(\\S+) connected (?:primary )?(\\d+x\\d+)\\+(\\d+)\\+(\\d+)"),
            QRegularExpression::MultilineOption);
        auto match = on.globalMatch(QString::fromLocal8Bit(query));
        QStringList off;
        while (match.hasNext()) {
            const QRegularExpressionMatch output = match.next();
            restore << QStringLiteral("--output") << output.captured(1) << QStringLiteral("--mode")
                    << output.captured(2) << QStringLiteral("--pos")
                    << output.captured(3) + QLatin1Char('x') + output.captured(4);
            off << QStringLiteral("--output") << output.captured(1) << QStringLiteral("--off");
        }
        if (off.isEmpty() || runXrandr(off) != 0)
            std::fprintf(stderr, "saver-report: could not turn the outputs off\n");
        runXrandr({QStringLiteral("--query")});
    }
    ~OutputsOff()
    {
        if (!restore.isEmpty())
            runXrandr(restore);
        runXrandr({QStringLiteral("--query")});
    }

private:
    QStringList restore;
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
    const QCommandLineOption unseenOption(
        QStringLiteral("unseen"),
        QStringLiteral("Measure the windows out of sight: covered, or outputs-off."),
        QStringLiteral("how"));
    const QCommandLineOption bareOption(
        QStringLiteral("bare"),
        QStringLiteral("Bare full-screen QOpenGLWindows drawing the --shader, as a floor."));
    parser.addOptions(
        {secondsOption, warmupOption, intervalOption, shaderOption, bareOption, unseenOption});
    parser.process(app);
    const int seconds = parser.value(secondsOption).toInt();
    const int warmup = parser.value(warmupOption).toInt();
    const int interval = parser.value(intervalOption).toInt();
    const QString unseen = parser.value(unseenOption);
    if (!unseen.isEmpty() && unseen != QLatin1String("covered")
        && unseen != QLatin1String("outputs-off")) {
        std::fprintf(stderr, "saver-report: --unseen is covered or outputs-off\n");
        return 2;
    }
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
    const bool bare = parser.isSet(bareOption);
    if (bare && fragment.isEmpty()) {
        std::fprintf(stderr, "saver-report: --bare draws the --shader, which it needs\n");
        return 2;
    }

    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty()) {
        std::fprintf(stderr, "saver-report: no screen\n");
        return 1;
    }

    // The windows exactly as saver mode makes them: all placed, then all shown.
    QList<QSharedPointer<QOpenGLWindow>> windows;
    for (QScreen *screen : screens) {
        windows.append(QSharedPointer<QOpenGLWindow>(
            bare ? static_cast<QOpenGLWindow *>(new BareWindow(fragment))
                 : new ReportWindow(fragment)));
        windows.last()->setGeometry(
            coveringGeometry(screen->geometry(), screen->devicePixelRatio()));
    }
    const auto passCount = [bare](QOpenGLWindow *window) {
        return bare ? 1 : static_cast<ReportWindow *>(window)->passCount();
    };
    qint64 frames = 0, glErrors = 0;
    for (const QSharedPointer<QOpenGLWindow> &window : qAsConst(windows)) {
        QOpenGLWindow *w = window.data();
        QObject::connect(w, &QOpenGLWindow::frameSwapped, w, [w, &frames, &glErrors] {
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

    // The windows look at their sight a few times a second: a second after they went out of
    // sight, nothing is left over from before.
    std::unique_ptr<OtherClient> cover;
    std::unique_ptr<OutputsOff> outputsOff;
    const int hideMs = unseen.isEmpty() ? 0 : 1000;
    QTimer::singleShot(warmup * 1000, &app, [&] {
        // A window of another client over the whole screen, kept above; it goes with the client.
        if (unseen == QLatin1String("covered")) {
            cover = std::make_unique<OtherClient>();
            if (cover->isOpen())
                cover->createWindowAbove(cover->desktop());
        } else if (unseen == QLatin1String("outputs-off"))
            outputsOff = std::make_unique<OutputsOff>();
    });
    QTimer::singleShot(warmup * 1000 + hideMs, &app, [&] {
        wall.start();
        startFrames = lastFrames = frames;
        startRss = statusKb("VmRSS");
        startTimes = threadTimes();
        const QSize size = windows.first()->size();
        std::printf("%s, %d window(s), first %dx%d in %d pass(es)%s; after %d s of "
                    "warm-up: %lld frames, resident %ld kB\n",
                    bare ? "bare windows" : "saver mode", int(windows.size()), size.width(),
                    size.height(), passCount(windows.first().data()),
                    unseen.isEmpty() ? "" : qPrintable(QStringLiteral(", unseen (%1)").arg(unseen)),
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
    cover.reset();
    outputsOff.reset();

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
    const qint64 shown = frames - startFrames;
    if (shown > 0)
        std::printf("CPU a frame shown: %.1f ms\n", total * 1000.0 / double(shown));
    windows.clear();
    return loopResult;
}
