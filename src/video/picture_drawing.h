#pragma once

// How the picture of a video is drawn: by the window through OpenGL (the player hands it its
// frames), or by the player itself into a native window, scaled by the processor without OpenGL.
enum class PictureDrawing { OpenGL, ByPlayer };

// The way for this display, asked of the X server without loading an OpenGL driver: where only
// software OpenGL could draw, the player draws (software OpenGL's libraries alone take some
// 60 MB, and its scaling costs more processor time than the player's own); elsewhere OpenGL.
PictureDrawing pictureDrawingForDisplay();
