#pragma once

// Access to the built-in pictures listed in artwork_table.h.

#include <QImage>
#include <QSize>
#include <QString>

// Registers the built-in pictures with the resource system (the library is static, so its resources
// are registered on first use). Safe to call more than once.
void InitArtworkResources();

// The scale the built-in pictures are read at: the high-density one when a screen has more than
// one device pixel per logical pixel (a scale factor or a high-dpi screen), else 1. Pictures read at
// scale 2 carry that device pixel ratio: their logical size is that of the 1x picture.
int ArtworkScale();

// The built-in picture (index -1) or icon `index` of ImgsType at ArtworkScale(), or at scale; a null
// image when unknown.
QImage LoadArtwork(const QString& name, int index = -1);
QImage LoadArtworkAt(const QString& name, int index, int scale);

// The resource path of a built-in picture at scale 1; empty when unknown.
QString ArtworkResourcePath(const QString& name, int index = -1);
// The resource path of the file of the picture at path drawn at scale ("...@2x.bmp").
QString ArtworkResourcePathAtScale(const QString& path, int scale);

// The size a picture takes on the screen, in logical pixels (its pixels divided by its device
// pixel ratio).
QSize LogicalSize(const QImage& image);
