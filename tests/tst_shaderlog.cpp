#include "qtdvd.h"

#include <QFile>
#include <QFileInfo>
#include <QOpenGLShaderProgram>
#include <QtTest>

// The shader failure log, "Lumbo2.log" beside the executable. This source is built five times,
// each with other shaders in its bundle (LUMBO_PROBE_BUNDLE): none at all, a fragment shader
// that does not compile, one that compiles for the whole picture in one pass but not for the two
// passes, and the working stand-ins twice, once run on a GL that offers no shaders at all (Mesa
// told to hide them). Each build lives in a folder of its own, so that their logs do
// not meet when the tests run side by side.

namespace {

enum class Bundle { Missing, Broken, PassesBroken, Good, NoShaderSupport };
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

    // Drawing in one pass for want of the two is said in one line on standard error.
    if (bundle == Bundle::PassesBroken)
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("^Lumbo3 draws in one pass, as two passes cannot "
                               "be had: their shaders could not be built: \\S.*$"));

    QtDvd widget;
    widget.resize(96, 64);
    QSignalSpy frames(&widget, &QOpenGLWindow::frameSwapped);
    widget.show();
    // A few frames: the widget goes on repainting whether its program was built or not.
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 3, 20000);

    auto *program = widget.findChild<QOpenGLShaderProgram *>();
    QVERIFY(program);
    const QFileInfo logFile(logPath());

    switch (bundle) {
    case Bundle::Missing:
        // No source could be read, so the driver has nothing to report: the log says in one line
        // which source is missing.
        QVERIFY(!program->isLinked());
        QVERIFY(program->log().trimmed().isEmpty());
        QCOMPARE(readLog(),
                 QByteArray("The shader program could not be built: its source "
                            ":/vertex.glsl could not be read.\n"));
        QVERIFY2(isAllWhite(widget.grabFramebuffer()), "with no program the area is plain white");
        break;
    case Bundle::NoShaderSupport:
        // The GL cannot even create a shader, and its driver says nothing: one line says so.
        QVERIFY(!program->isLinked());
        QVERIFY(program->log().trimmed().isEmpty());
        QCOMPARE(readLog(),
                 QByteArray("The shader program could not be built: this OpenGL "
                            "offers no shader programs (GLSL), and its driver gave no "
                            "report.\n"));
        QVERIFY2(isAllWhite(widget.grabFramebuffer()), "with no program the area is plain white");
        break;
    case Bundle::Broken:
        // The log holds the program's report, exactly, and the area shows plain white.
        QVERIFY(!program->isLinked());
        QVERIFY(!program->log().isEmpty());
        QCOMPARE(readLog(), program->log().toUtf8());
        QVERIFY2(isAllWhite(widget.grabFramebuffer()), "with no program the area is plain white");
        break;
    case Bundle::PassesBroken:
    case Bundle::Good:
        // A working program writes nothing and leaves an earlier log as it was, also when it
        // draws in one pass because the two could not be built.
        QVERIFY(program->isLinked());
        QVERIFY(!isAllWhite(widget.grabFramebuffer()));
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
