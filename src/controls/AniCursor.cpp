/*
 * Reads and writes cursor files and animated cursors, which are RIFF files holding a whole cursor
 * file for each frame. ReadAniCursor walks the chunks, hands each "icon" to ReadCursorFile, which
 * decodes its first image through readIconImage, and checks the counts against each other only at
 * the end. Input that fails a check gives nullopt, never a partly filled cursor. The writers build
 * from the inside out, since each size field needs the finished bytes it counts.
 */
#include "controls/AniCursor.h"

#include <QtEndian>

#include <cstring>

namespace TavoCursor {

namespace {

quint16 u16(const uchar* p) {
    return qFromLittleEndian<quint16>(p);
}
quint32 u32(const uchar* p) {
    return qFromLittleEndian<quint32>(p);
}

void put16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void put32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

QByteArray chunk(const char* id, const QByteArray& body) {
    QByteArray out(id, 4);
    put32(out, quint32(body.size()));
    out += body;
    // Chunks start at even offsets; the padding byte is not counted in the size written above.
    if (body.size() % 2)
        out.append('\0');
    return out;
}

// The four-letter type is part of the list's body and so of its size.
QByteArray list(const char* type, const QByteArray& body) {
    return chunk("LIST", QByteArray(type, 4) + body);
}

// One image of an icon directory: a DIB of 1, 4, 8, 24 or 32 bits with its AND mask (the DIB's
// height counts both), or a PNG.
std::optional<QImage> readIconImage(QByteArrayView data, int width, int height) {
    // A PNG brings its own size and alpha, so neither the directory's width and height nor a mask
    // is applied to it.
    if (data.size() >= 8 && std::memcmp(data.data(), "\x89PNG", 4) == 0) {
        QImage png = QImage::fromData(QByteArray(data.data(), data.size()), "PNG");
        if (png.isNull())
            return std::nullopt;
        return png.convertToFormat(QImage::Format_ARGB32);
    }
    if (data.size() < 40)
        return std::nullopt;
    const auto* d = reinterpret_cast<const uchar*>(data.data());
    const quint32 headerSize = u32(d);
    const qint32 w = qint32(u32(d + 4)), h2 = qint32(u32(d + 8));
    const int bits = u16(d + 14);
    const quint32 compression = u32(d + 16);
    quint32 colors = u32(d + 32);
    // These limits also keep the offsets computed below small.
    if (headerSize < 40 || headerSize > quint32(data.size()) || w <= 0 || w > 256 || h2 <= 0 || h2 > 512 ||
        compression != 0)
        return std::nullopt;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return std::nullopt;
    // The stored height covers the picture and the mask: 64 means an image 32 rows high.
    const int h = h2 / 2;
    if (h <= 0 || (width && w != width) || (height && h != height))
        return std::nullopt;
    // A colour count of 0 stands for the full palette, 16 entries at 4 bits.
    if (bits <= 8 && colors == 0)
        colors = 1u << bits;
    if (bits > 8)
        colors = 0;
    if (colors > 256)
        return std::nullopt;
    const qsizetype paletteAt = qsizetype(headerSize);
    const qsizetype pixelsAt = paletteAt + qsizetype(colors) * 4;
    // Rows are padded to 4 bytes. For 32 x 32 at 4 bits with a 40-byte header and 16 colours, a
    // row takes 16 bytes and a mask row 4; pixels start at 104, the mask at 616, and the image
    // ends at 744.
    const qsizetype rowBytes = ((qsizetype(w) * bits + 31) / 32) * 4;
    const qsizetype maskRow = ((qsizetype(w) + 31) / 32) * 4;
    const qsizetype maskAt = pixelsAt + rowBytes * h;
    // The mask comes last, so this one test covers the palette and the pixels too; the loops below
    // rely on it.
    if (maskAt + maskRow * h > data.size())
        return std::nullopt;

    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        // Rows are stored from the bottom up, in the picture and in the mask.
        const uchar* row = d + pixelsAt + rowBytes * (h - 1 - y);
        const uchar* mask = d + maskAt + maskRow * (h - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
            const bool transparent = (mask[x / 8] >> (7 - x % 8)) & 1;
            QRgb c;
            if (bits == 32) {
                c = qRgba(row[x * 4 + 2], row[x * 4 + 1], row[x * 4], row[x * 4 + 3]);
            } else if (bits == 24) {
                c = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
            } else {
                const int perByte = 8 / bits;
                // At 4 bits, x = 3 is the low half of byte 1: two pixels a byte, shift 0.
                const unsigned index =
                    (row[x / perByte] >> ((perByte - 1 - x % perByte) * bits)) & ((1u << bits) - 1);
                // The palette may be shorter than the bit depth allows, so an index can point past
                // its end.
                if (index >= colors)
                    return std::nullopt;
                const uchar* p = d + paletteAt + index * 4;
                c = qRgb(p[2], p[1], p[0]);
            }
            // At 32 bits the alpha decides, and the colour is kept even under the mask because the
            // step after the loop may still need it.
            out[x] = transparent && bits != 32 ? qRgba(0, 0, 0, 0) : c;
        }
    }
    // A 32-bit image whose alpha is all zero relies on its mask alone.
    if (bits == 32) {
        bool anyAlpha = false;
        for (int y = 0; y < h && !anyAlpha; ++y)
            for (int x = 0; x < w && !anyAlpha; ++x)
                anyAlpha = qAlpha(image.pixel(x, y)) != 0;
        // Pixels the mask leaves clear become opaque; the others keep alpha 0.
        if (!anyAlpha)
            for (int y = 0; y < h; ++y) {
                const uchar* mask = d + maskAt + maskRow * (h - 1 - y);
                for (int x = 0; x < w; ++x)
                    if (!((mask[x / 8] >> (7 - x % 8)) & 1))
                        image.setPixel(x, y, image.pixel(x, y) | 0xFF000000);
            }
    }
    return image;
}

} // namespace

std::optional<tCursorImage> ReadCursorFile(QByteArrayView data) {
    // A 6-byte header and at least one 16-byte directory entry.
    if (data.size() < 6 + 16)
        return std::nullopt;
    const auto* d = reinterpret_cast<const uchar*>(data.data());
    const quint16 type = u16(d + 2), count = u16(d + 4);
    if (u16(d) != 0 || (type != 1 && type != 2) || count == 0 || 6 + qsizetype(count) * 16 > data.size())
        return std::nullopt;
    // Only the first image is read, however many the directory lists.
    const uchar* entry = d + 6;
    // One byte cannot hold 256, so 0 stands for it.
    const int width = entry[0] ? entry[0] : 256, height = entry[1] ? entry[1] : 256;
    const quint32 size = u32(entry + 8), offset = u32(entry + 12);
    // Subtracting avoids the sum of offset and size, which could wrap around in 32 bits.
    if (offset > quint32(data.size()) || size > quint32(data.size()) - offset)
        return std::nullopt;
    const auto image = readIconImage(data.sliced(offset, size), width, height);
    if (!image)
        return std::nullopt;
    // A cursor carries its hot spot where an icon carries planes and bits.
    const QPoint hotSpot = type == 2 ? QPoint(u16(entry + 4), u16(entry + 6)) : QPoint(0, 0);
    if (hotSpot.x() >= image->width() || hotSpot.y() >= image->height())
        return std::nullopt;
    return tCursorImage{*image, hotSpot};
}

std::optional<tAnimatedCursor> ReadAniCursor(QByteArrayView data) {
    const auto* d = reinterpret_cast<const uchar*>(data.data());
    if (data.size() < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "ACON", 4) != 0)
        return std::nullopt;
    // The RIFF size leaves out the first 8 bytes; a size larger than the data is cut to the data's
    // end.
    const qsizetype end = qMin<qsizetype>(data.size(), 8 + qsizetype(u32(d + 4)));
    tAnimatedCursor cursor;
    quint32 frames = 0, steps = 0, defaultRate = 0;
    bool haveHeader = false;

    // Chunks of [begin, finish); lists are entered.
    std::vector<std::pair<qsizetype, qsizetype>> spans{{12, end}};
    // A stack takes the place of recursion, so deeply nested lists cost no call depth. A list
    // waits until the span around it is done, and the last one found is read first.
    while (!spans.empty()) {
        auto [pos, finish] = spans.back();
        spans.pop_back();
        while (pos + 8 <= finish) {
            const char* id = reinterpret_cast<const char*>(d + pos);
            const quint32 size = u32(d + pos + 4);
            const qsizetype body = pos + 8;
            // A chunk reaching past the list or file around it rejects the whole cursor.
            if (qsizetype(size) > finish - body)
                return std::nullopt;
            const QByteArrayView content = data.sliced(body, size);
            if (std::memcmp(id, "LIST", 4) == 0 && size >= 4) {
                // The 4 bytes skipped are the list's type; lists of every type are entered.
                spans.push_back({body + 4, body + size});
            } else if (std::memcmp(id, "anih", 4) == 0) {
                // Both the chunk and the length the header states for itself must cover the fields
                // read here, the last of which ends at byte 32.
                if (size < 36 || u32(d + body) < 36)
                    return std::nullopt;
                frames = u32(d + body + 4);
                steps = u32(d + body + 8);
                defaultRate = u32(d + body + 28);
                haveHeader = true;
            } else if (std::memcmp(id, "rate", 4) == 0) {
                // One to three bytes left over at the end are ignored.
                for (quint32 i = 0; i + 4 <= size; i += 4)
                    cursor.rates.push_back(int(u32(d + body + i)));
            } else if (std::memcmp(id, "seq ", 4) == 0) {
                for (quint32 i = 0; i + 4 <= size; i += 4)
                    cursor.sequence.push_back(int(u32(d + body + i)));
            } else if (std::memcmp(id, "icon", 4) == 0) {
                const auto frame = ReadCursorFile(content);
                if (!frame)
                    return std::nullopt;
                cursor.frames.push_back(*frame);
            } else if (std::memcmp(id, "INAM", 4) == 0) {
                // The text ends at its first NUL, or at the chunk's end when it has none.
                cursor.title = QString::fromLatin1(content.data(), qstrnlen(content.data(), size));
            } else if (std::memcmp(id, "IART", 4) == 0) {
                cursor.author = QString::fromLatin1(content.data(), qstrnlen(content.data(), size));
            }
            // Skips the padding byte of an odd size: a body of 5 bytes moves the position by 14 in
            // all.
            pos = body + size + (size % 2);
        }
        // The lists are read after the chunks around them; keep the frames in file order.
    }
    // Checked only now because the header may come after the chunks it describes.
    if (!haveHeader || frames == 0 || frames > 1024 || steps == 0 || steps > 4096 ||
        cursor.frames.size() != frames)
        return std::nullopt;
    // Without a sequence the frames play in file order, which needs exactly one step a frame.
    if (cursor.sequence.empty()) {
        if (steps != frames)
            return std::nullopt;
        for (quint32 i = 0; i < steps; ++i)
            cursor.sequence.push_back(int(i));
    }
    if (cursor.sequence.size() != steps)
        return std::nullopt;
    for (int index : cursor.sequence)
        if (index < 0 || quint32(index) >= frames)
            return std::nullopt;
    // From here on there is one rate for each step; the header's default fills in when the file
    // has no rates, and must pass the range test below as well.
    if (cursor.rates.empty())
        cursor.rates.assign(steps, int(defaultRate));
    if (cursor.rates.size() != steps)
        return std::nullopt;
    for (int rate : cursor.rates)
        if (rate <= 0 || rate > 60 * 60)
            return std::nullopt;
    return cursor;
}

QByteArray WriteCursorFile(const tCursorImage& cursor) {
    const QImage image = cursor.image.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();
    const int maskRow = ((w + 31) / 32) * 4;
    QByteArray dib;
    put32(dib, 40);
    put32(dib, quint32(w));
    // Twice the image's height, because the mask is counted with it; readIconImage halves it
    // again.
    put32(dib, quint32(h * 2));
    put16(dib, 1);
    put16(dib, 32);
    // Six zero fields bring the header to its 40 bytes; the first is the compression, which
    // readIconImage requires to be 0.
    for (int i = 0; i < 6; ++i)
        put32(dib, 0);
    for (int y = h - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const char bgra[4] = {char(qBlue(row[x])), char(qGreen(row[x])), char(qRed(row[x])),
                                  char(qAlpha(row[x]))};
            dib.append(bgra, 4);
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray mask(maskRow, '\0');
        // The mask repeats what the alpha says: a bit is set only where a pixel is fully
        // transparent.
        for (int x = 0; x < w; ++x)
            if (qAlpha(image.pixel(x, y)) == 0)
                mask[x / 8] = char(uchar(mask[x / 8]) | (0x80 >> (x % 8)));
        dib += mask;
    }
    QByteArray out;
    put16(out, 0);
    put16(out, 2); // a cursor
    put16(out, 1);
    // A side of 256 is written as 0, as ReadCursorFile expects.
    out.append(char(w >= 256 ? 0 : w)).append(char(h >= 256 ? 0 : h)).append('\0').append('\0');
    put16(out, quint16(cursor.hotSpot.x()));
    put16(out, quint16(cursor.hotSpot.y()));
    put32(out, quint32(dib.size()));
    // The image follows the 6-byte header and the single 16-byte entry.
    put32(out, 22);
    return out + dib;
}

// ReadAniCursor accepts the result only when the cursor has one rate a step, or none at all, in
// which case defaultRate serves every step.
QByteArray WriteAniCursor(const tAnimatedCursor& cursor, int defaultRate) {
    const quint32 frames = quint32(cursor.frames.size()), steps = quint32(cursor.sequence.size());
    // A sequence of 0, 1, 2 for three frames says nothing new and is left out; 0, 1, 2, 1 has to
    // be written.
    bool inOrder = steps == frames;
    for (quint32 i = 0; inOrder && i < steps; ++i)
        inOrder = cursor.sequence[i] == int(i);

    // The closing NUL is part of each text and counts in the chunk's size.
    QByteArray info =
        chunk("INAM", cursor.title.toLatin1() + '\0') + chunk("IART", cursor.author.toLatin1() + '\0');
    QByteArray header;
    put32(header, 36);
    put32(header, frames);
    put32(header, steps);
    for (int i = 0; i < 4; ++i)
        put32(header, 0); // width, height, bits, planes: taken from the images
    put32(header, quint32(defaultRate));
    put32(header, inOrder ? 1 : 3); // icons in the frames; a sequence when there is one
    QByteArray rates, sequence, icons;
    for (int rate : cursor.rates)
        put32(rates, quint32(rate));
    for (int index : cursor.sequence)
        put32(sequence, quint32(index));
    for (const tCursorImage& frame : cursor.frames)
        icons += chunk("icon", WriteCursorFile(frame));

    QByteArray body = QByteArray("ACON") + list("INFO", info) + chunk("anih", header) + chunk("rate", rates);
    if (!inOrder)
        body += chunk("seq ", sequence);
    body += list("fram", icons);
    QByteArray out("RIFF");
    // The size includes "ACON" but not "RIFF" or itself, which is why the reader adds 8.
    put32(out, quint32(body.size()));
    return out + body;
}

} // namespace TavoCursor
