// Measures what one frame of the animation costs through the saver's own drawing path
// (AnimationDrawing, in a FrameRenderer) offscreen at a given size and sample count, each frame
// rendered afresh into a framebuffer object and read back, which waits for the GL to finish. Prints
// the median and range of the milliseconds per frame, both of wall time and of the CPU time of the
// whole process (Mesa's llvmpipe draws on threads of this process), which other programs on a
// busy machine disturb far less. With two shaders it draws them in turns (A B A B ...) and
// prints the ratio of each pair and the median ratio. It also prints what each pass of a frame
// costs (the GL is made to finish after each, which the saver does not do) and the read-back.
//
//   bench-shader [--size WxH] [--samples N] [--frames N] [--time T] [--step S] [A.glsl [B.glsl]]
//
// A shader given as "shipped" (or none given) is the program's own drawing, in as many passes as
// the GL allows; any other is a fragment shader file drawn in one pass, or, given as
// "passes:FILE", drawn as the program draws its own (a variant of the shipped shader).

#include "framerenderer.h"
#include "shadersources.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct FrameTime
{
    double wall = 0; // ms
    double cpu = 0; // ms of CPU time of all threads of the process
};

// The marks a frame leaves: its start, the end of each pass, and its end after the read-back.
struct Marks
{
    std::vector<FrameTime> at;
};

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

QElapsedTimer wallClock;

FrameTime now()
{
    return {wallClock.nsecsElapsed() / 1e6, processCpuMs()};
}

// One frame drawn afresh through paintGL and read back; a null image counts as a failure. The
// renderer adds a mark to `marks` after each pass.
FrameTime timeFrame(FrameRenderer &renderer, Marks &marks, const QSize &size, double iTime,
                    bool *ok)
{
    marks.at.assign(1, now());
    const QImage frame = renderer.render(size, iTime);
    marks.at.push_back(now());
    *ok = !frame.isNull();
    return {marks.at.back().wall - marks.at.front().wall,
            marks.at.back().cpu - marks.at.front().cpu};
}

struct Shader
{
    QString name;
    QByteArray source; // empty: the shipped drawing
    FrameRenderer::Passes passes = FrameRenderer::Passes::One;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void printFigures(const char *what, const std::vector<double> &values, const char *unit)
{
    std::printf("  %-10s median %8.2f %s   min %8.2f   max %8.2f\n", what, median(values), unit,
                *std::min_element(values.begin(), values.end()),
                *std::max_element(values.begin(), values.end()));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    wallClock.start();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times frames of a fragment shader through the saver's own drawing."));
    parser.addHelpOption();
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Frame size."),
                                        QStringLiteral("WxH"), QStringLiteral("1920x1080"));
    const QCommandLineOption samplesOption(
        QStringLiteral("samples"),
        QStringLiteral("Samples per pixel (default 0: none, as the saver draws)."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption framesOption(QStringLiteral("frames"),
                                          QStringLiteral("Timed frames per shader."),
                                          QStringLiteral("N"), QStringLiteral("11"));
    const QCommandLineOption timeOption(QStringLiteral("time"),
                                        QStringLiteral("iTime of the first frame."),
                                        QStringLiteral("T"), QStringLiteral("20"));
    // The cost of a frame follows the waves on screen; frames spread over a minute and a half of
    // the animation see young and old contacts alike.
    const QCommandLineOption stepOption(QStringLiteral("step"),
                                        QStringLiteral("iTime between frames (default 3.7)."),
                                        QStringLiteral("S"), QStringLiteral("3.7"));
    parser.addOptions({sizeOption, samplesOption, framesOption, timeOption, stepOption});
    parser.addPositionalArgument(QStringLiteral("A.glsl"),
                                 QStringLiteral("Fragment shader, or \"shipped\" (default)."));
    parser.addPositionalArgument(QStringLiteral("B.glsl"),
                                 QStringLiteral("Second fragment shader, drawn in turns with A."));
    parser.process(app);

    const QStringList sizeParts = parser.value(sizeOption).split(QLatin1Char('x'));
    const QSize size(sizeParts.value(0).toInt(), sizeParts.value(1).toInt());
    const int samples = parser.value(samplesOption).toInt();
    const int frames = parser.value(framesOption).toInt();
    bool timeOk = false;
    const double firstTime = parser.value(timeOption).toDouble(&timeOk);
    bool stepOk = false;
    const double step = parser.value(stepOption).toDouble(&stepOk);
    if (size.width() <= 0 || size.height() <= 0 || size.width() > 8192 || size.height() > 8192
        || samples < 0 || samples > 16 || frames < 1 || frames > 10000 || !timeOk || !stepOk) {
        std::fprintf(stderr, "bench-shader: bad size, samples, frame count, time or step\n");
        return 2;
    }

    QStringList shaderArgs = parser.positionalArguments();
    if (shaderArgs.isEmpty())
        shaderArgs << QStringLiteral("shipped");
    if (shaderArgs.size() > 2) {
        std::fprintf(stderr, "bench-shader: at most two shaders\n");
        return 2;
    }

    const QByteArray vertex = ShaderSources::shipped().vertex;
    std::vector<Shader> shaders;
    for (const QString &arg : shaderArgs) {
        if (arg == QLatin1String("shipped")) {
            shaders.push_back({QStringLiteral("shipped"), QByteArray()});
            continue;
        }
        const QString passesPrefix = QStringLiteral("passes:");
        const bool asShipped = arg.startsWith(passesPrefix);
        QFile file(asShipped ? arg.mid(passesPrefix.size()) : arg);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "bench-shader: cannot read %s\n", qPrintable(arg));
            return 2;
        }
        shaders.push_back(
            {arg, file.readAll(),
             asShipped ? FrameRenderer::Passes::WhereAvailable : FrameRenderer::Passes::One});
    }

    // Each renderer builds its programs when it draws its first frame; that frame, untimed, also
    // lets the GL driver compile the shaders for real.
    std::vector<std::unique_ptr<FrameRenderer>> views;
    std::vector<Marks> marks(shaders.size());
    for (size_t v = 0; v < shaders.size(); ++v) {
        views.push_back(std::make_unique<FrameRenderer>(samples));
        if (!shaders[v].source.isEmpty())
            views.back()->useShaderSources(vertex, shaders[v].source, shaders[v].passes);
        Marks *frameMarks = &marks[v];
        views.back()->onPassFinished([frameMarks](int) { frameMarks->at.push_back(now()); });
        bool ok = false;
        timeFrame(*views.back(), marks[v], size, firstTime, &ok);
        if (!ok || !views.back()->shadersLinked()) {
            std::fprintf(stderr,
                         "bench-shader: no frame from %s (no usable GL, or a shader "
                         "that does not build?)\n",
                         qPrintable(shaders[v].name));
            return 1;
        }
    }

    std::printf("%dx%d, %d samples, iTime %.2f + %.2f per frame\n", size.width(), size.height(),
                samples, firstTime, step);
    std::vector<std::vector<double>> wall(views.size()), cpu(views.size());
    // Per view, per step of the frame (each pass, then the read-back): CPU and wall ms.
    std::vector<std::vector<std::vector<double>>> stepCpu(views.size()), stepWall(views.size());
    std::vector<double> wallRatios, cpuRatios;
    for (int i = 0; i < frames; ++i) {
        const double iTime = firstTime + step * i;
        for (size_t v = 0; v < views.size(); ++v) {
            bool ok = false;
            const FrameTime time = timeFrame(*views[v], marks[v], size, iTime, &ok);
            if (!ok) {
                std::fprintf(stderr, "bench-shader: a frame failed\n");
                return 1;
            }
            wall[v].push_back(time.wall);
            cpu[v].push_back(time.cpu);
            const std::vector<FrameTime> &at = marks[v].at;
            stepCpu[v].resize(at.size() - 1);
            stepWall[v].resize(at.size() - 1);
            for (size_t step = 0; step + 1 < at.size(); ++step) {
                stepCpu[v][step].push_back(at[step + 1].cpu - at[step].cpu);
                stepWall[v][step].push_back(at[step + 1].wall - at[step].wall);
            }
        }
        if (views.size() == 2) {
            wallRatios.push_back(wall[0].back() / wall[1].back());
            cpuRatios.push_back(cpu[0].back() / cpu[1].back());
            std::printf("pair %2d: wall %8.2f / %8.2f ms = %5.2f   CPU %8.2f / %8.2f ms = %5.2f\n",
                        i + 1, wall[0].back(), wall[1].back(), wallRatios.back(), cpu[0].back(),
                        cpu[1].back(), cpuRatios.back());
        }
    }
    for (size_t v = 0; v < views.size(); ++v) {
        std::printf("%c: %s, %d frames, %d pass(es)\n", 'A' + int(v), qPrintable(shaders[v].name),
                    frames, views[v]->passCount());
        printFigures("wall", wall[v], "ms");
        printFigures("CPU", cpu[v], "ms");
        for (size_t step = 0; step < stepCpu[v].size(); ++step) {
            const bool readBack = step + 1 == stepCpu[v].size();
            const QByteArray what = readBack
                ? QByteArray("read-back")
                : QByteArray("pass ") + QByteArray::number(int(step + 1));
            std::printf("    %-9s CPU median %8.2f ms, wall median %8.2f ms\n", what.constData(),
                        median(stepCpu[v][step]), median(stepWall[v][step]));
        }
    }
    if (views.size() == 2) {
        std::printf("A/B per pair:\n");
        printFigures("wall", wallRatios, "  ");
        printFigures("CPU", cpuRatios, "  ");
        std::printf("B is %.2fx as fast as A (median of the wall-time ratios), %.2fx by CPU time\n",
                    median(wallRatios), median(cpuRatios));
    }
    return 0;
}
