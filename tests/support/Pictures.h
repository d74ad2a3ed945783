#pragma once

#include <QImage>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

// Pictures made inside the tests, and ways to compare them.
namespace TestPictures {

// Smooth colour gradients with a fine texture: a small stand-in for a photo.
inline QImage Photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const double fx = double(x) / width, fy = double(y) / height;
            row[x * 3 + 0] = uchar(std::lround(255 * fx));
            row[x * 3 + 1] = uchar(std::lround(127 + 120 * std::sin(6.0 * fy + 3.0 * fx)));
            row[x * 3 + 2] = uchar(std::lround(255 * (1 - fy) * 0.8 + 20 * ((x * 7 + y * 13) % 5) / 4.0));
        }
    }
    return image;
}

// Blocks of a few flat colours.
inline QImage Flat(int width, int height) {
    static const QRgb colors[] = {qRgb(200, 30, 30), qRgb(30, 160, 60), qRgb(20, 40, 200),
                                  qRgb(250, 250, 240)};
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colors[(x / 16 + y / 16) % 4]);
    return image;
}

// The largest difference of one channel of one pixel between two pictures (of RGB888 once
// converted); 255 where their sizes differ, which is a failure too.
inline int LargestDifference(const QImage& a, const QImage& b) {
    EXPECT_EQ(a.size(), b.size());
    if (a.size() != b.size())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int i = 0; i < x.width() * 3; ++i)
            worst = std::max(worst, std::abs(int(x.constScanLine(row)[i]) - int(y.constScanLine(row)[i])));
    return worst;
}

inline double Psnr(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
    if (x.size() != y.size())
        return 0;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int i = 0; i < x.width() * 3; ++i)
            sum += double(p[i] - q[i]) * double(p[i] - q[i]);
    }
    const double mse = sum / (double(x.width()) * x.height() * 3);
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Runs a tool; its exit code, with its standard output in *out.
inline int Run(const QString& program, const QStringList& arguments, QByteArray* out = nullptr,
               QByteArray* err = nullptr) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return -1;
    process.waitForFinished(120000);
    if (out)
        *out = process.readAllStandardOutput();
    if (err)
        *err = process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace TestPictures
