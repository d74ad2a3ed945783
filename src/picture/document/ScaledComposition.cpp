#include "picture/document/ScaledComposition.h"

#include "common/WorkerThread.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace TavoUnitGraphics {

namespace {

// The canvas rows under scaled row `row` and how much of each lies under it: a canvas row is
// one unit high, a scaled row canvas / scaled units.
struct tRowShare {
    int y;
    float weight;
};

std::vector<tRowShare> canvasRowsOf(int row, int canvas, int scaled) {
    const double top = double(row) * canvas / scaled, bottom = double(row + 1) * canvas / scaled;
    std::vector<tRowShare> rows;
    for (int y = int(top); y < canvas && y < bottom; ++y) {
        const double share = std::min(double(y + 1), bottom) - std::max(double(y), top);
        if (share > 1e-9)
            rows.push_back({y, float(share)});
    }
    return rows;
}

} // namespace

void tScaledComposition::clear() {
    image_ = QImage();
    canvas_ = QSize();
    columns_.clear();
}

bool tScaledComposition::build(const tTitleComposition& composition, const QImage& picture, QSize size) {
    clear();
    const QSize canvas = composition.layout.canvas;
    if (canvas.isEmpty() || size.isEmpty() || size.width() > canvas.width() ||
        size.height() > canvas.height())
        return false;
    try {
        // The canvas columns under each scaled column: whole ones, and a part of one at each end
        // where the boundary falls inside a canvas column.
        columns_.resize(std::size_t(size.width()));
        const double across = double(canvas.width()) / size.width(); // a scaled column in canvas columns
        for (int x = 0; x < size.width(); ++x) {
            const double left = x * across, right = std::min(double(canvas.width()), (x + 1) * across);
            tColumnSpan& span = columns_[std::size_t(x)];
            span.wholeFrom = int(std::ceil(left));
            span.wholeTo = std::max(span.wholeFrom, int(std::floor(right)));
            span.leftPart = float(span.wholeFrom - left);
            span.rightPart = span.wholeTo < canvas.width() ? float(right - span.wholeTo) : 0.0f;
            if (span.wholeFrom > int(std::floor(right))) { // the scaled column lies within one canvas column
                span.wholeTo = span.wholeFrom;
                span.leftPart = float(right - left);
                span.rightPart = 0;
            }
        }
        image_ = QImage(size, QImage::Format_RGB888);
        if (image_.isNull())
            return clear(), false;
        canvas_ = canvas;
        // Bands of scaled rows, one a worker; this thread takes the first.
        const int workers = std::min(PictureWorkers(), size.height());
        const auto bandStart = [&](int i) {
            return int(std::int64_t(size.height()) * i / workers);
        };
        ForEachShare(workers,
                     [&](int i) { scaleRows(composition, picture, bandStart(i), bandStart(i + 1)); });
        return true;
    } catch (...) { // no memory for a row, no thread: no scaled view
        clear();
        return false;
    }
}

bool tScaledComposition::refresh(const tTitleComposition& composition, const QImage& picture, int top,
                                 int bottom) {
    if (image_.isNull() || composition.layout.canvas != canvas_)
        return false;
    top = std::clamp(top, 0, canvas_.height());
    bottom = std::clamp(bottom, top, canvas_.height());
    if (top == bottom)
        return true;
    // The scaled rows that canvas rows [top, bottom) lie under, partly or wholly.
    const double step = double(image_.height()) / canvas_.height();
    const int first = int(top * step);
    const int end = std::min(image_.height(), int(std::ceil(bottom * step)));
    try {
        image_.bits(); // its own copy, should anyone hold the one painted before
        scaleRows(composition, picture, first, end);
        return true;
    } catch (...) {
        clear();
        return false;
    }
}

void tScaledComposition::scaleRows(const tTitleComposition& composition, const QImage& picture, int first,
                                   int end) {
    const int width = canvas_.width(), scaledWidth = image_.width();
    std::vector<uchar> row(std::size_t(width) * 3);
    std::vector<float> sums(std::size_t(scaledWidth) * 3);
    const auto copyPicture = CopyFromPicture(picture);
    // A scaled pixel covers canvas / scaled pixels each way: its mean is its sum over that area.
    const float perArea = float(double(scaledWidth) / width * image_.height() / canvas_.height());
    for (int out = first; out < end; ++out) {
        std::fill(sums.begin(), sums.end(), 0.0f);
        for (const auto& [y, rowShare] : canvasRowsOf(out, canvas_.height(), image_.height())) {
            if (!ComposeRowPart(composition, y, 0, width, row.data(), copyPicture))
                std::fill(row.begin(), row.end(), uchar(0));
            // Across first: the whole canvas pixels of each scaled column added as integers, the
            // parts at its ends by their share.
            const uchar* pixels = row.data();
            float* sum = sums.data();
            for (const tColumnSpan& span : columns_) {
                std::uint32_t r = 0, g = 0, b = 0;
                for (const uchar* p = pixels + span.wholeFrom * 3; p < pixels + span.wholeTo * 3; p += 3) {
                    r += p[0];
                    g += p[1];
                    b += p[2];
                }
                float fr = float(r), fg = float(g), fb = float(b);
                if (span.leftPart > 0) {
                    const uchar* p = pixels + (span.wholeFrom - 1) * 3;
                    fr += span.leftPart * p[0], fg += span.leftPart * p[1], fb += span.leftPart * p[2];
                }
                if (span.rightPart > 0) {
                    const uchar* p = pixels + span.wholeTo * 3;
                    fr += span.rightPart * p[0], fg += span.rightPart * p[1], fb += span.rightPart * p[2];
                }
                sum[0] += rowShare * fr;
                sum[1] += rowShare * fg;
                sum[2] += rowShare * fb;
                sum += 3;
            }
        }
        // Each worker writes its own rows of the one unshared image: no detaching from threads.
        auto* target = const_cast<uchar*>(image_.constScanLine(out));
        for (int i = 0; i < scaledWidth * 3; ++i)
            target[i] = uchar(std::clamp(std::lround(sums[std::size_t(i)] * perArea), 0L, 255L));
    }
}

} // namespace TavoUnitGraphics
