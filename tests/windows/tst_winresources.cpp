// The Windows resources of Lumbo3.scr, read back the way Windows reads them: from the real
// Lumbo3.scr when this build made one (tests/windows/CMakeLists.txt), else from a small Windows
// program linked with the compiled resource script. mingw's windres turns the executable's
// resources back into resource-script text, which is compared with what the saver must carry;
// wrestool lists them and takes the icon images out.

#include "processend.h"

#include <QtEndian>
#include <QtTest>

namespace {

const char *const installHint = "scripts/install-deps.sh --tests installs it";

bool run(const QString &program, const QStringList &arguments, const QString &directory,
         QByteArray *output, QString *error,
         const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished(5000);
        *error = program + QLatin1String(" did not finish within 120 s");
        return false;
    }
    if (howEnded(process) != endedWith(0)) {
        *error = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '))
            + QLatin1String(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

quint16 word(const QByteArray &data, int offset)
{
    return qFromLittleEndian<quint16>(data.constData() + offset);
}

quint32 dword(const QByteArray &data, int offset)
{
    return qFromLittleEndian<quint32>(data.constData() + offset);
}

// One entry of the icon group: which image, and what the group says about it.
struct GroupEntry
{
    int width = 0;
    int height = 0;
    int bitCount = 0;
    quint32 byteCount = 0;
    int id = 0;
};

// windres writes a group entry's "width height colours reserved" bytes as a C string, in octal
// escapes or as plain characters.
QByteArray unescape(const QString &text)
{
    QByteArray bytes;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\\') && i + 3 < text.size() && text.at(i + 1).isDigit()) {
            bytes.append(char(text.mid(i + 1, 3).toInt(nullptr, 8)));
            i += 3;
        } else {
            bytes.append(text.at(i).toLatin1());
        }
    }
    return bytes;
}

// The lines of the resource statement that starts with `head`, up to its closing END, trimmed.
QStringList statement(const QStringList &script, const QRegularExpression &head)
{
    QStringList lines;
    int depth = 0;
    for (const QString &line : script) {
        const QString text = line.trimmed();
        if (lines.isEmpty() && !head.match(text).hasMatch())
            continue;
        lines << text;
        if (text == QLatin1String("BEGIN"))
            ++depth;
        else if (text == QLatin1String("END") && --depth == 0)
            break;
    }
    return lines;
}

// A 32-bit image of an icon that is stored as a bitmap: a BITMAPINFOHEADER whose height counts the
// colour rows and the mask rows, then the colour rows from the bottom up, blue-green-red-alpha.
QImage decodeBitmapIcon(const QByteArray &data, QString *error)
{
    if (data.size() < 40 || dword(data, 0) != 40) {
        *error = QStringLiteral("no BITMAPINFOHEADER");
        return {};
    }
    const int width = int(dword(data, 4));
    const int height = int(dword(data, 8)) / 2;
    const int bitCount = word(data, 14);
    const quint32 compression = dword(data, 16);
    if (bitCount != 32 || compression != 0) {
        *error = QStringLiteral("%1 bits per pixel, compression %2; expected 32 bits uncompressed")
                     .arg(bitCount)
                     .arg(compression);
        return {};
    }
    if (width <= 0 || width > 256 || height <= 0 || height > 256
        || 40 + width * height * 4 > data.size()) {
        *error = QStringLiteral("bad bitmap size %1x%2").arg(width).arg(height);
        return {};
    }
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        const uchar *row
            = reinterpret_cast<const uchar *>(data.constData()) + 40 + (height - 1 - y) * width * 4;
        for (int x = 0; x < width; ++x) {
            const uchar *pixel = row + x * 4;
            image.setPixel(x, y, qRgba(pixel[2], pixel[1], pixel[0], pixel[3]));
        }
    }
    return image;
}

} // namespace

class TestWinResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void iconFile_data();
    void iconFile();
    void resourceList();
    void iconImages_data();
    void iconImages();
    void versionBlock();

private:
    bool extract(const QString &type, const QString &name, QByteArray *data, QString *error);
    bool buildStandIn(const QString &windres, QString *error);

    QTemporaryDir workDir;
    QString wrestool;
    QString icotool;
    QString program;
    QList<QPair<QString, QString>> resources; // (type, name) as wrestool lists them
    QVector<GroupEntry> group;
    QStringList script; // the resources as windres writes them back, line by line
};

bool TestWinResources::extract(const QString &type, const QString &name, QByteArray *data,
                               QString *error)
{
    return run(wrestool,
               {QStringLiteral("-x"), QStringLiteral("--raw"), QStringLiteral("--type=") + type,
                QStringLiteral("--name=") + name, program},
               workDir.path(), data, error);
}

// Without the real program: the resource script compiled from another directory, as a build does
// (the icon is found beside the script), and linked into a program that does nothing.
bool TestWinResources::buildStandIn(const QString &windres, QString *error)
{
    const QString compiler
        = QStandardPaths::findExecutable(QStringLiteral("x86_64-w64-mingw32-gcc"));
    if (compiler.isEmpty()) {
        *error = QStringLiteral("x86_64-w64-mingw32-gcc is missing");
        return false;
    }
    const QString resourceScript = QStringLiteral(LUMBO_SOURCE_DIR "/resources/lumbo3.rc");
    if (!run(windres,
             {resourceScript, QStringLiteral("-O"), QStringLiteral("coff"), QStringLiteral("-o"),
              QStringLiteral("lumbo3.res.o")},
             workDir.path(), nullptr, error))
        return false;
    QFile source(workDir.filePath(QStringLiteral("probe.c")));
    if (!source.open(QIODevice::WriteOnly))
        return false;
    source.write("int main(void) { return 0; }\n");
    source.close();
    program = workDir.filePath(QStringLiteral("probe.exe"));
    return run(
        compiler,
        {QStringLiteral("probe.c"), QStringLiteral("lumbo3.res.o"), QStringLiteral("-o"), program},
        workDir.path(), nullptr, error);
}

void TestWinResources::initTestCase()
{
    const QString windres
        = QStandardPaths::findExecutable(QStringLiteral("x86_64-w64-mingw32-windres"));
    wrestool = QStandardPaths::findExecutable(QStringLiteral("wrestool"));
    icotool = QStandardPaths::findExecutable(QStringLiteral("icotool"));
    if (windres.isEmpty())
        QSKIP(qPrintable(QStringLiteral("mingw-w64 is not installed; %1").arg(installHint)));
    if (wrestool.isEmpty() || icotool.isEmpty())
        QSKIP(qPrintable(QStringLiteral("icoutils is not installed; %1").arg(installHint)));
    QVERIFY(workDir.isValid());

    QString error;
#ifdef LUMBO_WINDOWS_PROGRAM
    program = QStringLiteral(LUMBO_WINDOWS_PROGRAM);
    QVERIFY2(QFileInfo(program).isFile(), qPrintable(program + QLatin1String(" is missing")));
#else
    qInfo("this build makes no Lumbo3.scr: reading a stand-in program with the same resources");
    QVERIFY2(buildStandIn(windres, &error), qPrintable(error));
#endif
    qInfo("reading the resources of %s", qPrintable(program));

    QByteArray listing;
    QVERIFY2(run(wrestool, {QStringLiteral("-l"), program}, workDir.path(), &listing, &error),
             qPrintable(error));
    const QRegularExpression line(QStringLiteral("--type=(\\S+) --name='?([^' ]+)'?"));
    for (const QByteArray &text : listing.split('\n')) {
        const QRegularExpressionMatch match = line.match(QString::fromLatin1(text));
        if (match.hasMatch())
            resources.append({match.captured(1), match.captured(2)});
    }

    QByteArray text;
    QVERIFY2(run(windres,
                 {QStringLiteral("-i"), program, QStringLiteral("-J"), QStringLiteral("coff"),
                  QStringLiteral("-O"), QStringLiteral("rc")},
                 workDir.path(), &text, &error),
             qPrintable(error));
    script = QString::fromUtf8(text).split(QLatin1Char('\n'));

    // "width height colours reserved", planes, bits, bytes, image id.
    const QRegularExpression entry(
        QStringLiteral("^\"([^\"]*)\", *1, *(\\d+), *(0x[0-9a-fA-F]+|\\d+)L?, *(\\d+)"));
    const QStringList groupLines
        = statement(script, QRegularExpression(QStringLiteral("^\"?IDI_ICON1\"? 14 ")));
    QVERIFY2(!groupLines.isEmpty(), "no icon group IDI_ICON1");
    for (const QString &groupLine : groupLines) {
        const QRegularExpressionMatch match = entry.match(groupLine);
        if (!match.hasMatch())
            continue;
        const QByteArray bytes = unescape(match.captured(1));
        QVERIFY2(bytes.size() == 4, qPrintable(groupLine));
        GroupEntry item;
        // A width or height of 0 stands for 256.
        item.width = uchar(bytes.at(0)) == 0 ? 256 : uchar(bytes.at(0));
        item.height = uchar(bytes.at(1)) == 0 ? 256 : uchar(bytes.at(1));
        item.bitCount = match.captured(2).toInt();
        item.byteCount = match.captured(3).toUInt(nullptr, 0);
        item.id = match.captured(4).toInt();
        group.append(item);
    }
}

void TestWinResources::iconFile_data()
{
    QTest::addColumn<bool>("regenerate");
    QTest::newRow("committed") << false;
    QTest::newRow("made by make-icon.sh") << true;
}

// The icon file as icoutils lists it: six sizes from 256 down, all 32 bits per pixel. The script
// that makes it is run too, through the same render-frame tool, so that it keeps working.
void TestWinResources::iconFile()
{
    QFETCH(bool, regenerate);
    QString icon = QStringLiteral(LUMBO_SOURCE_DIR "/resources/lumbo3.ico");
    QString error;
    if (regenerate) {
#ifdef LUMBO_RENDER_FRAME
        if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
            QSKIP(qPrintable(QStringLiteral("ImageMagick is not installed; %1").arg(installHint)));
        icon = workDir.filePath(QStringLiteral("made.ico"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LUMBO_RENDER_FRAME"),
                           QStringLiteral(LUMBO_RENDER_FRAME));
        QVERIFY2(run(QStringLiteral("bash"),
                     {QStringLiteral(LUMBO_SOURCE_DIR "/scripts/make-icon.sh"), icon},
                     workDir.path(), nullptr, &error, environment),
                 qPrintable(error));
#else
        QSKIP("render-frame is not part of this build");
#endif
    }

    QByteArray listing;
    QVERIFY2(run(icotool, {QStringLiteral("-l"), icon}, workDir.path(), &listing, &error),
             qPrintable(error));
    QStringList expected;
    const int sizes[] = {256, 128, 64, 48, 32, 16};
    for (int i = 0; i < 6; ++i) {
        expected << QStringLiteral("--icon --index=%1 --width=%2 --height=%2 --bit-depth=32 "
                                   "--palette-size=0")
                        .arg(i + 1)
                        .arg(sizes[i]);
    }
    QCOMPARE(QString::fromLatin1(listing).trimmed().split(QLatin1Char('\n')), expected);
}

// The executable holds the icon group, its six images and the version block, and nothing else.
void TestWinResources::resourceList()
{
    int icons = 0;
    QStringList others;
    for (const auto &resource : qAsConst(resources)) {
        if (resource.first == QLatin1String("3"))
            ++icons;
        else
            others << resource.first + QLatin1Char('/') + resource.second;
    }
    QCOMPARE(icons, 6);
    QCOMPARE(others, QStringList({QStringLiteral("14/IDI_ICON1"), QStringLiteral("16/1")}));
    QCOMPARE(group.size(), 6);
}

void TestWinResources::iconImages_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("png");

    QTest::newRow("256, stored as PNG") << 0 << 256 << true;
    QTest::newRow("128") << 1 << 128 << false;
    QTest::newRow("64") << 2 << 64 << false;
    QTest::newRow("48") << 3 << 48 << false;
    QTest::newRow("32") << 4 << 32 << false;
    QTest::newRow("16") << 5 << 16 << false;
}

// Each image in its place in the group, 32-bit with alpha, and showing the animation: mostly
// opaque, with light pixels of the logo and strongly coloured ones of a rainbow wave.
void TestWinResources::iconImages()
{
    QFETCH(int, index);
    QFETCH(int, size);
    QFETCH(bool, png);
    QVERIFY(index < group.size());
    const GroupEntry entry = group.at(index);
    QCOMPARE(entry.width, size);
    QCOMPARE(entry.height, size);
    QCOMPARE(entry.bitCount, 32);

    QByteArray data;
    QString error;
    QVERIFY2(extract(QStringLiteral("3"), QString::number(entry.id), &data, &error),
             qPrintable(error));
    QCOMPARE(quint32(data.size()), entry.byteCount);
    const bool isPng = data.startsWith("\x89PNG\r\n\x1a\n");
    QCOMPARE(isPng, png);

    QImage image;
    if (isPng) {
        QVERIFY(image.loadFromData(data, "PNG"));
        QVERIFY(image.hasAlphaChannel());
    } else {
        image = decodeBitmapIcon(data, &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
    }
    QCOMPARE(image.size(), QSize(size, size));
    image = image.convertToFormat(QImage::Format_ARGB32);

    int opaque = 0;
    int light = 0;
    int coloured = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) < 200)
                continue;
            ++opaque;
            const int high = qMax(qRed(pixel), qMax(qGreen(pixel), qBlue(pixel)));
            const int low = qMin(qRed(pixel), qMin(qGreen(pixel), qBlue(pixel)));
            if (low > 190)
                ++light;
            if (high - low > 90)
                ++coloured;
        }
    }
    const int pixels = size * size;
    QVERIFY2(opaque * 2 > pixels,
             qPrintable(QStringLiteral("%1 of %2 opaque").arg(opaque).arg(pixels)));
    QVERIFY2(light * 100 >= pixels, qPrintable(QStringLiteral("%1 light pixels").arg(light)));
    QVERIFY2(coloured * 100 >= pixels,
             qPrintable(QStringLiteral("%1 coloured pixels").arg(coloured)));
}

// The version block as windres writes it back: no file or product version lines (0.0.0.0 both),
// an application, one string table in U.S. English and UTF-16 with exactly the seven strings,
// and a translation entry that names the same language and code page.
void TestWinResources::versionBlock()
{
    const QStringList block
        = statement(script, QRegularExpression(QStringLiteral("^\\S+ VERSIONINFO$")));
    const QStringList expected = {
        QStringLiteral("1 VERSIONINFO"),
        QStringLiteral("FILEFLAGSMASK 0x3f"),
        QStringLiteral("FILEOS 0x40004"), // VOS_NT_WINDOWS32
        QStringLiteral("FILETYPE 0x1"), // VFT_APP
        QStringLiteral("BEGIN"),
        QStringLiteral("BLOCK \"StringFileInfo\""),
        QStringLiteral("BEGIN"),
        QStringLiteral("BLOCK \"040904b0\""),
        QStringLiteral("BEGIN"),
        QStringLiteral("VALUE \"CompanyName\", \"\""),
        QStringLiteral("VALUE \"FileDescription\", \"\""),
        QStringLiteral("VALUE \"FileVersion\", \"0.0.0.0\""),
        QStringLiteral("VALUE \"LegalCopyright\", \"\""),
        QStringLiteral("VALUE \"OriginalFilename\", \"Lumbo3.scr\""),
        QStringLiteral("VALUE \"ProductName\", \"Lumbo3\""),
        QStringLiteral("VALUE \"ProductVersion\", \"0.0.0.0\""),
        QStringLiteral("END"),
        QStringLiteral("END"),
        QStringLiteral("BLOCK \"VarFileInfo\""),
        QStringLiteral("BEGIN"),
        QStringLiteral("VALUE \"Translation\", 0x409, 1200"),
        QStringLiteral("END"),
        QStringLiteral("END"),
    };
    QCOMPARE(block, expected);
}

QTEST_GUILESS_MAIN(TestWinResources)
#include "tst_winresources.moc"
