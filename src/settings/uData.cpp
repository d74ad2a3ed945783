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

using SettingsTable::kKeys;
using enum SettingsTable::tGroup;

// The keys of the window's look and of the save parameters, which are read apart.
void readKeys(const IniDocument& ini, bool imageParams, tProgramSettings& settings) {
    for (const SettingsTable::tKey& key : kKeys)
        if ((key.group == ImageParams) == imageParams)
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

void tSettingsFile::write(const tProgramSettings& settings,
                          std::initializer_list<SettingsTable::tGroup> groups) const {
    IniDocument ini = read();
    for (const SettingsTable::tGroup group : groups)
        for (const SettingsTable::tKey& key : kKeys)
            if (key.group == group)
                ini.setValue(key.section, key.name, SettingsTable::Text(key, settings));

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
    readKeys(ini, false, s);
    if (codePageClass != 1)
        s.Language = false;
}

bool tSettingsFile::LoadLanguageSetting(std::uint8_t codePageClass) const {
    tProgramSettings s;
    SettingsTable::Read(read(), kKeys[SettingsTable::rowLanguage], s);
    return codePageClass == 1 && s.Language;
}

void tSettingsFile::LoadImageParams(tProgramSettings& s) const {
    const IniDocument ini = read();
    // Saved before: JPG_Quality is there and an integer (its range aside).
    const SettingsTable::tKey& qualityKey = kKeys[SettingsTable::rowJpegQuality];
    const auto quality = ini.value(qualityKey.section, qualityKey.name);
    s.ImageParamsSaved = quality && IniValues::parseInteger(*quality).value_or(-1) != -1;
    readKeys(ini, true, s);
}

bool tSettingsFile::HasKey(const SettingsTable::tKey& key) const {
    return read().value(key.section, key.name).has_value();
}

void tSettingsFile::SaveLanguageSetting(const tProgramSettings& s) const {
    write(s, {Language});
}

void tSettingsFile::SaveShowSetting(const tProgramSettings& s) const {
    write(s, {Show});
}

void tSettingsFile::SaveBackgroundSetting(const tProgramSettings& s) const {
    write(s, {Background});
}

void tSettingsFile::SaveFontSettings(const tProgramSettings& s) const {
    write(s, {Font});
}

void tSettingsFile::SaveAlignmentSettings(const tProgramSettings& s) const {
    write(s, {Alignment});
}

void tSettingsFile::SaveTitleSettings(const tProgramSettings& s) const {
    write(s, {Background, Font, Alignment});
}

void tSettingsFile::SaveBorderSettings(const tProgramSettings& s) const {
    write(s, {Border});
}

void tSettingsFile::SaveImageParams(tProgramSettings& s) const {
    write(s, {ImageParams});
    s.ImageParamsSaved = true;
}

} // namespace uData
