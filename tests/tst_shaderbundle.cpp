// The shader sources as the saver's executable carries them: the bundle that Lumbo3 links
// (lumbo_shaders) holds exactly the two files at its root, stored uncompressed, as ASCII text
// with CRLF line ends, written for GLSL 1.10 with the GL_ES precision guard.

#include <QtTest>

class TestShaderBundle : public QObject
{
    Q_OBJECT

private slots:
    void rootHoldsBothSources();
    void source_data();
    void source();
};

void TestShaderBundle::rootHoldsBothSources()
{
    // Qt keeps resources of its own under ":/qt-project.org"; the bundle adds files only.
    const QStringList files = QDir(QStringLiteral(":/")).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, (QStringList{QStringLiteral("fragment.glsl"), QStringLiteral("vertex.glsl")}));
}

void TestShaderBundle::source_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("sourceFile");

    QTest::newRow("vertex") << ":/vertex.glsl"
                            << "shaders/vertex.glsl";
    QTest::newRow("fragment") << ":/fragment.glsl"
                              << "shaders/fragment.glsl";
}

void TestShaderBundle::source()
{
    QFETCH(QString, path);
    QFETCH(QString, sourceFile);

    const QResource resource(path);
    QVERIFY(resource.isValid());
    QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);
    // The default-locale entry: no language, no country.
    QCOMPARE(resource.locale().language(), QLocale::C);
    QCOMPARE(resource.locale().country(), QLocale::AnyCountry);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(!text.isEmpty());

    // The same bytes as the file in the tree, which git keeps with its CRLF line ends.
    QFile tracked(QStringLiteral(LUMBO_SOURCE_DIR "/") + sourceFile);
    QVERIFY(tracked.open(QIODevice::ReadOnly));
    QCOMPARE(text, tracked.readAll());

    for (int i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text.at(i));
        QVERIFY2(c == '\t' || c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7f),
                 qPrintable(QStringLiteral("byte %1 at %2 is not printable ASCII").arg(c).arg(i)));
        if (c == '\n')
            QVERIFY2(i > 0 && text.at(i - 1) == '\r',
                     qPrintable(QStringLiteral("bare LF at %1").arg(i)));
        if (c == '\r')
            QVERIFY2(i + 1 < text.size() && text.at(i + 1) == '\n',
                     qPrintable(QStringLiteral("bare CR at %1").arg(i)));
    }
    QVERIFY(text.endsWith("\r\n"));

    // GLSL 1.10: no version line, and the precision guard first.
    QVERIFY(!text.contains("#version"));
    QVERIFY(text.startsWith("#ifdef GL_ES\r\nprecision mediump int;\r\nprecision mediump float;\r\n"
                            "#endif\r\n"));
}

QTEST_MAIN(TestShaderBundle)
#include "tst_shaderbundle.moc"
