#pragma once

#include "picture/PictureSource.h"
#include "picture/RowFeed.h"
#include "settings/ImageParams.h"

#include <QIODevice>
#include <QImage>

#include <memory>

// The codec libraries, each wrapped once: its readers make PictureSources, its writers take the
// composed RGB888 rows from a feed. Errors leave through NotAPicture / PictureWriteError only.
namespace TavoUnitGraphics::Codecs {

std::unique_ptr<PictureSource> OpenJpeg(QByteArray data);
// The same reading the file as it decodes: head holds the bytes already read from it.
std::unique_ptr<PictureSource> OpenJpegFile(std::unique_ptr<QIODevice> file, QByteArray head);
std::unique_ptr<PictureSource> OpenPng(QByteArray data);
std::unique_ptr<PictureSource> OpenGif(QByteArray data);
std::unique_ptr<PictureSource> OpenBmp(QByteArray data);

// Baseline JFIF, colour, the library's defaults at the given quality (0..100); keep's EXIF and
// XMP in APP1 markers (each left out when larger than a marker holds).
void WriteJpeg(tRowFeed& rows, int quality, QIODevice& out, const tPictureMetadata& keep = {});
// 8 bits per channel RGB, not interlaced, zlib level 0..9, no transparency chunk; keep's EXIF
// in an eXIf chunk and its XMP in an iTXt chunk, before the pixels.
void WritePng(tRowFeed& rows, int level, QIODevice& out, const tPictureMetadata& keep = {});
// GIF87a, one image, at most 256 colours, no extension blocks; the rows collected into one bitmap
// (within the in-memory limit), their colours counted as they come.
void WriteGif(tRowFeed& rows, QIODevice& out);
// Uncompressed 24-bit Windows bitmap; the rows taken top down into a device that can seek (each
// batch written at its place), else from the bottom up.
void WriteBmp(tRowFeed& rows, QIODevice& out);
// The rows the BMP writer holds at once, released top down as it goes.
int BmpRowsInFlight(int width);

} // namespace TavoUnitGraphics::Codecs
