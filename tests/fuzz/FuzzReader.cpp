// libFuzzer entry for one picture reader, chosen at build time by FUZZ_FORMAT.
#include "picture/PictureErrors.h"
#include "picture/PictureSource.h"

#include <cstdint>

using namespace TavoUnitGraphics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
        const auto source = PictureSource::fromData(bytes, tPictureFormat::FUZZ_FORMAT);
        const QSize picture = source->size();
        // Headers may claim a gigabyte of pixels legitimately; beyond 16 million pixels only the
        // opening is fuzzed. Below it, the budget the runs hold each unit to (10 s, 1 GiB: see
        // scripts/fuzz-campaign) is far above what the pixels need, so a unit that goes over it
        // is a decoder's own work or memory out of proportion: a finding.
        if (qint64(picture.width()) * picture.height() > 16 * 1024 * 1024)
            return 0;
        DecodeWhole(*source);
    } catch (const NotAPicture&) {
    } catch (const PictureReadError&) {
    }
    return 0;
}
