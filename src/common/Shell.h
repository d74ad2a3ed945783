#pragma once

#include <QString>

class MessageService;

namespace TavoUnit {

// The fixed text shown when the desktop cannot open something, in English in either language.
QString OpenFailureText();

// Hands a path, web address or "mailto:" address to the desktop. On failure shows the fixed
// text in a plain box and returns false.
bool OpenDocument(MessageService& messages, const QString& target);

// A new mail to Address with the program's name as subject; nothing for an empty address.
void SendMailTo(MessageService& messages, const QString& address);

// Opens a web address; nothing for an empty one.
void OpenLink(MessageService& messages, const QString& url);

} // namespace TavoUnit
