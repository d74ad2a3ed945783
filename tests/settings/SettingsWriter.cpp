// Writes the title's font settings into the settings file given, over and over, the size
// switching between 11 and 12 (the first write always changes the file), until it is killed:
// the subject of the kill test.
#include "settings/uData.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: settings_writer FILE\n", stderr);
        return 2;
    }
    const uData::tSettingsFile file(QString::fromLocal8Bit(argv[1]));
    uData::tProgramSettings settings;
    file.LoadSettings(settings, 1);
    for (;;) {
        settings.Title.Size = settings.Title.Size == 11 ? 12 : 11;
        file.SaveFontSettings(settings);
    }
}
