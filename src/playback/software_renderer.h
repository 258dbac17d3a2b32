#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Whether an OpenGL renderer's name (GL_RENDERER) is one drawn by the processor: Mesa's llvmpipe
// and softpipe, or any other software rasteriser. Such a renderer gets the player's cheapest
// scaling, as every pixel it scales costs the typist processor time.
bool isSoftwareRenderer(const QString& renderer);

// The X server's extensions through which OpenGL draws on a graphics card.
QStringList directRenderingExtensions();

// Whether OpenGL under an X server could only be drawn by the processor, told without loading an
// OpenGL driver (software OpenGL's libraries alone take some 60 MB): the server offers no direct
// rendering on a graphics card (DRI2, DRI3, or NVIDIA's own GLX), or LIBGL_ALWAYS_SOFTWARE, with
// its value as Mesa reads it, asks for software.
bool onlySoftwareOpenGL(const QStringList& serverExtensions, const QByteArray& alwaysSoftware);
