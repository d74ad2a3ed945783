// libFuzzer entry for one picture reader, chosen at build time by FUZZ_FORMAT.
#include "picture/PictureErrors.h"
#include "picture/PictureSource.h"

#include <cstdint>
#include <vector>

using namespace TavoUnitGraphics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
        const auto source = PictureSource::fromData(bytes, tPictureFormat::FUZZ_FORMAT);
        const QSize picture = source->size();
        // Headers may claim a gigabyte legitimately; the fuzzer looks at decoding, not at memory.
        if (qint64(picture.width()) * picture.height() > 16 * 1024 * 1024)
            return 0;
        const qsizetype stride = qsizetype(picture.width()) * 3;
        std::vector<uchar> pixels(std::size_t(stride) * std::size_t(picture.height()));
        source->decodeInto(pixels.data(), stride);
    } catch (const NotAPicture&) {
    } catch (const PictureReadError&) {
    }
    return 0;
}
