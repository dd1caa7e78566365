// The render-frame tool as a developer runs it: a frame of any size, larger than the screen too,
// written as a PNG with the top of the screen in row 0; bad options end it with one line on
// standard error and a non-zero exit code.

#include <QtTest>

namespace {

struct Run
{
    int exitCode = -1;
    QByteArray errors;
};

Run renderFrame(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(RENDER_FRAME), arguments);
    Run run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Qt's own note about XDG_RUNTIME_DIR on machines without one is not the tool's output.
    for (const QByteArray &line : process.readAllStandardError().split('\n'))
        if (!line.isEmpty() && !line.startsWith("QStandardPaths:"))
            run.errors += line + '\n';
    return run;
}

} // namespace

class TestRenderFrame : public QObject
{
    Q_OBJECT

private slots:
    void largerThanScreen();
    void badOptions_data();
    void badOptions();

private:
    QTemporaryDir dir;
};

// The logo bounces off the top edge at iTime 0.75 x 1.83 / sin 45 degrees on 16:9: then the
// white logo is in the top rows, and the bottom rows have none of it.
void TestRenderFrame::largerThanScreen()
{
    const QString out = dir.filePath(QStringLiteral("frame.png"));
    const Run run = renderFrame({"--size", "3000x1688", "--time", "1.9411", "--out", out});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.errors.isEmpty(), run.errors.constData());

    const QImage frame(out);
    QCOMPARE(frame.size(), QSize(3000, 1688));
    const auto whiteIn = [&frame](int top, int rows) {
        int white = 0;
        for (int y = top; y < top + rows; ++y)
            for (int x = 0; x < frame.width(); ++x)
                white += frame.pixel(x, y) == qRgb(255, 255, 255);
        return white;
    };
    QVERIFY(whiteIn(0, 40) > 1000);
    QCOMPARE(whiteIn(frame.height() - 200, 200), 0);
}

void TestRenderFrame::badOptions_data()
{
    QTest::addColumn<QStringList>("arguments");

    const QString out = QStringLiteral("never-written.png");
    QTest::newRow("no size") << QStringList{"--time", "1", "--out", out};
    QTest::newRow("no time") << QStringList{"--size", "64x36", "--out", out};
    QTest::newRow("no out") << QStringList{"--size", "64x36", "--time", "1"};
    QTest::newRow("size without height")
        << QStringList{"--size", "64x", "--time", "1", "--out", out};
    QTest::newRow("zero size") << QStringList{"--size", "0x36", "--time", "1", "--out", out};
    QTest::newRow("huge size") << QStringList{"--size", "99999x36", "--time", "1", "--out", out};
    QTest::newRow("time not a number")
        << QStringList{"--size", "64x36", "--time", "soon", "--out", out};
    QTest::newRow("time infinite") << QStringList{"--size", "64x36", "--time", "inf", "--out", out};
    QTest::newRow("negative samples")
        << QStringList{"--size", "64x36", "--time", "1", "--out", out, "--samples", "-1"};
    QTest::newRow("unknown option") << QStringList{"--colour", "red"};
    QTest::newRow("stray argument")
        << QStringList{"--size", "64x36", "--time", "1", "--out", out, "x"};
    QTest::newRow("unwritable out")
        << QStringList{"--size", "64x36", "--time", "1", "--out", "/nonexistent/dir/frame.png"};
}

void TestRenderFrame::badOptions()
{
    QFETCH(QStringList, arguments);

    const Run run = renderFrame(arguments);
    QVERIFY(run.exitCode > 0);
    QCOMPARE(run.errors.count('\n'), 1);
    QVERIFY2(run.errors.startsWith("render-frame: "), run.errors.constData());
    QVERIFY(!QFile::exists(QStringLiteral("never-written.png")));
}

QTEST_MAIN(TestRenderFrame)
#include "tst_renderframe.moc"
