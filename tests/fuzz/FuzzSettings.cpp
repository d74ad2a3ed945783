// libFuzzer entry for the settings file: read every key the program reads, change one key as
// the program would, write the text back; never a crash, never a line lost that was not touched.
#include "support/IniRoundTrip.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string fault =
        IniRoundTrip::check(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!fault.empty()) {
        std::fprintf(stderr, "settings round trip: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
