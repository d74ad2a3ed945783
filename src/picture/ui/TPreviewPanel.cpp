#include "picture/ui/TPreviewPanel.h"

#include "common/TimingHook.h"
#include "picture/TitleDocument.h"

#include <QPaintEvent>
#include <QPainter>

#include <cstring>

TPreviewPanel::TPreviewPanel(const tTitleDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {
    setObjectName(QStringLiteral("pnlBorder"));
    connect(&document_, &tTitleDocument::layoutChanged, this, &TPreviewPanel::followLayout);
    connect(&document_, &tTitleDocument::stripChanged, this, qOverload<>(&QWidget::update));
}

void TPreviewPanel::followLayout() {
    setFixedSize(document_.layout().canvas);
    update();
}

void TPreviewPanel::paintEvent(QPaintEvent* event) {
    const TavoUnitGraphics::tTitleComposition& composition = document_.composition();
    // Only the part that needs painting is composed: a copy of the whole would cost another
    // 96 MB for a 24-megapixel photo.
    const QRect part = event->rect().intersected(QRect(QPoint(0, 0), composition.layout.canvas));
    if (part.isEmpty())
        return;
    const QImage& picture = document_.picture();
    QImage rows(part.size(), QImage::Format_RGB888);
    if (rows.isNull())
        return;
    const auto copyPicture = [&picture](int y, int left, int pixels, uchar* to) {
        if (y >= picture.height() || left + pixels > picture.width())
            return false; // the layout is newer than the picture (never while it is shown)
        std::memcpy(to, picture.constScanLine(y) + std::size_t(left) * 3, std::size_t(pixels) * 3);
        return true;
    };
    for (int y = 0; y < part.height(); ++y)
        if (!TavoUnitGraphics::ComposeRowPart(composition, part.top() + y, part.left(), part.width(),
                                              rows.scanLine(y), copyPicture))
            std::memset(rows.scanLine(y), 0, std::size_t(part.width()) * 3);
    QPainter(this).drawImage(part.topLeft(), rows);
    if (!picture.isNull())
        TavoUnit::TimingHook::End("open");
}
