#include "settings/uData.h"

#include "common/SafeFile.h"
#include "settings/IniDocument.h"
#include "settings/IniValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <unistd.h>

namespace uData {

namespace {

constexpr const char* kParameters = "Parameters";
constexpr const char* kText = "Text";
constexpr const char* kBorder = "Border";
constexpr const char* kImageParams = "Image Params";

std::int32_t readInteger(const IniDocument& ini, const char* section, const char* key,
                         std::int32_t fallback) {
    const auto text = ini.value(section, key);
    if (!text)
        return fallback;
    return IniValues::parseInteger(*text).value_or(fallback);
}

bool readBool(const IniDocument& ini, const char* section, const char* key, bool fallback) {
    return readInteger(ini, section, key, fallback ? 1 : 0) != 0;
}

QString readString(const IniDocument& ini, const char* section, const char* key, const QString& fallback) {
    const auto text = ini.value(section, key);
    return text ? QString::fromUtf8(*text) : fallback;
}

QByteArray integerText(std::int32_t value) {
    return QByteArray::number(value);
}
QByteArray boolText(bool value) {
    return value ? "1" : "0";
}

} // namespace

SettingsWriteError::SettingsWriteError(const QString& path)
    : std::runtime_error(QStringLiteral("Unable to write to %1").arg(path).toStdString()) {
}

tSettingsFile::tSettingsFile(QString path)
    : path_(std::move(path)), existedAtStart_(QFileInfo::exists(path_)) {
}

IniDocument tSettingsFile::read() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return IniDocument();
    return IniDocument(file.readAll());
}

void tSettingsFile::write(const char* section, std::initializer_list<Entry> entries) const {
    IniDocument ini = read();
    for (const Entry& entry : entries)
        ini.setValue(section, entry.key, entry.value);

    const QFileInfo info(path_);
    // A file the user made read-only is refused like a locked one, not silently replaced; also
    // for root, whom access() lets write anything, so the write bits count as the user's word.
    constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    const bool refused = info.isFile() && (::access(QFile::encodeName(path_).constData(), W_OK) != 0 ||
                                           !(info.permissions() & anyWrite));
    if (refused || !QDir().mkpath(info.absolutePath()) || !SafeFile::writeAtomically(path_, ini.toBytes()))
        throw SettingsWriteError(path_);
}

void tSettingsFile::LoadSettings(tProgramSettings& s, std::uint8_t codePageClass) const {
    const IniDocument ini = read();
    const tTitleSettings defaults = DefaultTitleSettings;
    tTitleSettings& t = s.Title;

    s.Language = readBool(ini, kParameters, "Language", false);
    s.Show = readBool(ini, kParameters, "Show", true);

    t.Alignment = readInteger(ini, kText, "Alignment", defaults.Alignment);
    t.Background = readInteger(ini, kText, "Background", defaults.Background);
    t.Color = readInteger(ini, kText, "Color", defaults.Color);
    t.Location = readBool(ini, kText, "Location", defaults.Location != 0) ? 1 : 0;
    t.Name = readString(ini, kText, "Name", defaults.Name);
    // Held to what the font dialog offers, as the command line's --size is: a size from a
    // hand-edited file must not make a strip taller than any picture can be.
    t.Size = std::clamp(readInteger(ini, kText, "Size", defaults.Size), kMinFontPoints, kMaxFontPoints);
    const std::int32_t style = readInteger(ini, kText, "Style", IniValues::encodeStyle(defaults.Style));

    t.BorderColor = readInteger(ini, kBorder, "Color", defaults.BorderColor);
    // And the border to the border dialog's 0..127.
    t.BorderSize =
        std::clamp(readInteger(ini, kBorder, "Size", defaults.BorderSize), kMinBorderSize, kMaxBorderSize);

    if (codePageClass != 1)
        s.Language = false;

    t.Style = IniValues::decodeStyle(style);
}

bool tSettingsFile::LoadLanguageSetting(std::uint8_t codePageClass) const {
    return codePageClass == 1 && readBool(read(), kParameters, "Language", false);
}

void tSettingsFile::LoadImageParams(tProgramSettings& s) const {
    const IniDocument ini = read();
    const tImageParams defaults = DefaultImageParams;

    s.ImageParamsSaved = readInteger(ini, kImageParams, "JPG_Quality", -1) != -1;

    tImageParams& p = s.ImageParams;
    p.Original = readBool(ini, kImageParams, "Original", defaults.Original);
    p.GIF_Color = readBool(ini, kImageParams, "GIF_Color", defaults.GIF_Color);
    const std::int32_t quality = readInteger(ini, kImageParams, "JPG_Quality", defaults.JPG_Quality);
    const std::int32_t level = readInteger(ini, kImageParams, "PNG_Level", defaults.PNG_Level);
    p.PNG_Color = readBool(ini, kImageParams, "PNG_Color", defaults.PNG_Color);

    p.JPG_Quality =
        static_cast<std::uint8_t>(quality >= 0 && quality <= 100 ? quality : defaults.JPG_Quality);
    p.PNG_Level = static_cast<std::uint8_t>(level >= 0 && level <= 9 ? level : defaults.PNG_Level);
}

void tSettingsFile::SaveLanguageSetting(const tProgramSettings& s) const {
    write(kParameters, {{"Language", boolText(s.Language)}});
}

void tSettingsFile::SaveShowSetting(const tProgramSettings& s) const {
    write(kParameters, {{"Show", boolText(s.Show)}});
}

void tSettingsFile::SaveBackgroundSetting(const tProgramSettings& s) const {
    write(kText, {{"Background", integerText(s.Title.Background)}});
}

void tSettingsFile::SaveFontSettings(const tProgramSettings& s) const {
    const tTitleSettings& t = s.Title;
    write(kText, {{"Color", integerText(t.Color)},
                  {"Name", t.Name.toUtf8()},
                  {"Size", integerText(t.Size)},
                  {"Style", integerText(IniValues::encodeStyle(t.Style))}});
}

void tSettingsFile::SaveAlignmentSettings(const tProgramSettings& s) const {
    write(kText,
          {{"Alignment", integerText(s.Title.Alignment)}, {"Location", boolText(s.Title.Location != 0)}});
}

void tSettingsFile::SaveTitleSettings(const tProgramSettings& s) const {
    const tTitleSettings& t = s.Title;
    write(kText, {{"Background", integerText(t.Background)},
                  {"Color", integerText(t.Color)},
                  {"Name", t.Name.toUtf8()},
                  {"Size", integerText(t.Size)},
                  {"Style", integerText(IniValues::encodeStyle(t.Style))},
                  {"Alignment", integerText(t.Alignment)},
                  {"Location", boolText(t.Location != 0)}});
}

void tSettingsFile::SaveBorderSettings(const tProgramSettings& s) const {
    write(kBorder, {{"Color", integerText(s.Title.BorderColor)}, {"Size", integerText(s.Title.BorderSize)}});
}

void tSettingsFile::SaveImageParams(tProgramSettings& s) const {
    const tImageParams& p = s.ImageParams;
    write(kImageParams, {{"Original", boolText(p.Original)},
                         {"GIF_Color", boolText(p.GIF_Color)},
                         {"JPG_Quality", integerText(p.JPG_Quality)},
                         {"PNG_Level", integerText(p.PNG_Level)},
                         {"PNG_Color", boolText(p.PNG_Color)}});
    s.ImageParamsSaved = true;
}

} // namespace uData
