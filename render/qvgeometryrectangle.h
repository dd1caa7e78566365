#pragma once

#include "qvgeometry.h"

// The unit square centred on the origin, with texture coordinates (t = 0 on the top edge).
class QvGeometryRectangle : public QvGeometry
{
    Q_OBJECT

public:
    explicit QvGeometryRectangle(QObject *parent = nullptr);
    ~QvGeometryRectangle() override;

    void draw() override;
    void build() override;

protected:
    void upload() override;

private:
    std::unique_ptr<QOpenGLBuffer> texCoordBuffer;
};
