#include "qvgeometryrectangle.h"

#include <QOffscreenSurface>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QtTest>

#include <cstdint>
#include <cstring>
#include <memory>

// The rectangle geometry in a GL context of the test's own (the default format, a
// compatibility profile), drawn into a small framebuffer with the fixed-function pipeline.

namespace {

// Opens up the buffers that the geometry keeps to itself, to read them back.
class OpenRectangle : public QvGeometryRectangle
{
public:
    GLuint indexBufferId() const { return indexBuffer->bufferId(); }
    GLuint vertexBufferId() const { return vertexBuffer->bufferId(); }
};

enum class Buffer { Positions, TexCoords, Indices };

template<typename T, std::size_t N> QByteArray bytesOf(const T (&values)[N])
{
    return QByteArray(reinterpret_cast<const char *>(values), int(sizeof(values)));
}

} // namespace

Q_DECLARE_METATYPE(Buffer)

class TestGeometry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void buildFillsBuffers_data();
    void buildFillsBuffers();
    void drawCoversSquareAndCleansUp();
    void drawBeforeBuildDrawsNothing();

private:
    // Clears the framebuffer to black, sets a projection from -1 to 1 on both axes and a
    // white current colour.
    void prepareFrame();
    // The framebuffer's pixels that are white, as a count and as their bounding rectangle.
    QRect whiteArea(int *count) const;
    GLuint arrayBufferFor(GLenum binding);
    QByteArray readBuffer(GLenum target, GLuint id);

    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> framebuffer;
    QOpenGLFunctions *gl = nullptr;
};

void TestGeometry::initTestCase()
{
    surface.create();
    QVERIFY(context.create());
    QVERIFY(context.makeCurrent(&surface));
    QVERIFY(!context.isOpenGLES());
    gl = context.functions();
}

void TestGeometry::init()
{
    QVERIFY(context.makeCurrent(&surface));
    framebuffer = std::make_unique<QOpenGLFramebufferObject>(64, 64);
    QVERIFY(framebuffer->bind());
    gl->glViewport(0, 0, 64, 64);
}

void TestGeometry::cleanup()
{
    framebuffer.reset();
    QCOMPARE(gl->glGetError(), GLenum(GL_NO_ERROR));
}

void TestGeometry::prepareFrame()
{
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
}

QRect TestGeometry::whiteArea(int *count) const
{
    const QImage image = framebuffer->toImage();
    QRect area;
    *count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == 0xffffffff) {
                area |= QRect(x, y, 1, 1);
                ++*count;
            }
        }
    }
    return area;
}

QByteArray TestGeometry::readBuffer(GLenum target, GLuint id)
{
    using GetBufferSubData = void(QOPENGLF_APIENTRYP)(GLenum, GLintptr, GLsizeiptr, void *);
    const auto getBufferSubData
        = reinterpret_cast<GetBufferSubData>(context.getProcAddress("glGetBufferSubData"));
    if (!getBufferSubData)
        return {};
    gl->glBindBuffer(target, id);
    GLint size = 0;
    gl->glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    GLint usage = 0;
    gl->glGetBufferParameteriv(target, GL_BUFFER_USAGE, &usage);
    QByteArray bytes(size, '\0');
    getBufferSubData(target, 0, size, bytes.data());
    gl->glBindBuffer(target, 0);
    // Every buffer is filled once and drawn from many times.
    return usage == GL_STATIC_DRAW ? bytes : QByteArray("wrong usage");
}

void TestGeometry::buildFillsBuffers_data()
{
    QTest::addColumn<Buffer>("buffer");
    QTest::addColumn<QByteArray>("bytes");

    const double positions[8] = {-0.5, -0.5, -0.5, 0.5, 0.5, -0.5, 0.5, 0.5};
    const double texCoords[8] = {0, 1, 0, 0, 1, 1, 1, 0};
    const std::uint32_t indices[4] = {0, 1, 2, 3};
    QTest::newRow("positions, 64 bytes") << Buffer::Positions << bytesOf(positions);
    QTest::newRow("texture coordinates, 64 bytes") << Buffer::TexCoords << bytesOf(texCoords);
    QTest::newRow("indices, 16 bytes") << Buffer::Indices << bytesOf(indices);
}

// The texture-coordinate buffer is private to the rectangle: it is found as the buffer its
// array refers to after a draw.
void TestGeometry::buildFillsBuffers()
{
    QFETCH(Buffer, buffer);
    QFETCH(QByteArray, bytes);

    OpenRectangle rectangle;
    rectangle.build();
    prepareFrame();
    rectangle.draw();

    GLint vertexArrayBuffer = 0;
    GLint texCoordArrayBuffer = 0;
    gl->glGetIntegerv(GL_VERTEX_ARRAY_BUFFER_BINDING, &vertexArrayBuffer);
    gl->glGetIntegerv(GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING, &texCoordArrayBuffer);
    QCOMPARE(GLuint(vertexArrayBuffer), rectangle.vertexBufferId());
    QVERIFY(texCoordArrayBuffer != 0);
    QVERIFY(texCoordArrayBuffer != vertexArrayBuffer);

    QByteArray contents;
    switch (buffer) {
    case Buffer::Positions:
        contents = readBuffer(GL_ARRAY_BUFFER, rectangle.vertexBufferId());
        break;
    case Buffer::TexCoords:
        contents = readBuffer(GL_ARRAY_BUFFER, GLuint(texCoordArrayBuffer));
        break;
    case Buffer::Indices:
        contents = readBuffer(GL_ELEMENT_ARRAY_BUFFER, rectangle.indexBufferId());
        break;
    }
    QCOMPARE(contents.toHex(' '), bytes.toHex(' '));
}

// Drawn with the unit transform over a view from -1 to 1, the square from -0.5 to 0.5 is the
// middle 32 x 32 pixels. Afterwards no client array is on and no buffer is bound.
void TestGeometry::drawCoversSquareAndCleansUp()
{
    OpenRectangle rectangle;
    rectangle.build();
    prepareFrame();
    rectangle.draw();

    QCOMPARE(gl->glIsEnabled(GL_VERTEX_ARRAY), GLboolean(GL_FALSE));
    QCOMPARE(gl->glIsEnabled(GL_TEXTURE_COORD_ARRAY), GLboolean(GL_FALSE));
    GLint arrayBuffer = -1;
    GLint elementBuffer = -1;
    gl->glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    gl->glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
    QCOMPARE(arrayBuffer, 0);
    QCOMPARE(elementBuffer, 0);

    int count = 0;
    QCOMPARE(whiteArea(&count), QRect(16, 16, 32, 32));
    QCOMPARE(count, 32 * 32);
}

// Without buffer objects the geometry has nothing to draw from. Client arrays that point at
// memory full of a screen-covering square must not be drawn from either.
void TestGeometry::drawBeforeBuildDrawsNothing()
{
    OpenRectangle rectangle;
    prepareFrame();

    const double wholeView[8] = {-1, -1, -1, 1, 1, -1, 1, 1};
    glVertexPointer(2, GL_DOUBLE, 0, wholeView);
    glTexCoordPointer(2, GL_DOUBLE, 0, wholeView);
    rectangle.draw();

    QCOMPARE(gl->glIsEnabled(GL_VERTEX_ARRAY), GLboolean(GL_FALSE));
    QCOMPARE(gl->glIsEnabled(GL_TEXTURE_COORD_ARRAY), GLboolean(GL_FALSE));
    int count = 0;
    QCOMPARE(whiteArea(&count), QRect());
    QCOMPARE(count, 0);
}

QTEST_MAIN(TestGeometry)
#include "tst_geometry.moc"
