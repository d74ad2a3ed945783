#include "settings/uData.h"

#include "common/SafeFile.h"
#include "settings/IniDocument.h"
#include "settings/IniValues.h"
#include "settings/SettingsTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

#include <unistd.h>

namespace uData {

namespace {

constexpr const char* kParameters = "Parameters";
constexpr const char* kText = "Text";
constexpr const char* kBorder = "Border";
constexpr const char* kImageParams = "Image Params";

void readSection(const IniDocument& ini, const char* section, tProgramSettings& settings) {
    for (const SettingsTable::tKey& key : SettingsTable::kKeys)
        if (std::strcmp(key.section, section) == 0)
            SettingsTable::Read(ini, key, settings);
}

} // namespace

SettingsWriteError::SettingsWriteError(const QString& path)
    : std::runtime_error(QStringLiteral("Unable to write to %1").arg(path).toStdString()) {
}

tSettingsFile::tSettingsFile(QString path)
    : path_(std::move(path)), existedAtStart_(QFileInfo::exists(path_)) {
}

IniDocument tSettingsFile::read() const {
    if (SafeFile::notAPlainFile(path_))
        return IniDocument(); // never opened: the defaults (a write is refused)
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return IniDocument();
    return IniDocument(file.readAll());
}

void tSettingsFile::write(const tProgramSettings& settings, const char* section,
                          std::initializer_list<const char*> keys) const {
    IniDocument ini = read();
    for (const char* name : keys) {
        const SettingsTable::tKey* key = SettingsTable::Find(section, name);
        Q_ASSERT(key);
        ini.setValue(section, name, SettingsTable::Text(*key, settings));
    }

    const QFileInfo info(path_);
    // A file the user made read-only is refused like a locked one, not silently replaced; also
    // for root, whom access() lets write anything, so the write bits count as the user's word.
    constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // And a name that is no plain file (a pipe, a device) is never replaced by one.
    const bool readOnly = info.isFile() && (::access(QFile::encodeName(path_).constData(), W_OK) != 0 ||
                                            !(info.permissions() & anyWrite));
    const bool refused = readOnly || SafeFile::notAPlainFile(path_).has_value();
    if (refused || !QDir().mkpath(info.absolutePath()) || !SafeFile::writeAtomically(path_, ini.toBytes()))
        throw SettingsWriteError(path_);
}

void tSettingsFile::LoadSettings(tProgramSettings& s, std::uint8_t codePageClass) const {
    const IniDocument ini = read();
    readSection(ini, kParameters, s);
    readSection(ini, kText, s);
    readSection(ini, kBorder, s);
    if (codePageClass != 1)
        s.Language = false;
}

bool tSettingsFile::LoadLanguageSetting(std::uint8_t codePageClass) const {
    tProgramSettings s;
    SettingsTable::Read(read(), *SettingsTable::Find(kParameters, "Language"), s);
    return codePageClass == 1 && s.Language;
}

void tSettingsFile::LoadImageParams(tProgramSettings& s) const {
    const IniDocument ini = read();
    // Saved before: JPG_Quality is there and an integer (its range aside).
    const auto quality = ini.value(kImageParams, "JPG_Quality");
    s.ImageParamsSaved = quality && IniValues::parseInteger(*quality).value_or(-1) != -1;
    readSection(ini, kImageParams, s);
}

bool tSettingsFile::HasKey(const char* section, const char* key) const {
    return read().value(section, key).has_value();
}

void tSettingsFile::SaveLanguageSetting(const tProgramSettings& s) const {
    write(s, kParameters, {"Language"});
}

void tSettingsFile::SaveShowSetting(const tProgramSettings& s) const {
    write(s, kParameters, {"Show"});
}

void tSettingsFile::SaveBackgroundSetting(const tProgramSettings& s) const {
    write(s, kText, {"Background"});
}

void tSettingsFile::SaveFontSettings(const tProgramSettings& s) const {
    write(s, kText, {"Color", "Name", "Size", "Style"});
}

void tSettingsFile::SaveAlignmentSettings(const tProgramSettings& s) const {
    write(s, kText, {"Alignment", "Location"});
}

void tSettingsFile::SaveTitleSettings(const tProgramSettings& s) const {
    write(s, kText, {"Background", "Color", "Name", "Size", "Style", "Alignment", "Location"});
}

void tSettingsFile::SaveBorderSettings(const tProgramSettings& s) const {
    write(s, kBorder, {"Color", "Size"});
}

void tSettingsFile::SaveImageParams(tProgramSettings& s) const {
    write(s, kImageParams, {"Original", "GIF_Color", "JPG_Quality", "PNG_Level", "PNG_Color"});
    s.ImageParamsSaved = true;
}

} // namespace uData
