/*
 * Adds texture coordinates to the base class's indexed strip, in a third buffer created before the
 * base's two and set as client state around the base's draw.
 */
#include "qvgeometryrectangle.h"

#include <QOpenGLBuffer>
#include <qopengl.h>

#include <cstdint>

QvGeometryRectangle::QvGeometryRectangle(QObject *parent)
    : QvGeometry(parent),
      texCoordBuffer(std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::VertexBuffer))
{
    texCoordBuffer->setUsagePattern(QOpenGLBuffer::StaticDraw);
}

QvGeometryRectangle::~QvGeometryRectangle()
{
    texCoordBuffer->destroy();
    texCoordBuffer.reset();
}

void QvGeometryRectangle::build()
{
    texCoordBuffer->create();
    // The base calls upload() from here, which also fills texCoordBuffer, so that buffer must
    // already exist.
    QvGeometry::build();
}

void QvGeometryRectangle::upload()
{
    // Corners in strip order: bottom-left, top-left, bottom-right, top-right.
    const double positions[8] = {-0.5, -0.5, -0.5, 0.5, 0.5, -0.5, 0.5, 0.5};
    vertexBuffer->bind();
    vertexBuffer->allocate(positions, sizeof(positions));
    vertexBuffer->release();

    // One pair per corner in the same order, t being 0.5 - y: bottom-left, at y = -0.5, gets t =
    // 1.
    const double texCoords[8] = {0, 1, 0, 0, 1, 1, 1, 0};
    texCoordBuffer->bind();
    texCoordBuffer->allocate(texCoords, sizeof(texCoords));
    texCoordBuffer->release();

    indexCount = 4;
    const std::uint32_t indices[4] = {0, 1, 2, 3};
    indexBuffer->bind();
    indexBuffer->allocate(indices, sizeof(indices));
    indexBuffer->release();
}

void QvGeometryRectangle::draw()
{
    if (!texCoordBuffer->isCreated())
        return;

    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    texCoordBuffer->bind();
    glTexCoordPointer(2, GL_DOUBLE, 0, nullptr);
    texCoordBuffer->release();

    // The draw call is issued in here, so the coordinate array stays enabled until it returns.
    QvGeometry::draw();

    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}
