#pragma once

#include "drawingseams.h"

#include <QByteArray>

#include <memory>

class QObject;
class QOpenGLContext;
class QOpenGLShaderProgram;

// The shader programs of one drawing of the animation (a window's, or the dialog widget's), built
// from one fragment source: the whole picture in one pass, and where the GL allows, the two
// passes of the faster drawing (the wave field on a coarse grid, then the surface of every pixel,
// without the logo and with it for the logo's box), which the whole-picture program then serves
// for the few pixels drawn again in full. The constants the shaders share with the drawing are
// defined before the source.
//
// If the two passes cannot be had, the whole picture is drawn in one pass, and one line on
// standard error says why. Only when no program can be built at all does the failure log (see
// failurelog.h) get the driver's report, and standard error its first line (see
// reportDrawingFailure).
class ShaderPrograms
{
public:
    using Sources = DrawingSeams::Sources;

    // The programs are children of `owner` in the object tree.
    explicit ShaderPrograms(QObject *owner);
    ~ShaderPrograms();

    // Builds the programs with `gl` current. `defines` go before the fragment source.
    void build(const Sources &sources, QOpenGLContext *gl, const QByteArray &defines);
    // Gives the two passes up for good: from now on the picture is drawn in one pass. Says why on
    // standard error.
    void fallBackToOnePass(const QByteArray &why);
    // Frees the programs; with their context current.
    void release();

    bool twoPasses() const { return waveFieldPass != nullptr; }
    // The whole picture in one pass: linked, or the failed program when nothing could be built.
    QOpenGLShaderProgram *wholePicture() const { return whole.get(); }
    // The two passes; null when drawing in one.
    QOpenGLShaderProgram *waveField() const { return waveFieldPass.get(); }
    QOpenGLShaderProgram *surface() const { return surfacePass.get(); }
    QOpenGLShaderProgram *surfaceWithLogo() const { return logoSurfacePass.get(); }

private:
    struct Built;
    Built buildProgram(const Sources &sources, const QByteArray &defines);
    QByteArray unreportedFailure(const Sources &sources, QOpenGLContext *gl) const;

    QObject *owner;
    std::unique_ptr<QOpenGLShaderProgram> whole;
    std::unique_ptr<QOpenGLShaderProgram> waveFieldPass;
    std::unique_ptr<QOpenGLShaderProgram> surfacePass;
    std::unique_ptr<QOpenGLShaderProgram> logoSurfacePass;
};
