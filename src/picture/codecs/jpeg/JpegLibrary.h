#pragma once

// The parts of libjpeg-turbo's wrapper that its readers and writers share: errors turned into a
// jump and a kept message (never thrown through the library), the budget of work a hostile file
// may cost, and a destination that writes to a device.
#include "picture/PictureErrors.h"
#include "picture/PictureSource.h"

#include <QByteArray>
#include <QIODevice>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace TavoUnitGraphics::JpegLibrary {

// Progressive files with endless scans are a known way to make a decoder spin.
inline constexpr int kMaxScans = 500;
// A Huffman-coded file spends at least a bit on every block of a scan that covers the picture
// (two in a baseline file), so an ordinary file has at most about 512 pixels a byte; arithmetic
// coding or scans that leave blocks out have no such floor. A file claiming far more pixels than
// its bytes can describe is refused before any work.
inline constexpr qint64 kMaxPixelsPerByte = 4096;
// Nor does a limit on the scans bound the work: a scan of a few bytes (a run of empty blocks)
// still visits every block of its components. An ordinary progressive file visits each block
// about six times; beyond this many visits a block on the average (and a small allowance for small
// pictures), the file is refused.
inline constexpr qint64 kScanVisitsPerBlock = 24;
inline constexpr qint64 kScanVisitsAllowance = qint64(1) << 20;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] inline void onError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings of corrupt or truncated data refuse the file, so nothing half grey is ever shown;
// the library's other warnings (odd but decodable files) pass.
inline void onMessage(j_common_ptr cinfo, int level) {
    if (level >= 0)
        return;
    switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
        onError(cinfo);
    default:
        break;
    }
}

// The library calls this before each row of blocks it takes in; a scan's components are known
// from the first call of the scan on.
struct ScanBudget {
    jpeg_progress_mgr pub{};
    int scan = 0;
    qint64 visits = 0;  // blocks visited by the scans so far
    qint64 allowed = 0; // set once the header is read
};

inline void onProgress(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor)
        return;
    const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    auto* budget = reinterpret_cast<ScanBudget*>(cinfo->progress);
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (d->input_scan_number > kMaxScans) {
        std::snprintf(err->message, sizeof err->message, "more than %d scans", kMaxScans);
        std::longjmp(err->jump, 1);
    }
    if (d->input_scan_number == budget->scan)
        return;
    budget->scan = d->input_scan_number;
    for (int i = 0; i < d->comps_in_scan; ++i)
        budget->visits +=
            qint64(d->cur_comp_info[i]->width_in_blocks) * d->cur_comp_info[i]->height_in_blocks;
    if (budget->allowed > 0 && budget->visits > budget->allowed) {
        std::snprintf(err->message, sizeof err->message,
                      "%d scans visit the picture's blocks more than %lld times on the average", budget->scan,
                      static_cast<long long>(kScanVisitsPerBlock));
        std::longjmp(err->jump, 1);
    }
}

// The limits a JPEG's header is held to before any work, for every reader alike: no more pixels
// than its file's bytes can describe, and the scans' budget of visits counted from its blocks,
// which it returns (all components').
inline qint64 HoldHeaderToBudget(const jpeg_decompress_struct& cinfo, qint64 fileBytes, ScanBudget& budget) {
    if (qint64(cinfo.image_width) * cinfo.image_height > kMaxPixelsPerByte * fileBytes)
        throw NotAPicture(QStringLiteral("JPEG: %1 x %2 from %3 bytes: more than %4 pixels a byte")
                              .arg(cinfo.image_width)
                              .arg(cinfo.image_height)
                              .arg(fileBytes)
                              .arg(kMaxPixelsPerByte));
    qint64 blocks = 0;
    for (int i = 0; i < cinfo.num_components; ++i)
        blocks += qint64(cinfo.comp_info[i].width_in_blocks) * cinfo.comp_info[i].height_in_blocks;
    budget.allowed = kScanVisitsPerBlock * blocks + kScanVisitsAllowance;
    return blocks;
}

inline void installErrorManager(ErrorManager& err) {
    jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;
    err.message[0] = '\0';
}

// The compressed bytes go to the device a quarter of a megabyte at a time.
struct DeviceDestination {
    jpeg_destination_mgr pub;
    QIODevice* out;
    std::vector<JOCTET> buffer = std::vector<JOCTET>(256 * 1024);
    bool failed = false;
    int error = 0; // errno of the failed write

    void flush(std::size_t bytes) {
        if (!failed &&
            out->write(reinterpret_cast<const char*>(buffer.data()), qint64(bytes)) != qint64(bytes)) {
            error = errno;
            failed = true; // noted here, reported after the library returns
        }
    }
};

inline void initDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<DeviceDestination*>(cinfo->dest);
    dest->pub.next_output_byte = dest->buffer.data();
    dest->pub.free_in_buffer = dest->buffer.size();
}

inline boolean emptyOutputBuffer(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<DeviceDestination*>(cinfo->dest);
    dest->flush(dest->buffer.size());
    initDestination(cinfo);
    return TRUE;
}

inline void termDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<DeviceDestination*>(cinfo->dest);
    dest->flush(dest->buffer.size() - dest->pub.free_in_buffer);
}

// The compressor's bytes go to dest's device.
inline void AttachDestination(j_compress_ptr cinfo, DeviceDestination& dest) {
    dest.pub.init_destination = initDestination;
    dest.pub.empty_output_buffer = emptyOutputBuffer;
    dest.pub.term_destination = termDestination;
    cinfo->dest = &dest.pub;
}

// What the error manager of a compressor or decompressor holds: the library's message.
inline QString MessageOf(const ErrorManager& err) {
    return QString::fromLatin1(err.message);
}

// A marker to write after the header: its code (JPEG_APP0 + n) and its data.
struct tMarker {
    int code;
    QByteArray data;
};

// keep's EXIF, XMP (APP1) and IPTC (APP13) as markers; a block larger than a marker holds is
// left out.
std::vector<tMarker> MetadataMarkers(const tPictureMetadata& keep);

} // namespace TavoUnitGraphics::JpegLibrary
