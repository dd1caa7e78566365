#pragma once

#include <QElapsedTimer>
#include <QOpenGLShaderProgram>
#include <QSize>
#include <QVector>

#include <algorithm>
#include <utility>

// What one frame handed the shader, read back from the program with the window's context
// current, and what the frame left behind.
struct ProbedFrame
{
    float iWidth = 0;
    float iHeight = 0;
    float iTime = 0;
    QSize drawn; // the viewport, in device pixels
    // Bounds of the window's clock, in ms, when the frame set "iTime".
    qint64 atLeastMs = 0;
    qint64 atMostMs = 0;
    // Whether the frame left the caller's model-view matrix, and the matrix mode, as it found them.
    bool modelViewKept = false;
    bool modelViewCurrent = false;
};

// A render window (QtDvd, or a saver window or preview made from it) that notes every frame it
// draws. Each frame is drawn with a model-view matrix of the caller's own, moved along the depth
// axis, which does not change the picture.
template<typename Window> class FrameProbe : public Window
{
public:
    // `startedBefore` was started before this window; the window's own clock starts after it,
    // and before this probe's.
    template<typename... Arguments>
    explicit FrameProbe(const QElapsedTimer &startedBefore, Arguments &&...arguments)
        : Window(std::forward<Arguments>(arguments)...),
          sinceBefore(startedBefore)
    {
        sinceAfter.start();
    }

    QVector<ProbedFrame> frames;

protected:
    void paintGL() override
    {
        ProbedFrame frame;
        frame.atLeastMs = sinceAfter.elapsed();

        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glTranslated(0.0, 0.0, 0.25);
        GLdouble before[16];
        GLdouble after[16];
        GLint depthBefore = 0;
        GLint depthAfter = 0;
        glGetDoublev(GL_MODELVIEW_MATRIX, before);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);

        Window::paintGL();

        frame.atMostMs = sinceBefore.elapsed();
        glGetDoublev(GL_MODELVIEW_MATRIX, after);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
        GLint matrixMode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
        frame.modelViewKept = depthBefore == depthAfter && std::equal(before, before + 16, after);
        frame.modelViewCurrent = matrixMode == GL_MODELVIEW;
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();

        auto *program = this->template findChild<QOpenGLShaderProgram *>();
        if (program && program->isLinked()) {
            const GLuint id = program->programId();
            this->glGetUniformfv(id, program->uniformLocation("iWidth"), &frame.iWidth);
            this->glGetUniformfv(id, program->uniformLocation("iHeight"), &frame.iHeight);
            this->glGetUniformfv(id, program->uniformLocation("iTime"), &frame.iTime);
        }
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        frame.drawn = QSize(viewport[2], viewport[3]);
        frames << frame;
    }

private:
    QElapsedTimer sinceBefore;
    QElapsedTimer sinceAfter;
};
