#include "picture/ui/PicturePreview.h"

#include "picture/PictureSource.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace {

constexpr int kSide = 160;
// The program's own readers serve the formats Qt has none for (HEIC, AVIF, JPEG XL), on pictures
// small enough to decode while the user waits; larger ones show no preview.
constexpr qint64 kMaxOwnPreviewPixels = qint64(12) << 20;

// The picture by the program's own reader, within that size; null where it does not read.
QImage ReadByOurReader(const QString& path, QSize& natural) {
    try {
        const auto source = TavoUnitGraphics::PictureSource::open(path);
        natural = source->size();
        if (qint64(natural.width()) * natural.height() > kMaxOwnPreviewPixels)
            return {};
        // As Qt's readers scale: down to the preview's side, never up.
        return TavoUnitGraphics::DecodeWhole(*source).scaled(
            natural.scaled(QSize(kSide, kSide), Qt::KeepAspectRatio).boundedTo(natural),
            Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } catch (const std::exception&) {
        return {};
    }
}

// Only a look at the file: Qt's readers, scaled while decoding where the format allows it
// (JPEG), else the program's own, and nothing at all for a file that does not read.
void showPreview(QLabel& picture, QLabel& size, const QString& path) {
    picture.clear();
    size.clear();
    if (!QFileInfo(path).isFile())
        return;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize natural = reader.size();
    QImage image;
    if (natural.isValid()) {
        reader.setScaledSize(natural.scaled(QSize(kSide, kSide), Qt::KeepAspectRatio).boundedTo(natural));
        image = reader.read();
    }
    if (image.isNull())
        image = ReadByOurReader(path, natural);
    if (image.isNull())
        return;
    picture.setPixmap(QPixmap::fromImage(image));
    size.setText(QStringLiteral("%1 x %2").arg(natural.width()).arg(natural.height()));
}

} // namespace

void AttachPicturePreview(QFileDialog& dialog) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid)
        return; // a native dialog: it has its own ways
    auto* panel = new QWidget(&dialog);
    panel->setObjectName(QStringLiteral("pnlPreview"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(6, 0, 0, 0);
    auto* picture = new QLabel(panel);
    picture->setObjectName(QStringLiteral("imgPreview"));
    picture->setFixedSize(kSide + 4, kSide + 4);
    picture->setAlignment(Qt::AlignCenter);
    picture->setFrameShape(QFrame::StyledPanel);
    auto* size = new QLabel(panel);
    size->setObjectName(QStringLiteral("lblPreviewSize"));
    size->setAlignment(Qt::AlignHCenter);
    column->addWidget(picture);
    column->addWidget(size);
    column->addStretch(1);
    grid->addWidget(panel, 1, grid->columnCount(), 1, 1);

    // Walking through a folder with the arrow keys decodes only where the user stops.
    auto* settle = new QTimer(panel);
    settle->setSingleShot(true);
    settle->setInterval(120);
    auto pending = std::make_shared<QString>();
    QObject::connect(&dialog, &QFileDialog::currentChanged, settle, [settle, pending](const QString& path) {
        *pending = path;
        settle->start();
    });
    QObject::connect(settle, &QTimer::timeout, panel,
                     [picture, size, pending] { showPreview(*picture, *size, *pending); });
}
