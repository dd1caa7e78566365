#include "qtdvd.h"
#include "say.h"
#include "standarderror.h"

#include <QFile>
#include <QFileInfo>
#include <QOpenGLShaderProgram>
#include <QtTest>

// The shader failure log, "Lumbo2.log" beside the executable. This source is built several
// times, each with other shaders in its bundle (LUMBO_PROBE_BUNDLE): none at all, a fragment
// shader that does not compile, ones that compile for the whole picture in one pass but not for
// the passes of the faster drawing (all of them, or one of the three alone), and the working
// stand-ins twice, once run on a GL that offers no shaders at all (Mesa told to hide them). Each
// build lives in a folder of its own, so that their logs do not meet when the tests run side by
// side.

namespace {

enum class Bundle {
    Missing,
    Broken,
    PassesBroken,
    WaveFieldBroken,
    SurfaceBroken,
    LogoSurfaceBroken,
    Good,
    NoShaderSupport
};
constexpr Bundle bundle = Bundle::LUMBO_PROBE_BUNDLE;

QString logPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Lumbo2.log");
}

QByteArray readLog()
{
    QFile log(logPath());
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

// Drawing in one pass stands in for drawing in two whenever any pass of the two cannot be built.
constexpr bool drawsInOnePassForWantOfTwo = bundle == Bundle::PassesBroken
    || bundle == Bundle::WaveFieldBroken || bundle == Bundle::SurfaceBroken
    || bundle == Bundle::LogoSurfaceBroken;

// The stand-ins' picture in every pixel: red and green run across the drawing size. A pass that
// drew nothing, or drew white, shows as pixels off it.
bool isStandInPicture(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    constexpr int toleratedSteps = 2;
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            // The image's rows run top down, the GL's bottom up.
            const int red = qRound(255.0 * (x + 0.5) / rgb.width());
            const int green = qRound(255.0 * (rgb.height() - y - 0.5) / rgb.height());
            if (qAbs(qRed(p) - red) > toleratedSteps || qAbs(qGreen(p) - green) > toleratedSteps)
                return false;
        }
    }
    return !rgb.isNull();
}

bool isAllWhite(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            if (rgb.pixel(x, y) != 0xffffffff)
                return false;
        }
    }
    return !rgb.isNull();
}

} // namespace

class TestShaderLog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();
    void log_data();
    void log();
};

void TestShaderLog::init()
{
    QFile::remove(logPath());
}

void TestShaderLog::cleanupTestCase()
{
    QFile::remove(logPath());
}

void TestShaderLog::log_data()
{
    QTest::addColumn<QByteArray>("earlierLog");

    QTest::newRow("no earlier log") << QByteArray();
    // Longer than any report, so that a log written over it without emptying it would show.
    QTest::newRow("longer earlier log") << QByteArray(20000, 'x');
}

void TestShaderLog::log()
{
    QFETCH(QByteArray, earlierLog);

    QDateTime earlierModified;
    if (!earlierLog.isEmpty()) {
        QFile log(logPath());
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write(earlierLog);
        log.close();
        earlierModified = QDateTime::currentDateTime().addDays(-1);
        QVERIFY(log.open(QIODevice::ReadWrite));
        QVERIFY(log.setFileTime(earlierModified, QFileDevice::FileModificationTime));
        log.close();
    }

    StandardErrorCapture standardError;
    QtDvd window;
    window.resize(96, 64);
    QSignalSpy frames(&window, &QOpenGLWindow::frameSwapped);
    window.show();
    // A few frames: the window goes on repainting whether its program was built or not.
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 3, 20000);

    auto *program = window.findChild<QOpenGLShaderProgram *>();
    QVERIFY(program);
    const QFileInfo logFile(logPath());

    // Drawing in one pass for want of the two is said in one line on standard error.
    const QByteArray said = standardError.text();
    const QRegularExpression onePassLine(
        QStringLiteral("^%1: draws in one pass, as two passes cannot be had: their shaders "
                       "could not be built: \\S.*$")
            .arg(QRegularExpression::escape(programName())),
        QRegularExpression::MultilineOption);
    QVERIFY2(onePassLine.match(QString::fromUtf8(said)).hasMatch() == drawsInOnePassForWantOfTwo,
             said.constData());

    switch (bundle) {
    case Bundle::Missing:
        // No source could be read, so the driver has nothing to report: the log says in one line
        // which source is missing.
        QVERIFY(!program->isLinked());
        QVERIFY(program->log().trimmed().isEmpty());
        QCOMPARE(readLog(),
                 QByteArray("The shader program could not be built: its source "
                            ":/vertex.glsl could not be read.\n"));
        QVERIFY2(isAllWhite(window.grabFramebuffer()), "with no program the area is plain white");
        break;
    case Bundle::NoShaderSupport:
        // The GL cannot even create a shader, and its driver says nothing: one line says so.
        QVERIFY(!program->isLinked());
        QVERIFY(program->log().trimmed().isEmpty());
        QCOMPARE(readLog(),
                 QByteArray("The shader program could not be built: this OpenGL "
                            "offers no shader programs (GLSL), and its driver gave no "
                            "report.\n"));
        QVERIFY2(isAllWhite(window.grabFramebuffer()), "with no program the area is plain white");
        break;
    case Bundle::Broken:
        // The log holds the program's report, exactly, and the area shows plain white.
        QVERIFY(!program->isLinked());
        QVERIFY(!program->log().isEmpty());
        QCOMPARE(readLog(), program->log().toUtf8());
        QVERIFY2(isAllWhite(window.grabFramebuffer()), "with no program the area is plain white");
        break;
    case Bundle::PassesBroken:
    case Bundle::WaveFieldBroken:
    case Bundle::SurfaceBroken:
    case Bundle::LogoSurfaceBroken:
    case Bundle::Good:
        // A working program writes nothing and leaves an earlier log as it was, also when it
        // draws in one pass because the two could not be built; either way the picture is
        // whole.
        QVERIFY(program->isLinked());
        QVERIFY(!isAllWhite(window.grabFramebuffer()));
        QVERIFY2(isStandInPicture(window.grabFramebuffer()), "the picture is not the stand-in's");
        if (earlierLog.isEmpty()) {
            QVERIFY(!logFile.exists());
        } else {
            QCOMPARE(readLog(), earlierLog);
            QCOMPARE(logFile.lastModified().toSecsSinceEpoch(), earlierModified.toSecsSinceEpoch());
        }
        break;
    }
}

QTEST_MAIN(TestShaderLog)
#include "tst_shaderlog.moc"
