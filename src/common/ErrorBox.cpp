/*
 * Puts an error text into a plain system box, under a caption made from the given name or a fixed
 * word.
 */
#include "common/ErrorBox.h"

#include "common/MessageService.h"

namespace TavoUnit {

QString ErrorBoxCaption(const QString& name) {
    return name.isEmpty() ? QStringLiteral(" Error") : QLatin1Char(' ') + name;
}

void ShowErrorBox(MessageService& messages, const QString& text, const QString& name) {
    messages.ShowSystemBox(MessageService::Icon::Error, ErrorBoxCaption(name), text);
}

} // namespace TavoUnit
