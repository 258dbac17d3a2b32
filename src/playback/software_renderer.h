#pragma once

#include <QString>

// Whether an OpenGL renderer's name (GL_RENDERER) is one drawn by the processor: Mesa's llvmpipe
// and softpipe, or any other software rasteriser. Such a renderer gets the player's cheapest
// scaling, as every pixel it scales costs the typist processor time.
bool isSoftwareRenderer(const QString& renderer);
