#pragma once

#include "settings/uData.h"

class MessageService;
class tExceptClass;

// The program-wide state and services, owned by the start-up sequence and handed to the windows.
struct tProgramContext {
    uData::tSettingsFile& settingsFile;
    uData::tProgramSettings& settings;
    MessageService& messages;
    tExceptClass& logger;
};
