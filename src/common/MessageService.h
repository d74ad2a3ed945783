#pragma once

#include <QString>

// The boxes the program shows, behind one small interface so that tests can answer them.
class MessageService {
public:
    enum class Icon { Information, Warning, Error };

    virtual ~MessageService() = default;

    // The program's own message box with its kind 0..7; true when the positive button was pressed.
    virtual bool ShowMsgBox(const QString& text, int kind) = 0;

    // The same box with the system's text for an errno code.
    virtual bool ShowSysErrorBox(int code, int kind) = 0;

    // A plain system box with an OK button.
    virtual void ShowSystemBox(Icon icon, const QString& caption, const QString& text) = 0;
};
