#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// The picture read from standard input and the file written to standard output, for
// ornalis-title's "-" (as ImageMagick users pipe).
namespace StandardStreams {

// Everything on standard input, as a picture's file is read: at most the largest picture's file
// (NotAPicture beyond), PictureReadError when it cannot be read.
QByteArray ReadInput();

// Copies from (from its start) to standard output; PictureWriteError when it cannot be written
// (a closed pipe included: the program ignores SIGPIPE).
void CopyToOutput(QIODevice& from);

} // namespace StandardStreams
