#pragma once

class QFileDialog;

// Adds a small preview of the selected picture file to Qt's own file dialog, at its right: the
// picture scaled to fit and its size in pixels.
void AttachPicturePreview(QFileDialog& dialog);
