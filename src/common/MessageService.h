#pragma once

#include <QString>

#include <cstdint>

// The looks of the program's message box (icon, buttons, sound, text font), with the numbers
// they have always had.
enum class tMsgKind : std::uint8_t {
    Information = 0,      // Close
    Error = 1,            // Close
    WarningYesCancel = 2, // Yes, Cancel
    QuestionYesNo = 3,    // Yes, No
    ConfirmExit = 4,      // Yes, Cancel; purple text
    AbortIgnored = 5,     // Close; big red text
    AttentionYesNo = 6,   // Yes, No; fuchsia text
    Attention = 7,        // Close; fuchsia text
};

// The boxes the program shows, behind one small interface so that tests can answer them.
class MessageService {
public:
    enum class Icon { Information, Warning, Error };

    virtual ~MessageService() = default;

    // The program's own message box; true when the positive button was pressed.
    virtual bool ShowMsgBox(const QString& text, tMsgKind kind) = 0;

    // The same box with the system's text for an errno code.
    virtual bool ShowSysErrorBox(int code, tMsgKind kind) = 0;

    // A plain system box with an OK button.
    virtual void ShowSystemBox(Icon icon, const QString& caption, const QString& text) = 0;

    // The warning dialog about unsaved changes, of the given kind (0 closing, 3 opening another
    // picture), with its show switch, which writes the Show setting itself; true for Yes.
    virtual bool ShowWarning(int kind) = 0;
};
