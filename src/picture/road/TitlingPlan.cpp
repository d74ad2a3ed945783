#include "picture/road/TitlingPlan.h"

#include "common/NativeName.h"
#include "picture/PictureErrors.h"
#include "picture/codecs/CanvasLimits.h"
#include "picture/codecs/CodecTable.h"
#include "picture/lossless/BlockCopier.h"
#include "picture/metadata/PhotoMetadata.h"
#include "picture/road/DecodedRows.h"
#include "picture/road/RowFeed.h"
#include "picture/road/SavePicture.h"
#include "title/TitleSizing.h"
#include "title/TitleTemplate.h"

#include <QFileInfo>

#include <stdexcept>

namespace TavoUnitGraphics {

namespace {

QDateTime ModifiedAt(const QString& path) {
    const auto info = TavoUnit::StatNative(path);
    return info ? QDateTime::fromSecsSinceEpoch(info->st_mtim.tv_sec) : QDateTime();
}

// What a title's placeholders read: the file's name and date (a stream has neither), the
// picture's size and the photo's facts.
tTitleFacts FactsOf(const tPictureInput& input, QSize size, const PhotoMetadata::tFacts& photo) {
    const bool piped = input.path.isEmpty();
    const QFileInfo file(input.path);
    tTitleFacts facts;
    facts.name = piped ? QString() : file.fileName();
    facts.stem = piped ? QString() : file.completeBaseName();
    facts.width = size.width();
    facts.height = size.height();
    facts.captureDate = ExifDateTime(photo.dateTimeOriginal);
    facts.fileDate = piped ? QDateTime() : ModifiedAt(input.path);
    facts.make = photo.make;
    facts.model = photo.model;
    facts.lens = photo.lens;
    facts.exposure = photo.exposure;
    facts.aperture = photo.aperture;
    facts.iso = photo.iso;
    facts.focal = photo.focal;
    facts.artist = photo.artist;
    facts.copyright = photo.copyright;
    facts.caption = photo.caption;
    return facts;
}

// The photo's metadata, decoded once where the title shows its facts or a copy of it is kept,
// and not read at all otherwise; what was left out of it is noted.
class tPhotoFacts {
public:
    tPhotoFacts(const tPictureMetadata& found, const tTitlingRequest& request, bool copied,
                QStringList& notes)
        : copied_(copied && request.keepMetadata),
          gps_(request.stripGps ? PhotoMetadata::tGps::Strip : PhotoMetadata::tGps::Keep) {
        if (copied_ || (request.titleTemplate && PhotoMetadata::TitleAsksForFacts(*request.titleTemplate)))
            photo_.emplace(found);
        if (photo_)
            notes << photo_->notes();
    }

    PhotoMetadata::tFacts facts() const { return photo_ ? photo_->facts() : PhotoMetadata::tFacts{}; }

    // The metadata the file gets, the picture upright and of this size: orientation 1, no
    // thumbnail (which shows no title), no profile.
    tPictureMetadata copyFor(QSize canvas) const {
        return copied_ ? photo_->uprightCopy(canvas, gps_) : tPictureMetadata{};
    }

private:
    bool copied_;
    PhotoMetadata::tGps gps_;
    std::optional<PhotoMetadata::tPhotoMetadata> photo_;
};

// The layout moved onto the JPEG's grid of blocks, or the reason none is.
tTitleLayout OnBlockGrid(const tTitleLayout& layout, const tJpegBlocks& jpeg) {
    const std::optional<tTitleLayout> onGrid = LosslessLayout(layout, jpeg.mcu(), jpeg.lead());
    if (!onGrid)
        throw LosslessRefusal(
            QStringLiteral("its EXIF orientation brings partial MCUs before the picture's whole ones (%1 "
                           "pixels at the left, %2 at the top), and with the title below no border alike "
                           "on all four sides puts them on the grid: put the title above, or leave out "
                           "--lossless")
                .arg(jpeg.lead().x())
                .arg(jpeg.lead().y()));
    return *onGrid;
}

// The picture's rows composed with border and strip as the writer asks for them. When the
// picture's rows failed, that is the error thrown, not the writer's.
void WriteComposedRows(tRowFeed& picture, const tTitleComposition& composition, std::uint8_t saveType,
                       const tImageParams& params, QIODevice& out, const tPictureMetadata& keep) {
    tComposedFeed rows(composition, &picture);
    try {
        WritePictureRows(rows, saveType, params, out, keep);
    } catch (...) {
        rows.abandon();
        rows.endWriting(); // the picture's own error, where it had one, is the one to tell
        throw;
    }
    rows.endWriting(); // before the file takes the target's place
}

} // namespace

struct tTitlingPlan::tState {
    std::uint8_t saveType = stJpeg;
    tImageParams params;
    tTitleComposition composition;
    tPictureMetadata keep;
    QStringList notes, pictureNotes;
    // The picture, one of: a reader whose rows are decoded as the writer takes them, a JPEG whose
    // blocks are copied, a picture in memory.
    std::unique_ptr<PictureSource> source;
    std::unique_ptr<tJpegBlocks> blocks;
    QImage picture;
    bool written = false;
};

tTitlingPlan::tTitlingPlan(const tPictureInput& input, const tTitlingRequest& request)
    : state_(std::make_unique<tState>()) {
    tState& plan = *state_;
    plan.saveType = request.lossless ? std::uint8_t(stJpeg) : request.saveType;
    plan.params = request.params;
    const bool piped = input.path.isEmpty();
    QSize size;
    const tPictureMetadata* found = nullptr;
    if (request.lossless) {
        tPictureFile file = piped ? tPictureFile{input.bytes, FormatOfSignature(input.bytes.left(64))}
                                  : ReadPictureFile(input.path);
        if (file.format != tPictureFormat::Jpeg)
            throw NotAPicture(QStringLiteral("not a JPEG picture (--lossless)"));
        plan.blocks = std::make_unique<tJpegBlocks>(std::move(file.bytes));
        size = plan.blocks->size();
        found = &plan.blocks->metadata();
    } else {
        plan.source = piped ? PictureSource::fromData(input.bytes, FormatOfSignature(input.bytes.left(64)))
                            : PictureSource::open(input.path);
        size = plan.source->size();
        found = &plan.source->metadata();
        plan.pictureNotes = plan.source->notes();
    }
    // Metadata goes into a JPEG or PNG file (the picture is sRGB there now), and into a JPEG made
    // of blocks, which keeps its colours and profile: only the orientation and the size change.
    const tCodec* codec = CodecOfSaveType(plan.saveType);
    const tPhotoFacts photo(*found, request, plan.blocks || (codec && codec->keepsMetadata), plan.notes);

    const tTitleSettings look =
        SizedForPicture(request.look, size, request.fontSizePercent, request.borderPercent);
    const QString text = request.titleTemplate
                             ? request.titleTemplate->expand(FactsOf(input, size, photo.facts()))
                             : request.title;
    const QFont font = TitleFont(look);
    tTitleLayout layout = LayoutTitle(size, look, font, text);
    if (plan.blocks)
        layout = OnBlockGrid(layout, *plan.blocks);
    // Refused before the picture is decoded.
    CheckCanvas(layout, plan.saveType);
    plan.composition = ComposeTitle(layout, look, font, text);
    plan.keep = photo.copyFor(layout.canvas);
}

tTitlingPlan::tTitlingPlan(QImage picture, const tTitleComposition& composition, std::uint8_t saveType,
                           const tImageParams& params)
    : state_(std::make_unique<tState>()) {
    CheckCanvas(composition.layout, saveType);
    state_->saveType = saveType;
    state_->params = params;
    state_->composition = composition;
    state_->picture = std::move(picture);
}

tTitlingPlan::~tTitlingPlan() = default;

const tTitleLayout& tTitlingPlan::layout() const {
    return state_->composition.layout;
}

const QStringList& tTitlingPlan::notes() const {
    return state_->notes;
}

const QStringList& tTitlingPlan::pictureNotes() const {
    return state_->pictureNotes;
}

void tTitlingPlan::write(QIODevice& out) {
    tState& plan = *state_;
    if (plan.written)
        throw std::logic_error("a titling plan is written once");
    plan.written = true;
    if (plan.blocks) {
        WriteCopyingBlocks(*plan.blocks, plan.composition, out, plan.keep);
    } else if (plan.source) {
        // The picture is decoded on one core as the writer, on the others, takes its rows.
        tDecodedRows picture(std::move(plan.source),
                             RowsHeldWhileWriting(plan.saveType, plan.composition.layout.canvas.width()));
        WriteComposedRows(picture, plan.composition, plan.saveType, plan.params, out, plan.keep);
    } else {
        tImageFeed picture(plan.picture);
        WriteComposedRows(picture, plan.composition, plan.saveType, plan.params, out, plan.keep);
    }
}

} // namespace TavoUnitGraphics
