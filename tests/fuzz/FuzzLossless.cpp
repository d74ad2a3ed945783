// libFuzzer entry for titling a JPEG without decoding it: the file's coefficients read (turned as
// its EXIF says) and written round a border and a plain strip above, into memory.
#include "support/LosslessReplay.h"

#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        TestLossless::TitleWithoutDecoding(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const std::runtime_error&) { // refused, with its reason: what the tool reports
    }
    return 0;
}
