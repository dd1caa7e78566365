#pragma once

#include <QElapsedTimer>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

#include <memory>
#include <optional>

class QOpenGLShaderProgram;
class QvGeometry;

// The widget that shows the animation. It draws one rectangle over its whole area and hands the
// fragment shader the drawing size and an animation time; the shader makes every pixel.
class QtDvd : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT

public:
    explicit QtDvd(QWidget *parent = nullptr);
    ~QtDvd() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void timerEvent(QTimerEvent *event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

    // Pins "iTime" to one value instead of the clock, so that tools can draw any frame at will.
    // The picture follows the value exactly, however large. The windows of the program never
    // call it.
    void freezeTime(double iTime);

private:
    void setupProjection();
    void loadShaders();
    QByteArray unreportedFailure() const;
    double animationTime() const;

    QString logPath;
    QElapsedTimer clock;
    std::unique_ptr<QvGeometry> geometry;
    std::unique_ptr<QOpenGLShaderProgram> program;
    std::optional<double> frozenTime;
};
