// Measures what one frame of the animation costs through the render widget's own drawing path:
// a QtDvd (FrameRenderer) drawn offscreen at a given size and sample count, each frame rendered afresh and read
// back with grabFramebuffer(), which waits for the GL to finish. Prints the median and range of
// the milliseconds per frame; with two shaders, draws them in turns (A B A B ...) and prints the
// ratio per pair and the median ratio, which holds up on a busy machine far better than two
// separate runs.
//
//   bench-shader [--size WxH] [--samples N] [--frames N] [--time T] [A.glsl [B.glsl]]
//
// A shader given as "shipped" (or none given) is the program's own fragment shader.

#include "framerenderer.h"
#include "shaderbundle.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Milliseconds of one frame drawn afresh through paintGL and read back; a null image counts as
// a failure.
double timeFrame(FrameRenderer &renderer, const QSize &size, float iTime, bool *ok)
{
    QElapsedTimer timer;
    timer.start();
    const QImage frame = renderer.render(size, iTime);
    const double ms = timer.nsecsElapsed() / 1e6;
    *ok = !frame.isNull();
    return ms;
}

struct Shader
{
    QString name;
    QByteArray source;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void printFigures(const QString &name, const std::vector<double> &ms)
{
    std::printf("%-28s median %8.2f ms   min %8.2f   max %8.2f   (%zu frames)\n",
                qPrintable(name), median(ms), *std::min_element(ms.begin(), ms.end()),
                *std::max_element(ms.begin(), ms.end()), ms.size());
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times frames of a fragment shader through the saver's render widget."));
    parser.addHelpOption();
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Frame size."),
                                        QStringLiteral("WxH"), QStringLiteral("1920x1080"));
    const QCommandLineOption samplesOption(QStringLiteral("samples"),
                                           QStringLiteral("Samples per pixel."),
                                           QStringLiteral("N"), QStringLiteral("4"));
    const QCommandLineOption framesOption(QStringLiteral("frames"),
                                          QStringLiteral("Timed frames per shader."),
                                          QStringLiteral("N"), QStringLiteral("11"));
    const QCommandLineOption timeOption(
        QStringLiteral("time"),
        QStringLiteral("iTime of the first frame; each further frame is 0.75 later."),
        QStringLiteral("T"), QStringLiteral("20"));
    parser.addOptions({sizeOption, samplesOption, framesOption, timeOption});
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
    const float firstTime = parser.value(timeOption).toFloat(&timeOk);
    if (size.width() <= 0 || size.height() <= 0 || size.width() > 8192 || size.height() > 8192
        || samples < 0 || samples > 16 || frames < 1 || frames > 10000 || !timeOk) {
        std::fprintf(stderr, "bench-shader: bad size, samples, frame count or time\n");
        return 2;
    }

    QStringList shaderArgs = parser.positionalArguments();
    if (shaderArgs.isEmpty())
        shaderArgs << QStringLiteral("shipped");
    if (shaderArgs.size() > 2) {
        std::fprintf(stderr, "bench-shader: at most two shaders\n");
        return 2;
    }

    const QByteArray vertex = ShaderBundle::shippedVertex();
    std::vector<Shader> shaders;
    for (const QString &arg : shaderArgs) {
        if (arg == QLatin1String("shipped")) {
            shaders.push_back({QStringLiteral("shipped"), ShaderBundle::shippedFragment()});
            continue;
        }
        QFile file(arg);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "bench-shader: cannot read %s\n", qPrintable(arg));
            return 2;
        }
        shaders.push_back({arg, file.readAll()});
    }

    // Each widget builds its program from the sources served while it initialises; the first
    // frame, untimed, also lets the GL driver compile the shader for real.
    std::vector<std::unique_ptr<FrameRenderer>> views;
    for (const Shader &shader : shaders) {
        ShaderBundle::overrideSources(vertex, shader.source);
        views.push_back(std::make_unique<FrameRenderer>(samples));
        bool ok = false;
        timeFrame(*views.back(), size, firstTime, &ok);
        if (!ok || !views.back()->shadersLinked()) {
            std::fprintf(stderr, "bench-shader: no frame from %s (no usable GL, or a shader "
                                 "that does not build?)\n",
                         qPrintable(shader.name));
            return 1;
        }
    }
    ShaderBundle::restore();

    std::printf("%dx%d, %d samples, iTime %.2f + 0.75 per frame\n", size.width(), size.height(),
                samples, double(firstTime));
    std::vector<std::vector<double>> ms(views.size());
    std::vector<double> ratios;
    for (int i = 0; i < frames; ++i) {
        const float iTime = firstTime + 0.75f * float(i);
        for (size_t v = 0; v < views.size(); ++v) {
            bool ok = false;
            ms[v].push_back(timeFrame(*views[v], size, iTime, &ok));
            if (!ok) {
                std::fprintf(stderr, "bench-shader: a frame failed\n");
                return 1;
            }
        }
        if (views.size() == 2) {
            ratios.push_back(ms[0].back() / ms[1].back());
            std::printf("pair %2d: %8.2f ms  %8.2f ms  ratio A/B %5.2f\n", i + 1, ms[0].back(),
                        ms[1].back(), ratios.back());
        }
    }
    for (size_t v = 0; v < views.size(); ++v)
        printFigures(QStringLiteral("%1: %2").arg(QChar('A' + int(v))).arg(shaders[v].name), ms[v]);
    if (!ratios.empty())
        std::printf("median ratio A/B %.2f (min %.2f, max %.2f): B is %.2fx as fast as A\n",
                    median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()), median(ratios));
    return 0;
}
