#pragma once

#include <QObject>

#include <memory>

class QOpenGLBuffer;

// A small piece of GPU geometry: positions and indices in two buffer objects, filled once by
// build() and drawn as one indexed triangle strip through the legacy client-array state.
// Every call but the constructor needs the GL context it was built in to be current.
class QvGeometry : public QObject
{
    Q_OBJECT

public:
    explicit QvGeometry(QObject *parent = nullptr);
    ~QvGeometry() override;

    virtual void draw();
    virtual void build();

protected:
    // Fills the buffers and sets indexCount; build() calls it once the buffers exist.
    virtual void upload() = 0;

    int indexCount = 0;
    std::unique_ptr<QOpenGLBuffer> indexBuffer;
    std::unique_ptr<QOpenGLBuffer> vertexBuffer;
};
