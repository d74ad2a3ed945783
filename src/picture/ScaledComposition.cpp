#include "picture/ScaledComposition.h"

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
        // Each canvas column lies under one scaled column or, across a boundary, two.
        columns_.resize(std::size_t(canvas.width()));
        const double step = double(size.width()) / canvas.width(); // a canvas column in scaled columns
        for (int x = 0; x < canvas.width(); ++x) {
            const double left = x * step, right = (x + 1) * step;
            const int first = std::min(int(left), size.width() - 1);
            const double inFirst = std::min(right, double(first + 1)) - left;
            columns_[std::size_t(x)] = {first, float(inFirst / step), float(1 - inFirst / step)};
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
        {
            tWorkerGroup group;
            for (int i = 1; i < workers; ++i)
                group.start([&, i] { scaleRows(composition, picture, bandStart(i), bandStart(i + 1)); });
            scaleRows(composition, picture, bandStart(0), bandStart(1));
            group.joinAll();
        }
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
    std::vector<float> sums(std::size_t(scaledWidth + 1) * 3); // one beyond: a share of nothing lands there
    const auto copyPicture = CopyFromPicture(picture);
    // A scaled pixel covers canvas / scaled pixels each way: its mean is its sum over that area.
    const float perArea = float(double(scaledWidth) / width * image_.height() / canvas_.height());
    for (int out = first; out < end; ++out) {
        std::fill(sums.begin(), sums.end(), 0.0f);
        for (const auto& [y, rowShare] : canvasRowsOf(out, canvas_.height(), image_.height())) {
            if (!ComposeRowPart(composition, y, 0, width, row.data(), copyPicture))
                std::fill(row.begin(), row.end(), uchar(0));
            const uchar* pixel = row.data();
            for (int x = 0; x < width; ++x, pixel += 3) {
                const tColumnShare& column = columns_[std::size_t(x)];
                float* sum = &sums[std::size_t(column.first) * 3];
                const float a = column.inFirst * rowShare, b = column.inNext * rowShare;
                sum[0] += a * pixel[0];
                sum[1] += a * pixel[1];
                sum[2] += a * pixel[2];
                sum[3] += b * pixel[0];
                sum[4] += b * pixel[1];
                sum[5] += b * pixel[2];
            }
        }
        // Each worker writes its own rows of the one unshared image: no detaching from threads.
        auto* target = const_cast<uchar*>(image_.constScanLine(out));
        for (int i = 0; i < scaledWidth * 3; ++i)
            target[i] = uchar(std::clamp(std::lround(sums[std::size_t(i)] * perArea), 0L, 255L));
    }
}

} // namespace TavoUnitGraphics
