#pragma once

#include <QByteArray>

// A file of the project's source tree, such as "tests/reference/fragment.glsl"; empty when it
// cannot be read.
QByteArray sourceFile(const char *pathInProject);
