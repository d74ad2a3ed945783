#pragma once

#include "common/MessageService.h"

#include <QString>

#include <functional>

#include <utility>
#include <vector>

// Answers every box at once and remembers what was shown.
class RecordingMessages : public MessageService {
public:
    struct MsgBox {
        QString text;
        int kind;
    };
    struct SystemBox {
        Icon icon;
        QString caption;
        QString text;
    };

    bool ShowMsgBox(const QString& text, tMsgKind kind) override {
        msgBoxes.push_back({text, int(kind)});
        return answer;
    }
    bool ShowSysErrorBox(int code, tMsgKind kind) override {
        sysErrorBoxes.push_back({code, int(kind)});
        return answer;
    }
    void ShowSystemBox(Icon icon, const QString& caption, const QString& text) override {
        systemBoxes.push_back({icon, caption, text});
    }
    bool ShowWarning(int kind) override {
        warnings.push_back(kind);
        return answerWarning ? answerWarning(kind) : answer;
    }

    bool answer = false;
    std::vector<MsgBox> msgBoxes;
    std::vector<SystemBox> systemBoxes;
    std::vector<std::pair<int, int>> sysErrorBoxes; // code, kind
    std::vector<int> warnings;                      // their kinds
    // How the warning is answered (the user may also use its show switch); else `answer`.
    std::function<bool(int kind)> answerWarning;
};
