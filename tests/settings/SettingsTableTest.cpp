// The settings table: its defaults are the program's, and every key reads back what it wrote.
#include "settings/SettingsTable.h"
#include "settings/IniDocument.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using SettingsTable::kKeys;
using uData::tProgramSettings;

TEST(SettingsTable, EachKeyIsThereOnceAndAnEmptyFileGivesTheProgramsDefaults) {
    std::set<std::string> seen;
    // The section is part of the entry, so one name may stand in two sections; insert gives false
    // in second when the same pair comes again.
    for (const auto& key : kKeys)
        EXPECT_TRUE(seen.insert(std::string(key.section) + "/" + key.name).second) << key.name;
    tProgramSettings read;
    read.Language = true; // every field away from its default first
    read.Show = false;
    read.Title.Size = 99;
    read.Title.Name = QStringLiteral("x");
    read.ImageParams.JPG_Quality = 77;
    read.ImageParams.GIF_Color = false;
    // With no keys in the document, each Read has to store its fallback: one that left its field
    // alone would keep, say, the 99 in Title.Size and fail the comparison.
    const IniDocument empty;
    for (const auto& key : kKeys)
        SettingsTable::Read(empty, key, read);
    tProgramSettings defaults;
    defaults.ImageParams = DefaultImageParams;
    EXPECT_EQ(read, defaults);
    // And the table's default column says the same as the program's records.
    for (const auto& key : kKeys) {
        // String keys are skipped here; their defaults are checked only through the reading above.
        if (key.kind != SettingsTable::tKind::String) {
            EXPECT_EQ(key.fallback, key.get(defaults)) << key.section << "/" << key.name;
        }
    }
}

TEST(SettingsTable, EveryKeyReadsBackWhatItWrote) {
    tProgramSettings written;
    written.Language = true;
    // Neighbouring style flags differ, and so do the three bytes of 0x123456, so a swap between
    // them shows.
    written.Title = {QStringLiteral("DejaVu Sans"),
                     37,
                     {true, false, true, false},
                     0x123456,
                     1,
                     0,
                     0xABCDEF,
                     0x010203,
                     99};
    written.ImageParams = {7, 55, false, false, true};
    IniDocument ini;
    for (const auto& key : kKeys)
        ini.setValue(key.section, key.name, SettingsTable::Text(key, written));
    tProgramSettings read;
    // Parsed anew from the bytes, so the values must survive as file text, not just inside ini.
    for (const auto& key : kKeys)
        SettingsTable::Read(IniDocument(ini.toBytes()), key, read);
    EXPECT_EQ(read, written);
}

} // namespace
