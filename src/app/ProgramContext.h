#pragma once

#include "settings/uData.h"

#include <QDate>

class MessageService;
class tExceptClass;

// The program-wide state and services, owned by the start-up sequence and handed to the windows.
struct tProgramContext {
    uData::tSettingsFile& settingsFile;
    uData::tProgramSettings& settings;
    MessageService& messages;
    tExceptClass& logger;
    // The local date when the program started (the border dialog's season).
    QDate startDate = QDate::currentDate();
};
