#pragma once

// What writing one setting may do to the settings file's text, checked on any text: the key
// reads back with its new value, and every line the change did not touch comes back byte for
// byte, in its order. Shared by the settings fuzzer and the test that replays its findings.
#include "settings/IniDocument.h"
#include "settings/IniValues.h"
#include "settings/SettingsTable.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <string>
#include <vector>

namespace IniRoundTrip {

namespace detail {

struct Key {
    const char* section;
    const char* key;
};

// Every key the program keeps, as it spells them: the settings table's.
inline const std::vector<Key> kKeys = [] {
    std::vector<Key> keys;
    for (const SettingsTable::tKey& key : SettingsTable::kKeys)
        keys.push_back({key.section, key.name});
    return keys;
}();

// Values the program writes: numbers, and a font's name.
constexpr std::array<const char*, 4> kValues{"0", "-1", "2147483647", "Liberation Sans Narrow"};

struct Line {
    QByteArray text;
    QByteArray ending;
};

QList<Line> splitLines(const QByteArray& bytes) {
    QList<Line> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', start);
        if (lf < 0) {
            // A bare CR that ends the file ends its last line.
            const bool cr = bytes.endsWith('\r');
            lines.append({bytes.sliced(start, bytes.size() - start - (cr ? 1 : 0)), cr ? "\r" : ""});
            break;
        }
        const bool crlf = lf > start && bytes[lf - 1] == '\r';
        lines.append({bytes.sliced(start, (crlf ? lf - 1 : lf) - start), crlf ? "\r\n" : "\n"});
        start = lf + 1;
    }
    return lines;
}

QByteArray keyOf(const QByteArray& line) {
    const qsizetype eq = line.indexOf('=');
    return eq < 0 ? QByteArray() : line.first(eq).trimmed();
}

} // namespace detail

// Compares a settings text before and after `key` was set to `value`. Returns what went
// wrong, or an empty string.
inline std::string compare(const QByteArray& original, const detail::Key& key, const QByteArray& value,
                           const QByteArray& written) {
    using namespace detail;

    // Read back, the changed key has its new value.
    if (IniDocument(written).value(key.section, key.key) != value)
        return "the new value does not read back";

    // Walk both texts: each original line is there unchanged, or is the one line of the key
    // with its new value; besides, at most the key's line and its section's header are new.
    const QList<Line> before = splitLines(original);
    const QList<Line> after = splitLines(written);
    const QByteArray keyLine = QByteArray(key.key) + '=' + value;
    const QByteArray headerLine = '[' + QByteArray(key.section) + ']';
    enum class Match { No, Same, Replaced };
    const auto match = [&](const Line& old, bool lastLine, const Line& now) {
        // Only the file's last line may gain a line end, when a line is added after it.
        const bool endingKept =
            now.ending == old.ending ||
            (lastLine && (old.ending.isEmpty() || (old.ending == "\r" && now.ending == "\r\n")));
        if (!endingKept)
            return Match::No;
        if (now.text == old.text)
            return Match::Same;
        const QByteArray oldKey = keyOf(old.text);
        if (!oldKey.isEmpty() && oldKey.compare(key.key, Qt::CaseInsensitive) == 0 &&
            now.text == oldKey + '=' + value)
            return Match::Replaced;
        return Match::No;
    };
    int replaced = 0, added = 0;
    qsizetype j = 0;
    for (qsizetype i = 0; i < before.size(); ++i, ++j) {
        const bool lastLine = i == before.size() - 1;
        while (j < after.size() && match(before[i], lastLine, after[j]) == Match::No &&
               (after[j].text == keyLine || after[j].text == headerLine))
            ++j, ++added;
        if (j >= after.size())
            return "line " + std::to_string(i + 1) + " is lost";
        switch (match(before[i], lastLine, after[j])) {
        case Match::No:
            return "line " + std::to_string(i + 1) + " is changed";
        case Match::Replaced:
            ++replaced;
            break;
        case Match::Same:
            break;
        }
    }
    added += int(after.size() - j);
    if (replaced > 1 || replaced + added > 2 || (replaced == 1 && added > 0))
        return "more lines changed than the one key";
    return {};
}

// The first byte of `input` chooses the key and the value, the rest is the file's text: reads
// every key the program reads, sets the chosen one as the program does, and compares.
inline std::string check(const QByteArray& input) {
    using namespace detail;
    if (input.isEmpty())
        return {};
    const auto choice = static_cast<unsigned char>(input[0]);
    const Key& key = kKeys[choice % kKeys.size()];
    const QByteArray value = kValues[(choice / kKeys.size()) % kValues.size()];
    const QByteArray original = input.sliced(1);

    IniDocument ini(original);
    for (const Key& k : kKeys)
        if (const auto text = ini.value(k.section, k.key))
            (void)IniValues::parseInteger(*text);
    ini.setValue(key.section, key.key, value);
    return compare(original, key, value, ini.toBytes());
}

} // namespace IniRoundTrip
