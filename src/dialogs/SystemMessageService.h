#pragma once

#include "common/MessageService.h"

namespace uData {
struct tProgramSettings;
class tSettingsFile;
} // namespace uData

// The program's own message box and warning dialog, and plain Qt message boxes for the system's
// boxes.
class SystemMessageService : public MessageService {
public:
    bool ShowMsgBox(const QString& text, tMsgKind kind) override;
    bool ShowSysErrorBox(int code, tMsgKind kind) override;
    void ShowSystemBox(Icon icon, const QString& caption, const QString& text) override;
    bool ShowWarning(int kind) override;

    // The settings the warning dialog's show switch works on, once they are read.
    void setWarningSettings(uData::tProgramSettings& settings, const uData::tSettingsFile& file) {
        settings_ = &settings;
        file_ = &file;
    }

private:
    uData::tProgramSettings* settings_ = nullptr;
    const uData::tSettingsFile* file_ = nullptr;
};
