#include "qvgeometry.h"

#include <QOpenGLBuffer>
#include <qopengl.h>

QvGeometry::QvGeometry(QObject *parent)
    : QObject(parent),
      indexBuffer(std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::IndexBuffer)),
      vertexBuffer(std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::VertexBuffer))
{
    indexBuffer->setUsagePattern(QOpenGLBuffer::StaticDraw);
    vertexBuffer->setUsagePattern(QOpenGLBuffer::StaticDraw);
}

QvGeometry::~QvGeometry()
{
    indexBuffer->destroy();
    vertexBuffer->destroy();
    // The handles go in the reverse order of declaration: vertex buffer first, then indices.
    vertexBuffer.reset();
    indexBuffer.reset();
}

void QvGeometry::build()
{
    indexBuffer->create();
    vertexBuffer->create();
    upload();
}

void QvGeometry::draw()
{
    // Without buffer objects the pointer calls below would name client memory at address 0.
    if (!indexBuffer->isCreated() || !vertexBuffer->isCreated())
        return;

    glEnableClientState(GL_VERTEX_ARRAY);

    // The vertex array keeps referring to the buffer bound when the pointer was set, so the
    // buffer can be released before drawing.
    vertexBuffer->bind();
    glVertexPointer(2, GL_DOUBLE, 0, nullptr);
    vertexBuffer->release();

    indexBuffer->bind();
    glDrawElements(GL_TRIANGLE_STRIP, indexCount, GL_UNSIGNED_INT, nullptr);
    indexBuffer->release();

    glDisableClientState(GL_VERTEX_ARRAY);
}
