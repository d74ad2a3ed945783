#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <vector>

// The text of an INI file, kept line by line so that a write changes only the line it must.
// Sections and keys match without regard to ASCII case; the first of duplicates wins, for
// reading and writing alike. Bytes are kept as they are: any encoding, CR LF or LF line ends,
// no final newline, binary junk.
class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(const QByteArray& bytes);

    // The value after the equals sign, blanks around it removed; nullopt when the key is absent.
    std::optional<QByteArray> value(QByteArrayView section, QByteArrayView key) const;

    // Replaces the key's value where it stands, or adds the key at the end of its section, or
    // adds the section (and the key) at the end of the text.
    void setValue(QByteArrayView section, QByteArrayView key, QByteArrayView value);

    QByteArray toBytes() const;

private:
    struct Line {
        QByteArray text;   // without its line end
        QByteArray ending; // "\n", "\r\n"; for the file's last line also "\r" or "" (none)
    };

    // Index range [begin, end) of the lines after a section's header, up to the next header.
    struct SectionSpan {
        std::size_t header;
        std::size_t end;
    };

    std::optional<SectionSpan> findSection(QByteArrayView section) const;
    std::optional<std::size_t> findKey(const SectionSpan& span, QByteArrayView key) const;
    QByteArray newLineEnding() const;
    // Gives the line before `index` a line end, if it is the file's last and has none.
    void endLastLineBefore(std::size_t index, const QByteArray& ending);

    std::vector<Line> lines_;
};
