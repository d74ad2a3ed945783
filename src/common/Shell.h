#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class MessageService;

namespace TavoUnit {

// The fixed text shown when the desktop cannot open something, in English in either language.
QString OpenFailureText();

// What hands a link to the desktop and says whether it was taken. The program's own runs the
// desktop's opener (xdg-open) and listens to its answer, or asks Qt where there is none; a test
// puts a recording one in its place, so that no test ever starts a real browser or mail client.
using tDesktopOpener = std::function<bool(const QUrl&)>;
// answerMs: how long the opener's answer is waited for; one still running then has handed the
// link on (a test that must hear every answer waits longer).
bool OpenWithDesktop(const QUrl& url, int answerMs = 1500);
// Puts `opener` in the program's place (an empty one restores the program's own) and returns
// the one it replaces.
tDesktopOpener SetDesktopOpener(tDesktopOpener opener);

// Hands a path, web address or "mailto:" address to the desktop. On failure shows the fixed
// text in a plain box and returns false.
bool OpenDocument(MessageService& messages, const QString& target);

// A new mail to Address with the program's name as subject; nothing for an empty address.
void SendMailTo(MessageService& messages, const QString& address);

// Opens a web address; nothing for an empty one.
void OpenLink(MessageService& messages, const QString& url);

} // namespace TavoUnit
