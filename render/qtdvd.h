#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QVector2D>

#include <functional>
#include <memory>
#include <optional>

class QOpenGLFramebufferObject;
class QOpenGLShaderProgram;
class QvGeometry;

// The widget that shows the animation. It draws one rectangle over its whole area and hands the
// fragment shader the drawing size and an animation time; the shader makes every pixel. Where
// the GL offers float render targets it draws in two passes: the waves on a coarse grid into the
// targets, then every pixel from them (see shaders/fragment.glsl).
class QtDvd : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT

public:
    explicit QtDvd(QWidget *parent = nullptr);
    ~QtDvd() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // A window that nobody can see draws nothing: while its frames are held, the repaint timer
    // is stopped and costs nothing. The clock runs on, so the first frame after the hold shows
    // the animation where it would have been had it been drawn all along.
    void holdFrames(bool held);
    bool framesHeld() const { return held; }

protected:
    void timerEvent(QTimerEvent *event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

    // The seams below let tools and tests draw any frame with any shaders through the very
    // drawing path of the saver. The windows of the program never call them.

    // Pins "iTime" to one value instead of the clock. The picture follows the value exactly,
    // however large.
    void freezeTime(double iTime);

    // How a fragment shader handed to useShaderSources is drawn: in the two passes where the GL
    // allows (a shader written like the bundle's, for both passes), or always in one.
    enum class Passes { WhereAvailable, One };
    // Builds the program(s) from these sources instead of the bundle's. Call before the widget
    // is first shown.
    void useShaderSources(const QByteArray &vertex, const QByteArray &fragment,
                          Passes passes = Passes::WhereAvailable);
    // Called after each pass of every frame, with the pass's number from 1, once the GL has
    // finished it; for timing the passes.
    void onPassFinished(std::function<void(int pass)> handler);
    // The passes a frame is drawn in: 2, or 1 where float render targets cannot be had. 0 before
    // the GL set-up.
    int passCount() const;

private:
    // What the shaders are handed for one frame, worked out once for all its passes.
    struct FrameValues
    {
        QSize pixels; // the drawing's size in device pixels
        double iTime = 0;
        QVector2D periodicTime; // iTime less whole periods of the motion, per axis
    };

    struct Sources
    {
        QByteArray vertex;
        QByteArray fragment;
        Passes passes = Passes::WhereAvailable;
    };
    static Sources bundleSources();

    void setupProjection();
    void loadShaders();
    bool canDrawTwoPasses();
    std::unique_ptr<QOpenGLShaderProgram>
    buildProgram(const Sources &sources, const QByteArray &pass, QByteArray *failures);
    QByteArray unreportedFailure(const Sources &sources) const;
    void writeLog(const QByteArray &failures);
    bool fitWaveTargets(const QSize &pixels);
    void drawInOnePass();
    void setUniforms(QOpenGLShaderProgram &target, const FrameValues &frame);
    void drawRectangle();
    void finishPass(int pass);
    double animationTime() const;
    void startRepaints();

    QString logPath;
    QElapsedTimer clock;
    std::unique_ptr<QvGeometry> geometry;
    // The program that draws the picture: the second pass, or the only one.
    std::unique_ptr<QOpenGLShaderProgram> program;
    // The first pass, and the float targets it draws the waves into; null when drawing in one.
    std::unique_ptr<QOpenGLShaderProgram> waveProgram;
    // The one-pass program, which redraws the few pixels around each contact's spot.
    std::unique_ptr<QOpenGLShaderProgram> spotProgram;
    std::unique_ptr<QOpenGLFramebufferObject> waveTargets;
    std::optional<double> frozenTime;
    std::optional<Sources> servedSources;
    Sources sources; // the ones built
    std::function<void(int)> passFinished;
    bool held = false;
    int repaintTimer = 0; // 0 while no repaints are due: before the GL set-up, or while held
};
