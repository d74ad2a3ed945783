// libjpeg-turbo, wrapped once. setjmp lives only in the small functions below whose locals are
// trivially destructible; the library's message is kept and turned into an exception after the
// jump, never thrown through the library.
#include "picture/codecs/jpeg/JpegCodec.h"

#include "picture/PictureErrors.h"
#include "picture/SaveType.h"
#include "picture/codecs/ColorTransform.h"
#include "picture/codecs/jpeg/JpegLibrary.h"
#include "picture/metadata/KeptMarkers.h"
#include "picture/metadata/Orientation.h"
#include "picture/metadata/PhotoMetadata.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace TavoUnitGraphics::JpegLibrary {

std::vector<tMarker> MetadataMarkers(const tPictureMetadata& keep) {
    constexpr qsizetype kMarkerRoom = 65533;
    std::vector<tMarker> markers;
    const auto add = [&](int code, QByteArrayView signature, const QByteArray& block) {
        if (!block.isEmpty() && signature.size() + block.size() <= kMarkerRoom)
            markers.push_back({code, signature.toByteArray() + block});
    };
    add(JPEG_APP0 + 1, QByteArrayView("Exif\0\0", 6), keep.exif);
    add(JPEG_APP0 + 1, QByteArrayView("http://ns.adobe.com/xap/1.0/\0", 29), keep.xmp);
    if (!keep.iptc.isEmpty())
        add(JPEG_APP0 + 13,
            QByteArrayView(PhotoMetadata::kPhotoshopSignature, sizeof PhotoMetadata::kPhotoshopSignature),
            PhotoMetadata::PhotoshopFromIptc(keep.iptc));
    return markers;
}

} // namespace TavoUnitGraphics::JpegLibrary

namespace TavoUnitGraphics::Codecs {

namespace {

using namespace JpegLibrary;

// The compressed bytes from a file a quarter of a megabyte at a time, so the file is never in
// memory whole: first the bytes already read to tell the file's kind, then the rest. The end of
// the file ends the data as the library's memory source ends it (an end marker and a warning,
// which refuses a file cut short); a read error stops the decoding.
struct FileSource {
    jpeg_source_mgr pub{};
    QIODevice* in = nullptr;
    QByteArray head;
    std::vector<JOCTET> buffer = std::vector<JOCTET>(256 * 1024);
    qint64 total = 0; // never more than the largest picture's file, also when the file grows

    static void init(j_decompress_ptr cinfo) {
        auto* src = reinterpret_cast<FileSource*>(cinfo->src);
        src->pub.next_input_byte = reinterpret_cast<const JOCTET*>(src->head.constData());
        src->pub.bytes_in_buffer = std::size_t(src->head.size());
        src->total = src->head.size();
    }

    static boolean fill(j_decompress_ptr cinfo) {
        static const JOCTET kEnd[2] = {0xFF, JPEG_EOI};
        auto* src = reinterpret_cast<FileSource*>(cinfo->src);
        const qint64 room = std::min<qint64>(qint64(src->buffer.size()), kMaxFileBytes - src->total);
        const qint64 got = room > 0 ? src->in->read(reinterpret_cast<char*>(src->buffer.data()), room) : 0;
        if (got < 0)
            ERREXIT(cinfo, JERR_FILE_READ);
        if (got <= 0) {
            WARNMS(cinfo, JWRN_JPEG_EOF);
            src->pub.next_input_byte = kEnd;
            src->pub.bytes_in_buffer = 2;
            return TRUE;
        }
        src->total += got;
        src->pub.next_input_byte = src->buffer.data();
        src->pub.bytes_in_buffer = std::size_t(got);
        return TRUE;
    }

    static void skip(j_decompress_ptr cinfo, long count) {
        auto* src = reinterpret_cast<FileSource*>(cinfo->src);
        while (count > long(src->pub.bytes_in_buffer)) {
            count -= long(src->pub.bytes_in_buffer);
            fill(cinfo);
        }
        if (count > 0) {
            src->pub.next_input_byte += count;
            src->pub.bytes_in_buffer -= std::size_t(count);
        }
    }

    static void term(j_decompress_ptr) {}

    void attach(j_decompress_ptr cinfo) {
        pub.init_source = init;
        pub.fill_input_buffer = fill;
        pub.skip_input_data = skip;
        pub.resync_to_restart = jpeg_resync_to_restart;
        pub.term_source = term;
        cinfo->src = &pub;
    }
};

// The decompressor, destroyed with its owner, also when the owner's constructor throws: a
// member's destructor runs then, the owner's own does not. Destroying one never created (all
// zero) is harmless.
struct Decompressor {
    jpeg_decompress_struct cinfo;
    Decompressor() { std::memset(&cinfo, 0, sizeof cinfo); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
    ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
};

class JpegSource final : public PictureSource {
public:
    explicit JpegSource(QByteArray data) : data_(std::move(data)) { start(); }

    JpegSource(std::unique_ptr<QIODevice> file, QByteArray head) : file_(std::move(file)) {
        fileSource_.in = file_.get();
        fileSource_.head = std::move(head);
        start();
    }

    // The header read, the size and the colour conversion known.
    void start() {
        installErrorManager(err_);
        cinfo_.err = &err_.pub;
        budget_.pub.progress_monitor = onProgress;
        if (!readHeader())
            throw NotAPicture(QStringLiteral("JPEG: %1").arg(QString::fromLatin1(err_.message)));
        // No limit on the size here beyond the area: rows handed out one at a time need no
        // bitmap of the whole (the budget of memory is checked where the source is handed out).
        const QSize stored(static_cast<int>(cinfo_.output_width), static_cast<int>(cinfo_.output_height));
        size_ = ShownSize(stored, orientation_);
        const qint64 blocks = HoldHeaderToBudget(cinfo_, file_ ? file_->size() : data_.size(), budget_);
        // A file of several scans is held whole by the library as coefficients, two bytes each.
        coefficientBytes_ = jpeg_has_multiple_scans(&cinfo_) ? blocks * DCTSIZE2 * qint64(sizeof(JCOEF)) : 0;
        // Adobe's CMYK is stored inverted, other writers' plain.
        const auto input = !cmyk_                    ? tColorTransform::tInput::Rgb
                           : cinfo_.saw_Adobe_marker ? tColorTransform::tInput::CmykInverted
                                                     : tColorTransform::tInput::Cmyk;
        toSrgb_ = tColorTransform::ToSrgb(metadata_.icc, input);
    }

    void decodeInto(uchar* rgb, qsizetype stride) override {
        if (orientation_ == 1) {
            if (!decode([rgb, stride](int y) { return rgb + qsizetype(y) * stride; }, true))
                throw NotAPicture(QStringLiteral("JPEG: %1").arg(QString::fromLatin1(err_.message)));
            return;
        }
        // A turned picture: the stored rows a strip at a time, each strip placed turned into the
        // picture's bitmap before the next is decoded.
        constexpr int kStripRows = 64;
        const QSize stored(static_cast<int>(cinfo_.output_width), static_cast<int>(cinfo_.output_height));
        const qsizetype rowBytes = qsizetype(stored.width()) * 3;
        strip_.resize(std::size_t(rowBytes) * kStripRows); // before the jump point
        int stripTop = 0;
        const auto place = [&](int rows) {
            PlaceStoredRows(orientation_, stored, stripTop, rows, strip_.data(), rowBytes, rgb, stride);
        };
        const auto rowAt = [&](int y) {
            if (y - stripTop == kStripRows) {
                place(kStripRows);
                stripTop = y;
            }
            return strip_.data() + qsizetype(y - stripTop) * rowBytes;
        };
        if (!decode(rowAt, false))
            throw NotAPicture(QStringLiteral("JPEG: %1").arg(QString::fromLatin1(err_.message)));
        place(stored.height() - stripTop);
    }

    qint64 workingBytes() const override { return coefficientBytes_; }

    // Upright pictures only: a turned one is decoded whole first.
    bool decodesInOrder() const override { return orientation_ == 1; }

    void decodeRows(const tRowTarget& rowAt) override {
        if (orientation_ != 1) {
            PictureSource::decodeRows(rowAt);
            return;
        }
        if (!decode(rowAt, false))
            throw NotAPicture(QStringLiteral("JPEG: %1").arg(QString::fromLatin1(err_.message)));
    }

private:
    bool readHeader() {
        if (setjmp(err_.jump))
            return false;
        jpeg_create_decompress(&cinfo_);
        cinfo_.progress = &budget_.pub;
        cinfo_.mem->max_memory_to_use = 2000L * 1024 * 1024;
        if (file_)
            fileSource_.attach(&cinfo_);
        else
            jpeg_mem_src(&cinfo_, reinterpret_cast<const unsigned char*>(data_.constData()),
                         static_cast<unsigned long>(data_.size()));
        markers_.attach(&cinfo_, hooks_); // EXIF, XMP, the ICC profile, IPTC
        jpeg_read_header(&cinfo_, TRUE);
        cmyk_ = cinfo_.jpeg_color_space == JCS_CMYK || cinfo_.jpeg_color_space == JCS_YCCK;
        cinfo_.out_color_space = cmyk_ ? JCS_CMYK : JCS_RGB;
        jpeg_calc_output_dimensions(&cinfo_);
        markers_.keep(metadata_);
        orientation_ = PhotoMetadata::Orientation(metadata_.exif);
        return true;
    }

    // Each row into its place from rowAt; the finished rows are reported when asked to.
    template <typename RowAt> bool decode(const RowAt& rowAt, bool report) {
        std::vector<JSAMPLE>& cmykRow = cmykRow_; // allocated before the jump point
        cmykRow.resize(cmyk_ ? std::size_t(cinfo_.output_width) * 4 : 0);
        if (setjmp(err_.jump))
            return false;
        jpeg_start_decompress(&cinfo_);
        const JDIMENSION width = cinfo_.output_width;
        while (cinfo_.output_scanline < cinfo_.output_height) {
            uchar* row = rowAt(int(cinfo_.output_scanline));
            if (!row) {
                std::snprintf(err_.message, sizeof err_.message, "stopped");
                return false; // the decompressor is destroyed with its owner
            }
            if (!cmyk_) {
                JSAMPROW rows[1] = {row};
                jpeg_read_scanlines(&cinfo_, rows, 1);
                if (toSrgb_)
                    toSrgb_->apply(row, row, int(width));
                if (report)
                    reportRows(int(cinfo_.output_scanline));
                continue;
            }
            JSAMPROW rows[1] = {cmykRow.data()};
            jpeg_read_scanlines(&cinfo_, rows, 1);
            if (toSrgb_) {
                toSrgb_->apply(cmykRow.data(), row, int(width));
                if (report)
                    reportRows(int(cinfo_.output_scanline));
                continue;
            }
            // Adobe writes CMYK inverted; other writers plain.
            const bool inverted = cinfo_.saw_Adobe_marker;
            for (JDIMENSION x = 0; x < width; ++x) {
                const JSAMPLE* p = &cmykRow[std::size_t(x) * 4];
                const unsigned c = inverted ? p[0] : 255 - p[0];
                const unsigned m = inverted ? p[1] : 255 - p[1];
                const unsigned ye = inverted ? p[2] : 255 - p[2];
                const unsigned k = inverted ? p[3] : 255 - p[3];
                row[x * 3 + 0] = static_cast<uchar>((c * k + 127) / 255);
                row[x * 3 + 1] = static_cast<uchar>((m * k + 127) / 255);
                row[x * 3 + 2] = static_cast<uchar>((ye * k + 127) / 255);
            }
            if (report)
                reportRows(int(cinfo_.output_scanline));
        }
        jpeg_finish_decompress(&cinfo_);
        return true;
    }

    QByteArray data_;                 // the file in memory, or
    std::unique_ptr<QIODevice> file_; // the file read as the decoder goes
    FileSource fileSource_;
    KeptMarkers markers_;
    DecompressorHooks hooks_;
    ErrorManager err_;
    Decompressor decompressor_;
    jpeg_decompress_struct& cinfo_ = decompressor_.cinfo;
    ScanBudget budget_;
    bool cmyk_ = false;
    int orientation_ = 1;
    qint64 coefficientBytes_ = 0;
    std::unique_ptr<tColorTransform> toSrgb_;
    std::vector<JSAMPLE> cmykRow_;
    std::vector<uchar> strip_;
};

bool encode(tRowFeed& rows, int quality, const std::vector<tMarker>& markers, DeviceDestination& dest,
            ErrorManager& err, std::vector<JSAMPLE>& row) {
    jpeg_compress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = &err.pub;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    AttachDestination(&cinfo, dest);
    cinfo.image_width = static_cast<JDIMENSION>(rows.size().width());
    cinfo.image_height = static_cast<JDIMENSION>(rows.size().height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    for (const tMarker& marker : markers)
        jpeg_write_marker(&cinfo, marker.code, reinterpret_cast<const JOCTET*>(marker.data.constData()),
                          static_cast<unsigned int>(marker.data.size()));
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = int(cinfo.next_scanline);
        if (!rows.copyRow(y, row.data())) {
            std::snprintf(err.message, sizeof err.message, "the picture could not be read");
            jpeg_destroy_compress(&cinfo);
            return false;
        }
        rows.release(y + 1);
        JSAMPROW scanlines[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, scanlines, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

std::unique_ptr<PictureSource> OpenJpeg(QByteArray data) {
    return std::make_unique<JpegSource>(std::move(data));
}

std::unique_ptr<PictureSource> OpenJpegFile(std::unique_ptr<QIODevice> file, QByteArray head) {
    return std::make_unique<JpegSource>(std::move(file), std::move(head));
}

void WriteJpeg(tRowFeed& rows, int quality, QIODevice& out, const tPictureMetadata& keep) {
    // Made here: nothing is built between setjmp and the library.
    const std::vector<tMarker> markers = MetadataMarkers(keep);
    ErrorManager err;
    installErrorManager(err);
    err.pub.emit_message = [](j_common_ptr, int) {
    }; // warnings of the encoder are harmless
    DeviceDestination dest{};
    dest.out = &out;
    std::vector<JSAMPLE> row(std::size_t(rows.size().width()) * 3); // made before the jump point
    if (!encode(rows, qBound(0, quality, 100), markers, dest, err, row))
        throw PictureWriteError(QStringLiteral("JPEG: %1").arg(QString::fromLatin1(err.message)));
    if (dest.failed)
        throw PictureWriteError(WriteFailure(out, dest.error));
}

} // namespace TavoUnitGraphics::Codecs

namespace TavoUnitGraphics {

namespace {

using namespace Codecs;

bool IsJpeg(QByteArrayView head) {
    return head.startsWith("\xFF\xD8\xFF");
}

int OneRow(int) {
    return 1; // the library takes one row at a time
}

void WriteJpegRow(tRowFeed& rows, const tImageParams& params, QIODevice& out, const tPictureMetadata& keep) {
    WriteJpeg(rows, params.JPG_Quality, out, keep);
}

} // namespace

// clang-format off
constinit const tCodec kJpegCodec{
    tPictureFormat::Jpeg, stJpeg, "JPEG", "jpeg", {"jpg", "jpeg"}, "JPEG Image File", "JPEG Image File",
    IsJpeg, OpenJpeg, WriteJpegRow, OneRow, 65500, nullptr, true}; // the library's largest
// clang-format on

} // namespace TavoUnitGraphics
