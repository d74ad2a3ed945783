#pragma once

// WebP files made by libwebp's own tools (cwebp, img2webp, webpmux) from pictures the tests
// draw, and read back by its own decoder (dwebp): the references the program's reader is held to.
#include "support/Pictures.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace TestWebp {

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The pictures (PNG files in a folder of their own) through a tool: `tool options... inputs
// -o out.webp` (cwebp takes one input, img2webp several).
inline QByteArray Made(const QString& tool, const QList<QImage>& pictures, const QStringList& options) {
    QTemporaryDir dir;
    QStringList inputs;
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        inputs << dir.filePath(QStringLiteral("in%1.png").arg(i));
        EXPECT_TRUE(pictures[i].save(inputs.last(), "PNG"));
    }
    const QString out = dir.filePath(QStringLiteral("out.webp"));
    QByteArray err;
    EXPECT_EQ(
        TestPictures::Run(tool, options + inputs + QStringList{QStringLiteral("-o"), out}, nullptr, &err), 0)
        << tool.toStdString() << ": " << err.toStdString();
    return ReadAll(out);
}

inline QByteArray Cwebp(const QImage& picture, const QStringList& options) {
    return Made(QStringLiteral("cwebp"), {picture}, QStringList{QStringLiteral("-quiet")} + options);
}

// A chunk set into a file by webpmux: what is "icc", "exif" or "xmp".
inline QByteArray WithChunk(const QByteArray& webp, const char* what, const QByteArray& chunk) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.webp")), data = dir.filePath(QStringLiteral("chunk")),
                  out = dir.filePath(QStringLiteral("out.webp"));
    {
        QFile file(in);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(webp);
        QFile c(data);
        EXPECT_TRUE(c.open(QIODevice::WriteOnly));
        c.write(chunk);
    }
    QByteArray err;
    EXPECT_EQ(
        TestPictures::Run(QStringLiteral("webpmux"),
                          {QStringLiteral("-set"), QLatin1String(what), data, in, QStringLiteral("-o"), out},
                          nullptr, &err),
        0)
        << err.toStdString();
    return ReadAll(out);
}

// The file as dwebp decodes it (RGBA), laid on white as the program lays transparency.
inline QImage DecodedByDwebp(const QByteArray& webp) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.webp")), out = dir.filePath(QStringLiteral("out.pam"));
    {
        QFile file(in);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(webp);
    }
    QByteArray err;
    EXPECT_EQ(TestPictures::Run(QStringLiteral("dwebp"),
                                {in, QStringLiteral("-pam"), QStringLiteral("-o"), out}, nullptr, &err),
              0)
        << err.toStdString();
    // PAM: a text header ending in ENDHDR, then RGBA rows.
    const QByteArray pam = ReadAll(out);
    const qsizetype body = pam.indexOf("ENDHDR\n") + 7;
    int width = 0, height = 0;
    for (const QByteArray& line : pam.left(body).split('\n')) {
        if (line.startsWith("WIDTH "))
            width = line.mid(6).toInt();
        if (line.startsWith("HEIGHT "))
            height = line.mid(7).toInt();
    }
    QImage rgb(width, height, QImage::Format_RGB888);
    if (pam.size() < body + qsizetype(width) * height * 4) {
        ADD_FAILURE() << "dwebp wrote no whole picture";
        return rgb;
    }
    const auto* p = reinterpret_cast<const uchar*>(pam.constData() + body);
    for (int y = 0; y < height; ++y) {
        uchar* out = rgb.scanLine(y);
        for (int x = 0; x < width; ++x, p += 4, out += 3)
            for (int c = 0; c < 3; ++c)
                out[c] = uchar((p[c] * unsigned(p[3]) + 255 * (255 - unsigned(p[3])) + 127) / 255);
    }
    return rgb;
}

} // namespace TestWebp
