#pragma once

#include "common/MessageService.h"

// The boxes as plain Qt message boxes: "\r" and "\r\n" in a text break its lines.
class SystemMessageService : public MessageService {
public:
    bool ShowMsgBox(const QString& text, int kind) override;
    void ShowSystemBox(Icon icon, const QString& caption, const QString& text) override;
};

// "\r\n", "\r" and "\n" all become "\n", the line break Qt draws.
QString DisplayLines(const QString& text);
