// Makes the program's four WAVE sounds:  make_sounds OUTPUT_FOLDER
// Each is a short synthesised chime: a few partials under an exponential decay, so the sounds
// are pleasant at any volume and anyone can make them again.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Synthesises four chimes from tables of notes and writes them as mono PCM WAVE files. main passes
// each Sound to write, which calls render for samples as doubles, then builds header and data in
// one byte buffer and saves it. Notes carry their own start times and are summed, so they may
// overlap; clipping happens only on conversion to 8 or 16 bits.
struct Note {
    double start;     // seconds
    double frequency; // Hz
    double length;    // seconds
    double decay;     // 1/s
};

// seconds fixes the length of the file, so a note running past it is cut off.
struct Sound {
    const char* name;
    int rate;
    int bits; // 8 (unsigned) or 16 (signed)
    double seconds;
    std::vector<Note> notes;
};

// Low byte first, as WAVE requires: 22050 is 0x5622 and goes out as 22 56.
void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<std::uint8_t>& out, unsigned v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// Copies exactly four characters without a terminator, hence the trailing space in "fmt ".
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

std::vector<double> render(const Sound& sound) {
    // The fraction is dropped: 0.45 s at 22050 Hz gives 9922 samples.
    const auto count = static_cast<std::size_t>(sound.seconds * sound.rate);
    std::vector<double> samples(count, 0.0);
    const double pi = std::acos(-1.0);
    for (const Note& note : sound.notes) {
        for (std::size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / sound.rate - note.start;
            if (t < 0 || t > note.length)
                continue;
            // The 8 ms rise and 30 ms fall start and end each note at zero, which avoids clicks.
            const double attack = std::min(1.0, t / 0.008);
            const double release = std::min(1.0, (note.length - t) / 0.03);
            const double envelope = attack * release * std::exp(-note.decay * t);
            // A bell-like tone: the fundamental with two softer partials, kept below Nyquist.
            double value = std::sin(2 * pi * note.frequency * t);
            // A partial at or above half the rate would fold back as a false tone. At 7000 Hz the
            // limit is 3500, and the highest third partial there is about 2352.
            if (note.frequency * 2 < sound.rate / 2.0)
                value += 0.35 * std::sin(2 * pi * note.frequency * 2 * t);
            if (note.frequency * 3 < sound.rate / 2.0)
                value += 0.15 * std::sin(2 * pi * note.frequency * 3 * t);
            // One note stays within 0.32 * 1.5 = 0.48, but several together can pass 1, which
            // write clips.
            samples[i] += 0.32 * envelope * value;
        }
    }
    return samples;
}

bool write(const std::string& path, const Sound& sound) {
    const std::vector<double> samples = render(sound);
    const unsigned bytesPerSample = sound.bits / 8;
    const auto dataSize = static_cast<unsigned>(samples.size() * bytesPerSample);

    std::vector<std::uint8_t> out;
    putTag(out, "RIFF");
    // Counts everything after this field: 4 for WAVE, 24 for the format chunk, 8 for the data
    // header, the data and its pad byte. TAVORUNNING has 20947 data bytes, so this is 20984.
    put32(out, 36 + dataSize + (dataSize & 1));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, sound.rate);
    put32(out, sound.rate * bytesPerSample);
    put16(out, bytesPerSample);
    put16(out, sound.bits);
    putTag(out, "data");
    put32(out, dataSize);
    for (double s : samples) {
        const double clipped = std::max(-1.0, std::min(1.0, s));
        // 8-bit samples are unsigned with silence at 128, so the range is 1 to 255; 16-bit ones
        // span -32767 to 32767.
        if (sound.bits == 8)
            out.push_back(static_cast<std::uint8_t>(std::lround(128 + clipped * 127)));
        else
            put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clipped * 32767))));
    }
    // Chunks are padded to an even length, but the data size written above leaves the pad out.
    if (dataSize & 1)
        out.push_back(0);

    // Binary mode keeps bytes equal to a newline from being translated.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // fclose comes first so that the file is closed even after a short write; its result also
    // reveals a failed flush.
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    // The start sound was 4-bit ADPCM; the player takes PCM, so it is stored as 16-bit PCM.
    const Sound sounds[] = {
        {"TAVOMESSAGE",
         22050,
         16,
         2.1,
         {{0.00, 523.25, 2.0, 2.2},
          {0.18, 659.25, 1.9, 2.2},
          {0.36, 783.99, 1.74, 2.0},
          {0.54, 1046.5, 1.56, 2.4}}},
        {"TAVOINCORREC", 22050, 8, 0.45, {{0.00, 311.13, 0.2, 6.0}, {0.22, 233.08, 0.23, 6.0}}},
        {"TAVOABOUT",
         7000,
         8,
         2.0,
         {{0.00, 392.00, 1.9, 1.8},
          {0.25, 493.88, 1.7, 1.8},
          {0.50, 587.33, 1.5, 1.8},
          {0.75, 783.99, 1.25, 2.0}}},
        {"TAVORUNNING",
         11025,
         8,
         1.9,
         {{0.00, 880.00, 0.4, 5.0},
          {0.45, 659.25, 0.4, 5.0},
          {0.90, 880.00, 0.4, 5.0},
          {1.35, 659.25, 0.55, 4.0}}},
    };
    // Stops at the first failure; sounds already written stay.
    for (const Sound& sound : sounds) {
        const std::string path = folder + "/" + sound.name + ".wav";
        if (!write(path, sound)) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
