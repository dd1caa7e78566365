// The Windows resources of Lumbo3.scr, read back the way Windows reads them: the resource script
// is compiled with mingw-w64's windres, linked into a small Windows program, and the icon group
// and the version block are taken out of that executable again and decoded here.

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
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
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

int alignedTo4(int offset)
{
    return (offset + 3) & ~3;
}

// One block of a VS_VERSIONINFO resource: a key, a value that is text or bytes, and children.
struct VersionBlock
{
    QString key;
    bool isText = false;
    QString text; // text values up to their terminating NUL
    QByteArray bytes;
    QVector<VersionBlock> children;

    const VersionBlock *child(const QString &name) const
    {
        for (const VersionBlock &block : children) {
            if (block.key == name)
                return &block;
        }
        return nullptr;
    }
};

// Reads the block at `offset`, which must end by `end`. Every length is checked against the data,
// so a damaged resource gives an error, never a read past its end.
bool readVersionBlock(const QByteArray &data, int offset, int end, VersionBlock *block, int *length,
                      QString *error)
{
    if (offset + 6 > end) {
        *error = QStringLiteral("block header past the end at %1").arg(offset);
        return false;
    }
    const int blockLength = word(data, offset);
    const int valueLength = word(data, offset + 2);
    block->isText = word(data, offset + 4) == 1;
    const int blockEnd = offset + blockLength;
    if (blockLength < 6 || blockEnd > end) {
        *error = QStringLiteral("block at %1 has a bad length %2").arg(offset).arg(blockLength);
        return false;
    }

    int position = offset + 6;
    while (position + 2 <= blockEnd && word(data, position) != 0) {
        block->key.append(QChar(word(data, position)));
        position += 2;
    }
    if (position + 2 > blockEnd) {
        *error = QStringLiteral("unterminated key in the block at %1").arg(offset);
        return false;
    }
    position = alignedTo4(position + 2);

    // Text lengths count UTF-16 units, binary lengths bytes.
    const int valueBytes = block->isText ? valueLength * 2 : valueLength;
    if (position + valueBytes > blockEnd) {
        *error = QStringLiteral("value of \"%1\" runs past its block").arg(block->key);
        return false;
    }
    block->bytes = data.mid(position, valueBytes);
    if (block->isText) {
        for (int i = 0; i + 1 < valueBytes && word(block->bytes, i) != 0; i += 2)
            block->text.append(QChar(word(block->bytes, i)));
    }
    position = alignedTo4(position + valueBytes);

    while (position < blockEnd) {
        VersionBlock child;
        int childLength = 0;
        if (!readVersionBlock(data, position, blockEnd, &child, &childLength, error))
            return false;
        block->children.append(child);
        position = alignedTo4(position + childLength);
    }
    *length = blockLength;
    return true;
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
    void fixedVersion();
    void versionStrings_data();
    void versionStrings();
    void versionTables();

private:
    bool extract(const QString &type, const QString &name, QByteArray *data, QString *error);

    QTemporaryDir workDir;
    QString wrestool;
    QString icotool;
    QString program;
    QList<QPair<QString, QString>> resources; // (type, name) as wrestool lists them
    QVector<GroupEntry> group;
    VersionBlock version;
};

bool TestWinResources::extract(const QString &type, const QString &name, QByteArray *data,
                               QString *error)
{
    return run(wrestool,
               {QStringLiteral("-x"), QStringLiteral("--raw"), QStringLiteral("--type=") + type,
                QStringLiteral("--name=") + name, program},
               workDir.path(), data, error);
}

void TestWinResources::initTestCase()
{
    const QString windres
        = QStandardPaths::findExecutable(QStringLiteral("x86_64-w64-mingw32-windres"));
    const QString compiler
        = QStandardPaths::findExecutable(QStringLiteral("x86_64-w64-mingw32-gcc"));
    wrestool = QStandardPaths::findExecutable(QStringLiteral("wrestool"));
    icotool = QStandardPaths::findExecutable(QStringLiteral("icotool"));
    if (windres.isEmpty() || compiler.isEmpty())
        QSKIP(qPrintable(QStringLiteral("mingw-w64 is not installed; %1").arg(installHint)));
    if (wrestool.isEmpty() || icotool.isEmpty())
        QSKIP(qPrintable(QStringLiteral("icoutils is not installed; %1").arg(installHint)));
    QVERIFY(workDir.isValid());

    // Compiled from another directory, as a build does: the icon is found beside the script.
    const QString script = QStringLiteral(LUMBO_SOURCE_DIR "/resources/lumbo3.rc");
    QString error;
    QVERIFY2(run(windres,
                 {script, QStringLiteral("-O"), QStringLiteral("coff"), QStringLiteral("-o"),
                  QStringLiteral("lumbo3.res.o")},
                 workDir.path(), nullptr, &error),
             qPrintable(error));

    QFile source(workDir.filePath(QStringLiteral("probe.c")));
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write("int main(void) { return 0; }\n");
    source.close();
    program = workDir.filePath(QStringLiteral("probe.exe"));
    QVERIFY2(run(compiler,
                 {QStringLiteral("probe.c"), QStringLiteral("lumbo3.res.o"), QStringLiteral("-o"),
                  program},
                 workDir.path(), nullptr, &error),
             qPrintable(error));

    QByteArray listing;
    QVERIFY2(run(wrestool, {QStringLiteral("-l"), program}, workDir.path(), &listing, &error),
             qPrintable(error));
    const QRegularExpression line(QStringLiteral("--type=(\\S+) --name='?([^' ]+)'?"));
    for (const QByteArray &text : listing.split('\n')) {
        const QRegularExpressionMatch match = line.match(QString::fromLatin1(text));
        if (match.hasMatch())
            resources.append({match.captured(1), match.captured(2)});
    }

    QByteArray groupData;
    QVERIFY2(extract(QStringLiteral("14"), QStringLiteral("IDI_ICON1"), &groupData, &error),
             qPrintable(error));
    QVERIFY2(groupData.size() >= 6 && word(groupData, 2) == 1, "no icon group header");
    const int count = word(groupData, 4);
    QVERIFY2(groupData.size() >= 6 + count * 14, "icon group shorter than its count");
    for (int i = 0; i < count; ++i) {
        const int at = 6 + i * 14;
        GroupEntry entry;
        // A width or height of 0 stands for 256.
        entry.width = uchar(groupData.at(at)) == 0 ? 256 : uchar(groupData.at(at));
        entry.height = uchar(groupData.at(at + 1)) == 0 ? 256 : uchar(groupData.at(at + 1));
        entry.bitCount = word(groupData, at + 6);
        entry.byteCount = dword(groupData, at + 8);
        entry.id = word(groupData, at + 12);
        group.append(entry);
    }

    QByteArray versionData;
    QVERIFY2(extract(QStringLiteral("16"), QStringLiteral("1"), &versionData, &error),
             qPrintable(error));
    int length = 0;
    QVERIFY2(readVersionBlock(versionData, 0, versionData.size(), &version, &length, &error),
             qPrintable(error));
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

void TestWinResources::fixedVersion()
{
    QCOMPARE(version.key, QStringLiteral("VS_VERSION_INFO"));
    const QByteArray &fixed = version.bytes;
    QCOMPARE(fixed.size(), 52);
    QCOMPARE(dword(fixed, 0), 0xFEEF04BDu); // the VS_FIXEDFILEINFO signature
    QCOMPARE(dword(fixed, 8), 0u); // file version 0,0 ...
    QCOMPARE(dword(fixed, 12), 0u); // ... 0,0
    QCOMPARE(dword(fixed, 16), 0u); // product version 0,0 ...
    QCOMPARE(dword(fixed, 20), 0u); // ... 0,0
    QCOMPARE(dword(fixed, 36), 1u); // VFT_APP: an application
}

void TestWinResources::versionStrings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("ProductName") << QStringLiteral("ProductName") << QStringLiteral("Lumbo3");
    QTest::newRow("OriginalFilename")
        << QStringLiteral("OriginalFilename") << QStringLiteral("Lumbo3.scr");
    QTest::newRow("FileVersion") << QStringLiteral("FileVersion") << QStringLiteral("0.0.0.0");
    QTest::newRow("ProductVersion")
        << QStringLiteral("ProductVersion") << QStringLiteral("0.0.0.0");
    QTest::newRow("CompanyName") << QStringLiteral("CompanyName") << QStringLiteral("");
    QTest::newRow("FileDescription") << QStringLiteral("FileDescription") << QStringLiteral("");
    QTest::newRow("LegalCopyright") << QStringLiteral("LegalCopyright") << QStringLiteral("");
}

void TestWinResources::versionStrings()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    const VersionBlock *strings = version.child(QStringLiteral("StringFileInfo"));
    QVERIFY(strings);
    const VersionBlock *table = strings->child(QStringLiteral("040904b0"));
    QVERIFY(table);
    const VersionBlock *entry = table->child(key);
    QVERIFY2(entry, qPrintable(key + QLatin1String(" is missing")));
    QVERIFY(entry->isText);
    QCOMPARE(entry->text, value);
}

// One string table, U.S. English in UTF-16, with exactly the seven strings, and a translation
// entry that names the same language and code page.
void TestWinResources::versionTables()
{
    QStringList blocks;
    for (const VersionBlock &block : qAsConst(version.children))
        blocks << block.key;
    QCOMPARE(blocks,
             QStringList({QStringLiteral("StringFileInfo"), QStringLiteral("VarFileInfo")}));

    const VersionBlock *strings = version.child(QStringLiteral("StringFileInfo"));
    QCOMPARE(strings->children.size(), 1);
    QCOMPARE(strings->children.at(0).key, QStringLiteral("040904b0"));
    QStringList keys;
    for (const VersionBlock &entry : qAsConst(strings->children.at(0).children))
        keys << entry.key;
    keys.sort();
    QCOMPARE(keys,
             QStringList({"CompanyName", "FileDescription", "FileVersion", "LegalCopyright",
                          "OriginalFilename", "ProductName", "ProductVersion"}));

    const VersionBlock *translation
        = version.child(QStringLiteral("VarFileInfo"))->child(QStringLiteral("Translation"));
    QVERIFY(translation);
    QVERIFY(!translation->isText);
    QCOMPARE(translation->bytes.size(), 4);
    QCOMPARE(word(translation->bytes, 0), quint16(0x0409)); // U.S. English
    QCOMPARE(word(translation->bytes, 2), quint16(1200)); // UTF-16
}

QTEST_GUILESS_MAIN(TestWinResources)
#include "tst_winresources.moc"
