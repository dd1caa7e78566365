#include "shaderprograms.h"

#include "glsupport.h"
#include "say.h"
#include "shadersources.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>
#include <QtGlobal>

namespace {

// The definitions go first, or right after a version line, which must come first; the line
// directive keeps the source's own line numbers in the driver's report.
QByteArray withDefines(const QByteArray &source, const QByteArray &defines)
{
    if (source.trimmed().startsWith("#version")) {
        const int lineEnd = source.indexOf('\n');
        if (lineEnd < 0)
            return source;
        return source.left(lineEnd + 1) + defines + "#line 2\n" + source.mid(lineEnd + 1);
    }
    return defines + "#line 1\n" + source;
}

// Float render targets, several of them drawn at once, and shaders to fill them: GL 3.0 has them
// all; older ones may offer them as extensions. Empty when all are there, else what is missing.
QByteArray missingForTwoPasses(QOpenGLContext *gl)
{
    const bool gl3 = gl->format().version() >= qMakePair(3, 0);
    if (!QOpenGLFramebufferObject::hasOpenGLFramebufferObjects())
        return "this OpenGL offers no framebuffer objects";
    if (!gl3 && !gl->hasExtension("GL_ARB_texture_float"))
        return "this OpenGL offers no float textures";
    if (!gl3 && gl->format().version() < qMakePair(2, 0)
        && !gl->hasExtension("GL_ARB_draw_buffers"))
        return "this OpenGL cannot draw into several targets at once";
    return {};
}

// While it lives, the library's own warnings are held back: it reports a shader that does not
// compile on standard error, with the whole source, which for the two passes is no failure of the
// program's (fallBackToOnePass says what happened in one line).
class QuietShaderWarnings
{
public:
    QuietShaderWarnings()
        : previous(qInstallMessageHandler(&drop))
    { }
    ~QuietShaderWarnings() { qInstallMessageHandler(previous); }
    QuietShaderWarnings(const QuietShaderWarnings &) = delete;
    QuietShaderWarnings &operator=(const QuietShaderWarnings &) = delete;

private:
    static void drop(QtMsgType, const QMessageLogContext &, const QString &) { }
    QtMessageHandler previous;
};

// The first line of a driver's report, enough to say why in one line.
QByteArray firstLine(const QByteArray &report)
{
    const QByteArray trimmed = report.trimmed();
    const int end = trimmed.indexOf('\n');
    return (end < 0 ? trimmed : trimmed.left(end)).trimmed();
}

} // namespace

struct ShaderPrograms::Built
{
    std::unique_ptr<QOpenGLShaderProgram> program;
    QByteArray report; // empty when it linked
};

ShaderPrograms::ShaderPrograms(QObject *owner)
    : owner(owner)
{ }

ShaderPrograms::~ShaderPrograms() = default;

void ShaderPrograms::build(const Sources &sources, QOpenGLContext *gl, const QByteArray &defines)
{
    release();
    Built built = buildProgram(sources, defines);
    whole = std::move(built.program);
    if (!built.report.isEmpty()) {
        // Nothing can be drawn: one line says why, the log holds the driver's whole report.
        const bool driverSaidNothing = built.report.trimmed().isEmpty();
        const QByteArray why
            = driverSaidNothing ? unreportedFailure(sources, gl) : firstLine(built.report);
        const QByteArray sentence = "The shader program could not be built: " + why;
        reportDrawingFailure(QStringLiteral("the shader program could not be built: ")
                                 + QString::fromUtf8(why),
                             driverSaidNothing ? sentence + ".\n" : built.report);
        return;
    }
    if (sources.passes == DrawingSeams::Passes::One)
        return;

    const QByteArray missing = missingForTwoPasses(gl);
    if (!missing.isEmpty()) {
        fallBackToOnePass(missing);
        return;
    }
    Built waveField, surface, logoSurface;
    {
        const QuietShaderWarnings quiet;
        waveField = buildProgram(sources, defines + "#define WAVE_FIELD_PASS\n");
        surface = buildProgram(sources, defines + "#define SURFACE_PASS\n#define LOGO_ABSENT\n");
        logoSurface = buildProgram(sources, defines + "#define SURFACE_PASS\n");
    }
    const QByteArray report = waveField.report + surface.report + logoSurface.report;
    if (!report.isEmpty()) {
        fallBackToOnePass("their shaders could not be built: " + firstLine(report));
        return;
    }
    waveFieldPass = std::move(waveField.program);
    surfacePass = std::move(surface.program);
    logoSurfacePass = std::move(logoSurface.program);
}

void ShaderPrograms::fallBackToOnePass(const QByteArray &why)
{
    say(QStringLiteral("draws in one pass, as two passes cannot be had: %1")
            .arg(QString::fromUtf8(why)));
    logoSurfacePass.reset();
    surfacePass.reset();
    waveFieldPass.reset();
}

void ShaderPrograms::release()
{
    logoSurfacePass.reset();
    surfacePass.reset();
    waveFieldPass.reset();
    whole.reset();
}

// A program from the sources, with the drawing's definitions before the fragment source.
ShaderPrograms::Built ShaderPrograms::buildProgram(const Sources &sources,
                                                   const QByteArray &defines)
{
    Built built{std::make_unique<QOpenGLShaderProgram>(owner), {}};
    QOpenGLShaderProgram &program = *built.program;
    const bool ok = !sources.vertex.isEmpty() && !sources.fragment.isEmpty() && program.create()
        && program.addShaderFromSourceCode(QOpenGLShader::Vertex, sources.vertex)
        && program.addShaderFromSourceCode(QOpenGLShader::Fragment,
                                           withDefines(sources.fragment, defines))
        && program.link();
    if (!ok) {
        // The driver's report on what failed; a blank line when it said nothing.
        built.report = program.log().toUtf8();
        if (built.report.isEmpty())
            built.report = "\n";
    }
    return built;
}

// When the driver said nothing (a GL that cannot make shaders at all, or a source that could not
// be read), words of our own say why: an empty log would tell the reader nothing.
QByteArray ShaderPrograms::unreportedFailure(const Sources &sources, QOpenGLContext *gl) const
{
    if (!QOpenGLShaderProgram::hasOpenGLShaderPrograms(gl))
        return QByteArrayLiteral(
            "this OpenGL offers no shader programs (GLSL), and its driver gave no report");
    if (sources.vertex.isEmpty())
        return QByteArray("its source ") + ShaderSources::vertexPath + " could not be read";
    if (sources.fragment.isEmpty())
        return QByteArray("its source ") + ShaderSources::fragmentPath + " could not be read";
    return QByteArrayLiteral("the OpenGL driver gave no report");
}
