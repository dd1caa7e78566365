#include "qtdvd.h"

#include "glsupport.h"
#include "qvgeometryrectangle.h"

#include <QFile>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>
#include <QTimerEvent>
#include <QVector2D>
#include <QtMath>

#include <algorithm>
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

// Pixels between the points of the wave field's grid, on each axis, as the shader has it: the
// grid has at least 270 rows (every fourth pixel at 1080 rows).
int waveGridStep(int pixelHeight)
{
    return std::max(pixelHeight / 270, 1);
}

// Grid steps around a contact's spot within which the waves are worked out in full.
constexpr int spotReach = 2;

// The bundle's name for a source, for the log.
const char *const vertexPath = ":/vertex.glsl";
const char *const fragmentPath = ":/fragment.glsl";

// Where the live contacts touched the screen edges, with their mirror images, in pixels from the
// bottom-left corner: the points where the distance to a contact, and so the waves, come to a
// tip that reading the coarse grid cannot follow. Worked out as the shader does, in double
// precision from the same time; one contact more than the shader draws, and a little past the
// end of a contact's life, so that no spot the shader draws is missed where single precision
// decides otherwise.
QVector<QPointF> contactSpots(const QVector2D &periodicTime, double width, double height)
{
    const double aspect = width / height;
    const double weightX = 9.0 * 2.0 * aspect, weightY = 16.0 * 2.0;
    const double length = std::hypot(weightX, weightY);
    const double dirX = weightX / length, dirY = weightY / length;
    const double logoX = 0.2, logoY = 0.085;
    const double areaX = 2.0 * aspect - 2.0 * logoX, areaY = 2.0 - 2.0 * logoY;
    const double slope = (dirY * areaX) / (dirX * areaY);
    const double mx = dirX * periodicTime.x() / 1.5 / areaX + 0.5;
    const double my = dirY * periodicTime.y() / 1.5 / areaY + 0.5;

    const auto fold = [](double x) {
        const double cell = std::floor(x);
        return std::fmod(std::abs(cell), 2.0) == 0 ? x - cell : 1.0 - (x - cell);
    };
    const auto stepSign = [](double v) { return v >= 0 ? 1.0 : -1.0; };

    QVector<QPointF> spots;
    double hx = 0, hy = 0;
    for (int k = 0; k < 6; ++k) {
        // The crossing before the point (x, y): where the path entered its cell.
        const double x = k == 0 ? mx : hx - 0.00001 / areaX;
        const double y = k == 0 ? my : hy - 0.00001 / areaY;
        const double cellX = std::floor(x), cellY = std::floor(y);
        const double fx = x - cellX, fy = y - cellY;
        hx = std::max(0.0, fx - fy / slope) + cellX;
        hy = std::max(fy - slope * fx, 0.0) + cellY;
        if (std::hypot(hx - mx, hy - my) > 3.01)
            break;
        // Pushed from the travel area's edge onto the screen's.
        const double qx = fold(hx) - 0.5, qy = fold(hy) - 0.5;
        const bool vertical = stepSign(qx - qy) * stepSign(-qx - qy) > 0;
        const double sx = qx * areaX + (vertical ? 0.0 : logoX * stepSign(qx));
        const double sy = qy * areaY + (vertical ? logoY * stepSign(qy) : 0.0);
        // The spot and its images across the four edges, in pixels.
        const QPointF images[] = {{sx, sy},
                                  {sx, -2.0 - sy},
                                  {sx, 2.0 - sy},
                                  {-2.0 * aspect - sx, sy},
                                  {2.0 * aspect - sx, sy}};
        for (const QPointF &image : images)
            spots.append(QPointF(width / 2.0 + image.x() * height / 2.0,
                                 height / 2.0 + image.y() * height / 2.0));
    }
    return spots;
}

QByteArray readSource(const char *path)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QtDvd::QtDvd(QWidget *parent)
    : QOpenGLWidget(parent),
      logPath(failureLogPath())
{
    clock.start();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // The toolkit's default surface format, without multisampling: the one rectangle covers
    // every sample of every pixel and the shader softens the logo's edge itself, so several
    // samples a pixel would all hold the same colour. Filling and resolving them would cost a
    // third of every full-screen frame on a software GL and leave the picture as it is.

    geometry = std::make_unique<QvGeometryRectangle>(this);
}

// The owning pointers delete the program and then the geometry; deleting a child takes it out of
// the object tree first, so the widget's own clean-up never deletes it again.
QtDvd::~QtDvd()
{
    // The buffers and the program belong to this widget's context: free them while it is current.
    makeCurrent();
    waveTargets.reset();
    spotProgram.reset();
    waveProgram.reset();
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
    // No polygon smoothing either: without multisampling it would scale the alpha of the pixels
    // along the diagonal where the rectangle's two triangles meet.
    geometry->build();
    setupProjection();
    loadShaders();
    if (!held)
        startRepaints();
}

void QtDvd::startRepaints()
{
    if (repaintTimer == 0)
        repaintTimer = startTimer(25, Qt::CoarseTimer);
}

void QtDvd::holdFrames(bool hold)
{
    if (hold == held)
        return;
    held = hold;
    if (held) {
        if (repaintTimer != 0)
            killTimer(repaintTimer);
        repaintTimer = 0;
        return;
    }
    // Before the GL set-up there is nothing to restart: initializeGL starts the repaints.
    if (context() && context()->isValid()) {
        startRepaints();
        update();
    }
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
    // The fragment shader counts pixels in gl_FragCoord, which are device pixels: on a scaled
    // display the drawn framebuffer is larger than the widget's logical size.
    const qreal pixelRatio = devicePixelRatioF();
    const QSize pixels(qRound(width() * pixelRatio), qRound(height() * pixelRatio));
    const double iTime = animationTime();
    const FrameValues frame{pixels, iTime,
                            timeWithinPeriods(iTime, pixels.width(), pixels.height())};

    // Targets of another size (a resize, another pixel ratio) are never drawn from: they are
    // made anew first. Where they cannot be had, the frame is drawn in one pass from now on.
    if (waveProgram && !fitWaveTargets(pixels))
        drawInOnePass();

    if (waveProgram) {
        // First pass: the waves on the coarse grid into the float targets.
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        waveTargets->bind();
        const GLenum targets[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
        context()->extraFunctions()->glDrawBuffers(2, targets);
        glViewport(0, 0, waveTargets->width(), waveTargets->height());
        waveProgram->bind();
        setUniforms(*waveProgram, frame);
        drawRectangle();
        glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        finishPass(1);

        // Second pass: every pixel, reading this frame's waves bilinearly.
        const QVector<GLuint> textures = waveTargets->textures();
        for (int unit = 0; unit < 2; ++unit) {
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_2D, textures.value(unit));
        }
        program->bind();
        setUniforms(*program, frame);
        program->setUniformValue("iWaveField", 0);
        program->setUniformValue("iWaveTint", 1);
        drawRectangle();
        for (int unit = 1; unit >= 0; --unit) {
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_2D, 0);
        }

        // Around each contact's spot the grid cannot follow the waves: those few pixels are
        // drawn again, in full, by the one-pass program, each square cut out by the scissor.
        const int reach = spotReach * waveGridStep(pixels.height()) + 2;
        spotProgram->bind();
        setUniforms(*spotProgram, frame);
        glEnable(GL_SCISSOR_TEST);
        const QRect drawn(0, 0, pixels.width(), pixels.height());
        for (const QPointF &spot :
             contactSpots(frame.periodicTime, pixels.width(), pixels.height())) {
            const QRect square = QRect(qFloor(spot.x()) - reach, qFloor(spot.y()) - reach,
                                       2 * reach + 1, 2 * reach + 1)
                                     .intersected(drawn);
            if (square.isEmpty())
                continue;
            glScissor(square.x(), square.y(), square.width(), square.height());
            drawRectangle();
        }
        glDisable(GL_SCISSOR_TEST);
        finishPass(2);
        return;
    }

    // A program that failed to build ignores uniforms anyway; skipping them keeps the library
    // from warning about it forty times a second. Without a program the fixed-function pipeline
    // draws the rectangle plain white.
    if (program->isLinked()) {
        program->bind();
        setUniforms(*program, frame);
    }
    drawRectangle();
    finishPass(1);
}

void QtDvd::setUniforms(QOpenGLShaderProgram &target, const FrameValues &frame)
{
    target.setUniformValue("iHeight", float(frame.pixels.height()));
    target.setUniformValue("iTime", float(frame.iTime));
    target.setUniformValue("iWidth", float(frame.pixels.width()));
    target.setUniformValue("iPeriodicTime", frame.periodicTime);
}

// The rectangle's corners at +-0.5 land on the widget's corners, and so on the viewport's.
void QtDvd::drawRectangle()
{
    glPushMatrix();
    glScaled(width(), height(), 1.0);
    glTranslated(0.5, 0.5, 0.0);
    geometry->draw();
    glPopMatrix();
}

void QtDvd::finishPass(int pass)
{
    if (!passFinished)
        return;
    glFinish();
    passFinished(pass);
}

// The float targets of the first pass for a drawing of `pixels`: one texel for every n-th pixel,
// the first on the first pixel, the last on or past the last, so that reading them never
// reaches beyond their edge. False when the GL cannot make them.
bool QtDvd::fitWaveTargets(const QSize &pixels)
{
    const int step = waveGridStep(pixels.height());
    const QSize grid((pixels.width() - 1) / step + 2, (pixels.height() - 1) / step + 2);
    if (waveTargets && waveTargets->size() == grid)
        return true;
    waveTargets.reset();

    QOpenGLFramebufferObjectFormat targetFormat;
    targetFormat.setAttachment(QOpenGLFramebufferObject::NoAttachment);
    targetFormat.setInternalTextureFormat(GL_RGBA32F);
    auto targets = std::make_unique<QOpenGLFramebufferObject>(grid, targetFormat);
    if (targets->isValid())
        targets->addColorAttachment(grid, GL_RGBA32F);
    const bool complete = targets->isValid() && targets->textures().size() == 2 && targets->bind()
        && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    if (!complete)
        return false;
    for (GLuint texture : targets->textures()) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    waveTargets = std::move(targets);
    return true;
}

void QtDvd::freezeTime(double iTime)
{
    frozenTime = iTime;
}

void QtDvd::useShaderSources(const QByteArray &vertex, const QByteArray &fragment, Passes passes)
{
    servedSources = Sources{vertex, fragment, passes};
}

void QtDvd::onPassFinished(std::function<void(int)> handler)
{
    passFinished = std::move(handler);
}

int QtDvd::passCount() const
{
    if (!program)
        return 0;
    return waveProgram ? 2 : 1;
}

// Half the elapsed seconds. The clock counts whole milliseconds, exactly for millions of years;
// the product is exact to far below a microsecond even after years of running.
double QtDvd::animationTime() const
{
    if (frozenTime)
        return *frozenTime;
    return double(clock.elapsed()) * 0.0005;
}

QtDvd::Sources QtDvd::bundleSources()
{
    return Sources{readSource(vertexPath), readSource(fragmentPath), Passes::WhereAvailable};
}

// Float render targets, several of them drawn at once, and shaders to fill them: GL 3.0 has
// them all; older ones may offer them as extensions.
bool QtDvd::canDrawTwoPasses()
{
    QOpenGLContext *gl = context();
    const bool gl3 = gl->format().version() >= qMakePair(3, 0);
    return QOpenGLShaderProgram::hasOpenGLShaderPrograms(gl)
        && QOpenGLFramebufferObject::hasOpenGLFramebufferObjects()
        && (gl3 || gl->hasExtension("GL_ARB_texture_float"))
        && (gl3 || gl->format().version() >= qMakePair(2, 0)
            || gl->hasExtension("GL_ARB_draw_buffers"));
}

void QtDvd::loadShaders()
{
    makeCurrent();
    sources = servedSources ? *servedSources : bundleSources();

    // The fragment source serves both passes; a macro put before it picks the pass's main. If
    // either pass's program cannot be built, the picture is drawn in one pass.
    QByteArray failures;
    if (sources.passes == Passes::WhereAvailable && canDrawTwoPasses()) {
        program = buildProgram(sources, "SURFACE_PASS", &failures);
        waveProgram = buildProgram(sources, "WAVE_FIELD_PASS", &failures);
        spotProgram = buildProgram(sources, QByteArray(), &failures);
        if (!program->isLinked() || !waveProgram->isLinked() || !spotProgram->isLinked()) {
            spotProgram.reset();
            waveProgram.reset();
            program.reset();
        }
    }
    if (!program)
        program = buildProgram(sources, QByteArray(), &failures);
    writeLog(failures);
}

void QtDvd::drawInOnePass()
{
    waveTargets.reset();
    spotProgram.reset();
    waveProgram.reset();
    QByteArray failures;
    program = buildProgram(sources, QByteArray(), &failures);
    writeLog(failures);
}

// A program from the sources; for one of the two passes when `pass` names its macro. What went
// wrong, if anything, is added to `failures` (once, when programs fail alike).
std::unique_ptr<QOpenGLShaderProgram>
QtDvd::buildProgram(const Sources &from, const QByteArray &pass, QByteArray *failures)
{
    auto built = std::make_unique<QOpenGLShaderProgram>(this);
    // The pass is picked by a macro put before the source; the line directive keeps the
    // source's own line numbers in the driver's report.
    const QByteArray fragment
        = pass.isEmpty() ? from.fragment : "#define " + pass + "\n#line 1\n" + from.fragment;
    const bool ok = !from.vertex.isEmpty() && !from.fragment.isEmpty() && built->create()
        && built->addShaderFromSourceCode(QOpenGLShader::Vertex, from.vertex)
        && built->addShaderFromSourceCode(QOpenGLShader::Fragment, fragment) && built->link();
    if (!ok) {
        // The program's log is the driver's report on what failed. When the driver said nothing
        // (a GL that cannot make shaders at all, or a source that could not be read), one line
        // of our own says so: an empty log would tell the reader nothing.
        QByteArray report = built->log().toUtf8();
        if (report.trimmed().isEmpty())
            report = unreportedFailure(from);
        if (!failures->contains(report))
            failures->append(report);
    }
    return built;
}

// Only when something failed. Opening write-only empties an older log; a failed open is not
// reported.
void QtDvd::writeLog(const QByteArray &failures)
{
    if (failures.isEmpty())
        return;
    writeFailureLog(logPath, failures);
}

QByteArray QtDvd::unreportedFailure(const Sources &from) const
{
    if (!QOpenGLShaderProgram::hasOpenGLShaderPrograms(context()))
        return QByteArrayLiteral("The shader program could not be built: this OpenGL offers no "
                                 "shader programs (GLSL), and its driver gave no report.\n");
    if (from.vertex.isEmpty())
        return QByteArray("The shader program could not be built: its source ") + vertexPath
            + " could not be read.\n";
    if (from.fragment.isEmpty())
        return QByteArray("The shader program could not be built: its source ") + fragmentPath
            + " could not be read.\n";
    return QByteArrayLiteral("The shader program could not be built, and the OpenGL driver gave "
                             "no report.\n");
}
