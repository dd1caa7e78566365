#pragma once

#include "drawingseams.h"

// The program's own shader sources, as its resource bundle holds them (shaders/shaders.qrc, linked
// in through lumbo_shaders). The failure log names them by these paths.
namespace ShaderSources {

inline constexpr char vertexPath[] = ":/vertex.glsl";
inline constexpr char fragmentPath[] = ":/fragment.glsl";

// Both sources as the bundle holds them; each is empty where the bundle is not linked in (a test
// that serves shaders of its own under the same names links its bundle instead).
DrawingSeams::Sources shipped();

} // namespace ShaderSources
