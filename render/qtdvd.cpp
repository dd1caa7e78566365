#include "qtdvd.h"

#include "qvgeometryrectangle.h"

#include <QCoreApplication>
#include <QFile>
#include <QOpenGLShaderProgram>
#include <QTimerEvent>
#include <QVector2D>

#include <cmath>

namespace {

// The animation time less whole periods of the logo's motion, per axis (x across, y up and
// down). Folded into the screen, the motion on each axis repeats once the logo has crossed its
// travel area twice, out and back; taking whole periods off leaves the picture as it is, but the
// shader, which works in single precision, then never sees a time larger than one period, and
// so keeps the logo's place on its path exact however long the saver runs. The figures are the
// shader's own: the direction is (9, 16) times the area's size in screen units, normalised; the
// travel area is that size less the logo's extent (0.2, 0.085) on both sides; the logo covers
// one screen unit per 1.5 of iTime.
QVector2D timeWithinPeriods(double iTime, double width, double height)
{
    const double aspect = width / height;
    const double weightX = 9.0 * 2.0 * aspect;
    const double weightY = 16.0 * 2.0;
    const double length = std::hypot(weightX, weightY);
    const double travelX = 2.0 * aspect - 2.0 * 0.2;
    const double travelY = 2.0 - 2.0 * 0.085;
    const double periodX = 2.0 * travelX * 1.5 / (weightX / length);
    const double periodY = 2.0 * travelY * 1.5 / (weightY / length);
    // An area with no room to travel across (at most a fifth as wide as high) has no period
    // there; the time is then handed on as it is.
    const auto withoutWholePeriods = [iTime](double period) {
        return period > 0 && std::isfinite(period) ? std::fmod(iTime, period) : iTime;
    };
    return QVector2D(float(withoutWholePeriods(periodX)), float(withoutWholePeriods(periodY)));
}

} // namespace

QtDvd::QtDvd(QWidget *parent)
    : QOpenGLWidget(parent),
      logPath(QCoreApplication::applicationDirPath() + QStringLiteral("/Lumbo2.log"))
{
    clock.start();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    QSurfaceFormat surfaceFormat = format();
    surfaceFormat.setSamples(4);
    setFormat(surfaceFormat);

    geometry = std::make_unique<QvGeometryRectangle>(this);
}

// The owning pointers delete the program and then the geometry; deleting a child takes it out of
// the object tree first, so the widget's own clean-up never deletes it again.
QtDvd::~QtDvd()
{
    // The buffers and the program belong to this widget's context: free them while it is current.
    makeCurrent();
    program.reset();
    geometry.reset();
    doneCurrent();
}

QSize QtDvd::minimumSizeHint() const
{
    return QSize(logicalDpiX() * 3 / 2, logicalDpiY());
}

QSize QtDvd::sizeHint() const
{
    return minimumSizeHint() * 2.0;
}

// Every timer event asks for a repaint, whichever timer sent it: derived windows forward theirs.
void QtDvd::timerEvent(QTimerEvent *event)
{
    QOpenGLWidget::timerEvent(event);
    update();
}

void QtDvd::initializeGL()
{
    initializeOpenGLFunctions();
    glEnable(GL_MULTISAMPLE);
    glEnable(GL_POLYGON_SMOOTH);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    geometry->build();
    setupProjection();
    loadShaders();
    startTimer(25, Qt::CoarseTimer);
}

void QtDvd::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h);
    setupProjection();
}

// One unit per widget pixel with the origin in the bottom-left corner; the model-view matrix is
// left as the current matrix, which paintGL relies on.
void QtDvd::setupProjection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width(), 0, height(), -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void QtDvd::paintGL()
{
    // A program that failed to build ignores uniforms anyway; skipping them keeps the library
    // from warning about it forty times a second.
    if (program->isLinked()) {
        // The fragment shader counts pixels in gl_FragCoord, which are device pixels: on a
        // scaled display the drawn framebuffer is larger than the widget's logical size.
        const qreal pixelRatio = devicePixelRatioF();
        const float pixelWidth = float(qRound(width() * pixelRatio));
        const float pixelHeight = float(qRound(height() * pixelRatio));
        const double iTime = animationTime();
        program->setUniformValue("iHeight", pixelHeight);
        program->setUniformValue("iTime", float(iTime));
        program->setUniformValue("iWidth", pixelWidth);
        program->setUniformValue("iPeriodicTime",
                                 timeWithinPeriods(iTime, pixelWidth, pixelHeight));
    }

    // The rectangle's corners at +-0.5 land on the widget's corners.
    glPushMatrix();
    glScaled(width(), height(), 1.0);
    glTranslated(0.5, 0.5, 0.0);
    geometry->draw();
    glPopMatrix();
}

void QtDvd::freezeTime(double iTime)
{
    frozenTime = iTime;
}

// Half the elapsed seconds. The clock counts whole milliseconds, exactly for millions of years;
// the product is exact to far below a microsecond even after years of running.
double QtDvd::animationTime() const
{
    if (frozenTime)
        return *frozenTime;
    return double(clock.elapsed()) * 0.0005;
}

void QtDvd::loadShaders()
{
    makeCurrent();
    program = std::make_unique<QOpenGLShaderProgram>(this);

    // bind() links the program first, as it is not linked yet, and then puts it in use; it stays
    // in use for the life of the context.
    const bool built = program->create()
        && program->addShaderFromSourceFile(QOpenGLShader::Vertex, QStringLiteral(":/vertex.glsl"))
        && program->addShaderFromSourceFile(QOpenGLShader::Fragment,
                                            QStringLiteral(":/fragment.glsl"))
        && program->bind() && program->link();
    if (built)
        return;

    // The program's log is the driver's report on what failed. When the driver said nothing (a
    // GL that cannot make shaders at all, or a source that could not be read), one line of our
    // own says so: an empty log would tell the reader nothing. Opening write-only empties an
    // older log; a failed open is not reported.
    QByteArray report = program->log().toUtf8();
    if (report.trimmed().isEmpty())
        report = unreportedFailure();
    QFile log(logPath);
    log.open(QIODevice::WriteOnly);
    log.write(report);
    log.close();
}

QByteArray QtDvd::unreportedFailure() const
{
    if (!QOpenGLShaderProgram::hasOpenGLShaderPrograms(context()))
        return QByteArrayLiteral("The shader program could not be built: this OpenGL offers no "
                                 "shader programs (GLSL), and its driver gave no report.\n");
    for (const char *path : {":/vertex.glsl", ":/fragment.glsl"}) {
        if (!QFile(QString::fromLatin1(path)).open(QIODevice::ReadOnly))
            return QByteArray("The shader program could not be built: its source ") + path
                + " could not be read.\n";
    }
    return QByteArrayLiteral("The shader program could not be built, and the OpenGL driver gave "
                             "no report.\n");
}
