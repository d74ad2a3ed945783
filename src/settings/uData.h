#pragma once

#include "settings/ProgramSettings.h"

#include <QString>

#include <cstdint>
#include <initializer_list>

#include <stdexcept>

class IniDocument;
namespace SettingsTable {
struct tKey;
enum class tGroup : std::uint8_t;
} // namespace SettingsTable

namespace uData {

// A write the system refused. Its text names the file: "Unable to write to <path>".
class SettingsWriteError : public std::runtime_error {
public:
    explicit SettingsWriteError(const QString& path);
};

// The settings file. Each procedure opens the file, reads or writes its keys and lets it go,
// so a write reaches the disk at once and a later read sees it; reading never changes the file.
// A write replaces the whole file atomically, keeping every line it does not touch byte for byte.
class tSettingsFile {
public:
    // Fixes the path and notes whether the file exists now, for the rest of the run.
    explicit tSettingsFile(QString path);

    bool existedAtStart() const { return existedAtStart_; }

    // [Parameters], [Text] and [Border]. Russian is kept only on a Cyrillic system
    // (codePageClass 1); the file itself is not corrected.
    void LoadSettings(tProgramSettings& settings, std::uint8_t codePageClass) const;
    void LoadImageParams(tProgramSettings& settings) const;
    // Whether the file has this key, whatever its value.
    bool HasKey(const SettingsTable::tKey& key) const;
    // The Language key alone, by the same rule: the splash window asks before anything else is
    // read, and a second copy reads nothing more.
    bool LoadLanguageSetting(std::uint8_t codePageClass) const;

    void SaveLanguageSetting(const tProgramSettings& settings) const;
    void SaveShowSetting(const tProgramSettings& settings) const;
    void SaveBackgroundSetting(const tProgramSettings& settings) const;
    void SaveFontSettings(const tProgramSettings& settings) const;
    void SaveAlignmentSettings(const tProgramSettings& settings) const;
    void SaveTitleSettings(const tProgramSettings& settings) const;
    void SaveBorderSettings(const tProgramSettings& settings) const;
    void SaveImageParams(tProgramSettings& settings) const;

private:
    IniDocument read() const;
    // The keys of these groups, group by group, with the values of the settings.
    void write(const tProgramSettings& settings, std::initializer_list<SettingsTable::tGroup> groups) const;

    QString path_;
    bool existedAtStart_;
};

} // namespace uData
