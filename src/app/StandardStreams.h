#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// The picture read from standard input and the file written to standard output, for
// ornalis-title's "-" (as ImageMagick users pipe).
namespace StandardStreams {

// Called first thing: descriptors 0 to 2 that the program was started without are opened on
// /dev/null, so that no file or socket the program opens later takes their numbers (a reader
// would wait on its own event loop's descriptor, a note to standard error land in a file).
// Those that were closed are remembered: reading them finds nothing, writing them is refused.
void OpenClosedOnes();

// Everything on standard input, as a picture's file is read: NotAPicture as soon as its first
// bytes are no picture's, when it is empty, or beyond the largest picture's file;
// PictureReadError when it cannot be read.
QByteArray ReadInput();

// Copies from (from its start) to standard output; PictureWriteError when it cannot be written
// (a closed pipe included: the program ignores SIGPIPE).
void CopyToOutput(QIODevice& from);

// PictureWriteError when standard output was closed when the program started, before any work
// is done for it.
void CheckOutputOpen();

} // namespace StandardStreams
