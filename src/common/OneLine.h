#pragma once

#include <QString>

namespace TavoUnit {

// A file name (or any text that holds one) as one line: control characters, a newline in a
// name above all, are written as escapes (\n, \t, \xHH), so a report line or a label never
// breaks in two and the name can still be told from its text; the C1 controls, the line
// separators and the marks that turn the text's direction as \uHHHH; the bytes of a name that is
// no UTF-8 as \xHH (see NativeName.h).
QString OneLine(const QString& text);

// A message's lines as Qt draws them: "\r\n", "\r" and "\n" all become "\n".
QString DisplayLines(const QString& text);

} // namespace TavoUnit
