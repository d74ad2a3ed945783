#include "settings/IniDocument.h"

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool sameName(QByteArrayView a, QByteArrayView b) {
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// The section name of a header line "[name]", or nullopt for any other line.
std::optional<QByteArrayView> headerName(QByteArrayView line) {
    const QByteArrayView text = trimmed(line);
    if (text.isEmpty() || text.front() != '[')
        return std::nullopt;
    const qsizetype close = text.indexOf(']');
    const QByteArrayView inner = close < 0 ? text.sliced(1) : text.sliced(1, close - 1);
    return trimmed(inner);
}

// The key of a "key=value" line (blanks around it removed), or nullopt for a line without '='.
std::optional<QByteArrayView> keyName(QByteArrayView line) {
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    return trimmed(line.first(eq));
}

} // namespace

IniDocument::IniDocument(const QByteArray& bytes) {
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', start);
        if (lf < 0) {
            // A bare CR that ends the file is the last line's end: a line added after it makes
            // it CR LF, so reading it so from the start keeps the meaning of every line the same
            // before and after a write.
            const bool cr = bytes.endsWith('\r');
            lines_.push_back({bytes.sliced(start, bytes.size() - start - (cr ? 1 : 0)),
                              cr ? QByteArray("\r") : QByteArray()});
            break;
        }
        const bool crlf = lf > start && bytes[lf - 1] == '\r';
        const qsizetype textEnd = crlf ? lf - 1 : lf;
        lines_.push_back(
            {bytes.sliced(start, textEnd - start), crlf ? QByteArray("\r\n") : QByteArray("\n")});
        start = lf + 1;
    }
}

std::optional<IniDocument::SectionSpan> IniDocument::findSection(QByteArrayView section) const {
    const QByteArrayView wanted = trimmed(section);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = headerName(lines_[i].text);
        if (!name || !sameName(*name, wanted))
            continue;
        std::size_t end = i + 1;
        while (end < lines_.size() && !headerName(lines_[end].text))
            ++end;
        return SectionSpan{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> IniDocument::findKey(const SectionSpan& span, QByteArrayView key) const {
    const QByteArrayView wanted = trimmed(key);
    for (std::size_t i = span.header + 1; i < span.end; ++i) {
        const auto name = keyName(lines_[i].text);
        if (name && sameName(*name, wanted))
            return i;
    }
    return std::nullopt;
}

std::optional<QByteArray> IniDocument::value(QByteArrayView section, QByteArrayView key) const {
    const auto span = findSection(section);
    if (!span)
        return std::nullopt;
    const auto index = findKey(*span, key);
    if (!index)
        return std::nullopt;
    const QByteArray& text = lines_[*index].text;
    return trimmed(QByteArrayView(text).sliced(text.indexOf('=') + 1)).toByteArray();
}

QByteArray IniDocument::newLineEnding() const {
    // New lines follow the file's own habit, judged by its first line end.
    for (const Line& line : lines_)
        if (!line.ending.isEmpty())
            return line.ending == "\r" ? QByteArray("\r\n") : line.ending;
    return "\n";
}

void IniDocument::endLastLineBefore(std::size_t index, const QByteArray& ending) {
    Line& line = lines_[index - 1];
    if (line.ending.isEmpty())
        line.ending = ending;
    else if (line.ending == "\r")
        line.ending = "\r\n";
}

void IniDocument::setValue(QByteArrayView section, QByteArrayView key, QByteArrayView value) {
    const QByteArray ending = newLineEnding();
    const auto span = findSection(section);

    if (span) {
        if (const auto index = findKey(*span, key)) {
            Line& line = lines_[*index];
            line.text = keyName(line.text)->toByteArray() + '=' + value.toByteArray();
            return;
        }
        // After the section's last non-blank line, so blank lines before the next section stay
        // where they are.
        std::size_t last = span->end;
        while (last > span->header + 1 && trimmed(lines_[last - 1].text).isEmpty())
            --last;
        endLastLineBefore(last, ending);
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(last),
                      Line{key.toByteArray() + '=' + value.toByteArray(), ending});
        return;
    }

    if (!lines_.empty())
        endLastLineBefore(lines_.size(), ending);
    lines_.push_back({'[' + section.toByteArray() + ']', ending});
    lines_.push_back({key.toByteArray() + '=' + value.toByteArray(), ending});
}

QByteArray IniDocument::toBytes() const {
    QByteArray out;
    for (const Line& line : lines_)
        out += line.text + line.ending;
    return out;
}
