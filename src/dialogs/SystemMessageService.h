#pragma once

#include "common/MessageService.h"

// The program's own message box, and plain Qt message boxes for the system's boxes.
class SystemMessageService : public MessageService {
public:
    bool ShowMsgBox(const QString& text, tMsgKind kind) override;
    bool ShowSysErrorBox(int code, tMsgKind kind) override;
    void ShowSystemBox(Icon icon, const QString& caption, const QString& text) override;
};

// "\r\n", "\r" and "\n" all become "\n", the line break Qt draws.
QString DisplayLines(const QString& text);
