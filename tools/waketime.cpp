// How fast the saver wakes: the time from the user's input to the end of the saver's process, for
// the twelfth mouse move, a click and a key, each over several runs of the real saver ("/s"), with
// the median. The input is real X input made by xdotool; its time is taken when xdotool has
// returned, by which time the server has the input.
//
//   wake-time [--runs N] [PROGRAM...]
//
// PROGRAM is a saver's executable, by default this build's; several (an older build and this one)
// are timed in turns, run by run, so that a slow spell of the machine falls on all alike. Run it
// on a virtual display, e.g. tests/with-display.sh (1920x1080). Each input comes to a saver that
// has settled after its start (its first frames, its shaders built): S first, whose copy of a
// frame tells that the saver handles input; for the twelfth move eleven moves, each handled before
// the next; then a pause of 1.5 s, so that a saver which counts a move only once it has settled has
// counted them all; then the timed input. The time starts once xdotool
// has ended, its input sent: its own start-up is not counted, its ending (a millisecond or two) is
// missing from the figure.

#include "saverdriver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int exitTimeoutMs = 20000;
// Longer than any wait for a move to settle that a saver might make.
constexpr int settleMs = 1500;

struct Input
{
    const char *name;
    // Brings the saver to the moment before the timed input; false when it could not.
    std::function<bool(SaverDriver &)> prepare;
    QStringList xdotool;
};

// Milliseconds from the input to the end of the process; negative when the run failed.
double timeOneRun(const QString &program, const Input &input)
{
    SaverDriver saver;
    if (!saver.start(1, program) || !input.prepare(saver))
        return -1;
    QElapsedTimer sinceInput;
    if (!saver.xdotool(input.xdotool))
        return -1;
    sinceInput.start();
    if (!saver.waitForExit(exitTimeoutMs))
        return -1;
    return double(sinceInput.nsecsElapsed()) / 1e6;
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
    parser.setApplicationDescription(QStringLiteral(
        "Times from the twelfth mouse move, a click and a key to the end of the saver."));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each."),
                                        QStringLiteral("N"), QStringLiteral("5"));
    parser.addOption(runsOption);
    parser.addPositionalArgument(QStringLiteral("program"),
                                 QStringLiteral("The savers to time (default: this build's)."),
                                 QStringLiteral("[PROGRAM...]"));
    parser.process(application);
    const int runs = parser.value(runsOption).toInt();
    QStringList programs = parser.positionalArguments();
    if (programs.isEmpty())
        programs << QStringLiteral(LUMBO_EXECUTABLE);
    if (runs < 1)
        parser.showHelp(2);

    const auto settle = [](SaverDriver &saver) {
        QThread::msleep(settleMs);
        return saver.isRunning();
    };
    const auto started
        = [settle](SaverDriver &saver) { return saver.copyFrame() && settle(saver); };
    const auto elevenMoves = [settle](SaverDriver &saver) {
        // Handled one by one: the library merges moves that are queued together. S makes the
        // saver own the clipboard, through which it tells that it has handled them.
        if (!saver.copyFrame())
            return false;
        for (int move = 1; move <= 11; ++move) {
            if (!saver.move(100 + 10 * move, 100 + 7 * move))
                return false;
        }
        return settle(saver);
    };
    const std::vector<Input> inputs = {
        {"twelfth move", elevenMoves, {QStringLiteral("mousemove"), "300", "250"}},
        {"click", started, {QStringLiteral("click"), "1"}},
        {"key", started, {QStringLiteral("key"), "x"}},
    };

    int failed = 0;
    // By program, then by input: the times of each run.
    std::vector<std::vector<std::vector<double>>> times(
        programs.size(), std::vector<std::vector<double>>(inputs.size()));
    // In turns: a slow spell of the machine falls on every program and every input alike.
    for (int run = 0; run < runs; ++run) {
        for (int p = 0; p < programs.size(); ++p) {
            for (std::size_t i = 0; i < inputs.size(); ++i) {
                const double ms = timeOneRun(programs.at(p), inputs[i]);
                if (ms < 0) {
                    std::fprintf(stderr, "%s: run %d of %s failed\n", qPrintable(programs.at(p)),
                                 run + 1, inputs[i].name);
                    ++failed;
                    continue;
                }
                times[p][i].push_back(ms);
            }
        }
    }
    for (int p = 0; p < programs.size(); ++p) {
        std::printf("%s\n", qPrintable(programs.at(p)));
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            if (times[p][i].empty())
                continue;
            QStringList each;
            for (double ms : times[p][i])
                each << QString::number(ms, 'f', 0);
            std::printf("  %-13s median %5.0f ms  (%s)\n", inputs[i].name, median(times[p][i]),
                        qPrintable(each.join(QLatin1Char(' '))));
        }
    }
    return failed ? 1 : 0;
}
