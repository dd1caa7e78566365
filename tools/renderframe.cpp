// Renders one frame of the animation to a PNG file, offscreen, through the saver's own drawing
// path (see FrameRenderer):
//
//   render-frame --size 1920x1080 --time 31 --out frame.png [--samples N]
//
// --time is the shader's "iTime", half the seconds since the saver started. Needs an X display
// (Xvfb will do); the size may exceed the screen's.

#include "framerenderer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QRegularExpression>

#include <cmath>
#include <cstdio>

namespace {

// Gives back 2, so that main can print a message and end with that exit status in one return
// statement.
int fail(const QString &message)
{
    std::fprintf(stderr, "render-frame: %s\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Renders one frame of the Lumbo3 animation to a PNG file."));
    parser.addHelpOption();
    const QCommandLineOption sizeOption(QStringLiteral("size"),
                                        QStringLiteral("Frame size in pixels, e.g. 1920x1080."),
                                        QStringLiteral("WxH"));
    const QCommandLineOption timeOption(
        QStringLiteral("time"),
        QStringLiteral("The shader's iTime: half the seconds since the saver started."),
        QStringLiteral("T"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("PNG file to write."),
                                       QStringLiteral("file"));
    const QCommandLineOption samplesOption(
        QStringLiteral("samples"),
        QStringLiteral("Samples per pixel (default 0: none, as the saver draws)."),
        QStringLiteral("N"), QStringLiteral("0"));
    parser.addOptions({sizeOption, timeOption, outOption, samplesOption});
    // parse, unlike process, leaves errors to the caller, so a bad option goes through fail like
    // the other mistakes. The help option then has to be handled by hand as well.
    if (!parser.parse(app.arguments()))
        return fail(parser.errorText());
    // Asked before the required options are checked, so --help works alone; showHelp ends the
    // program with status 0.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty())
        return fail(
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    for (const QCommandLineOption &required : {sizeOption, timeOption, outOption})
        if (!parser.isSet(required))
            return fail(QStringLiteral("--%1 is required").arg(required.names().first()));

    // The largest side GL framebuffers commonly take; llvmpipe's limit is 16384.
    const int maxSide = 16384;
    // At most five digits a side keeps toInt from overflowing. "1920x1080" gives 1920 and 1080;
    // "99999x10" matches too and is turned down by the limit below.
    const QRegularExpressionMatch sizeMatch
        = QRegularExpression(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"))
              .match(parser.value(sizeOption));
    const QSize size = sizeMatch.hasMatch()
        ? QSize(sizeMatch.captured(1).toInt(), sizeMatch.captured(2).toInt())
        : QSize();
    // A text that did not match left a default QSize, which is empty, so this one test covers it
    // along with a zero side such as "0x1080".
    if (size.isEmpty() || size.width() > maxSide || size.height() > maxSide)
        return fail(QStringLiteral("--size wants WIDTHxHEIGHT, each 1 to %1, not '%2'")
                        .arg(maxSide)
                        .arg(parser.value(sizeOption)));

    bool ok = false;
    const double iTime = parser.value(timeOption).toDouble(&ok);
    if (!ok || !std::isfinite(iTime))
        return fail(
            QStringLiteral("--time wants a number, not '%1'").arg(parser.value(timeOption)));

    // toInt sets ok afresh, so the result for the time does not linger; "4.5" or an empty value
    // fails here.
    const int samples = parser.value(samplesOption).toInt(&ok);
    if (!ok || samples < 0 || samples > 64)
        return fail(QStringLiteral("--samples wants a whole number from 0 to 64, not '%1'")
                        .arg(parser.value(samplesOption)));

    const QString out = parser.value(outOption);
    // Made only after QApplication exists, which its GL context and surface need.
    FrameRenderer renderer(samples);
    const QImage frame = renderer.render(size, iTime);
    if (frame.isNull())
        return fail(
            QStringLiteral("could not draw a %1x%2 frame").arg(size.width()).arg(size.height()));
    // Linking is asked only after the render, since the programs are built during the first frame.
    // An image alone does not prove that they linked, so nothing is written until this holds.
    if (!renderer.shadersLinked())
        return fail(
            QStringLiteral("the shader program did not build (see Lumbo2.log beside this tool)"));
    // The format is named outright, so the file holds PNG data whatever its suffix: "frame.jpg"
    // would too.
    if (!frame.save(out, "PNG"))
        return fail(QStringLiteral("cannot write '%1'").arg(out));
    return 0;
}
