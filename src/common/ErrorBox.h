#pragma once

#include <QString>

class MessageService;

namespace TavoUnit {

// " Ornalis" for a name, " Error" without one: both start with a blank.
QString ErrorBoxCaption(const QString& name);

// A plain error box with that caption.
void ShowErrorBox(MessageService& messages, const QString& text, const QString& name);

} // namespace TavoUnit
