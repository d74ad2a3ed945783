#pragma once

class QFileDialog;

// The file dialog tells file types by their names only. Qt would otherwise open and read every
// file of a folder to guess its type: slow over big pictures, and reading a device or a special
// file can block the program for good. Nor does the dialog offer anything but folders and
// regular files.
void JudgeFileTypesByName(QFileDialog& dialog);
