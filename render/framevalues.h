#pragma once

#include "logopath.h"

#include <QOpenGLShaderProgram>
#include <QPointF>
#include <QSize>
#include <QVector2D>

// What the shaders are handed for one frame, worked out once for all its passes.
struct FrameValues
{
    QSize pixels; // the drawing's size in device pixels
    double iTime = 0;
    QPointF periodicTime; // iTime less whole periods of the motion, per axis

    static FrameValues at(const QSize &pixels, double iTime)
    {
        return {pixels, iTime, LogoPath(pixels).timeWithinPeriods(iTime)};
    }

    // A program that failed to build ignores uniforms; the caller skips it, which keeps the
    // library from warning about it forty times a second.
    void setUniforms(QOpenGLShaderProgram &program) const
    {
        program.setUniformValue("iHeight", float(pixels.height()));
        program.setUniformValue("iTime", float(iTime));
        program.setUniformValue("iWidth", float(pixels.width()));
        program.setUniformValue("iPeriodicTime", QVector2D(periodicTime));
    }
};
