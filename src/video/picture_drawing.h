#pragma once

// How the picture of a video is drawn: by the window through OpenGL (the player hands it its
// frames), by the player itself into a native window, scaled by the processor without OpenGL, or
// by the player into images that the window paints, also scaled by the processor.
enum class PictureDrawing { OpenGL, ByPlayer, Images };

// The way for this display, asked of the X server without loading an OpenGL driver: where only
// software OpenGL could draw, the player draws (software OpenGL's libraries alone take some
// 60 MB, and its scaling costs more processor time than the player's own); on Windows images;
// elsewhere OpenGL.
PictureDrawing pictureDrawingForDisplay();
