// Composes Vexmoor's two music tracks from note lists and encodes them as Ogg Vorbis.
// usage: vx_music_tool <track number 0|1> <output file>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Each track is built as a stereo buffer of float samples: the voices turn notes, given as start,
// length, MIDI number, gain and pan, into samples that are summed into one Mix, so notes overlap
// freely. The finished mix is scaled to a fixed peak, then fed in chunks through the Vorbis
// analyser, whose packets are gathered into Ogg pages. Everything is computed without a clock or
// outside randomness. The noise state is passed from call to call within a track, so reordering or
// adding drum or plucked notes changes the noise of those that follow.
constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;
constexpr float kQuality = 0.25f;  // small files, still clear at this rate
constexpr int kSerial = 0x56584d55;  // fixed so that every build writes the same bytes

struct Mix {
    std::vector<float> left, right;
    // The order of declaration matters: left is sized first and right copies its length. Both
    // start at zero, as add() sums into them.
    explicit Mix(double seconds) : left(static_cast<size_t>(seconds * kRate)), right(left.size()) {}
    // Pan runs from -1 to 1 and 0 leaves v unchanged on both sides; -0.3 gives 1.3v left and 0.7v
    // right. Samples past the end are dropped, so a note may ring beyond the track.
    void add(size_t i, float v, float pan) {
        if (i >= left.size()) return;
        left[i] += v * (1.0f - pan);
        right[i] += v * (1.0f + pan);
    }
};

// Equal temperament from A4: 69 gives 440 Hz, and 57, twelve semitones lower, 220 Hz.
double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A small deterministic noise source (drums).
struct Noise {
    // Must never be zero: the shifts and xors below would then return zero for ever.
    std::uint32_t s = 0x9e3779b9u;
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s) / 2147483648.0f - 1.0f;
    }
};

// A brass-like voice: two detuned saws through a one-pole low-pass that opens with the attack.
void brass(Mix& m, double start, double len, int midi, float gain, float pan) {
    const double f = noteHz(midi);
    const size_t s0 = static_cast<size_t>(start * kRate), n = static_cast<size_t>(len * kRate);
    double p1 = 0, p2 = 0, y = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Phases count whole cycles, and the floor below keeps the fraction that shapes the saw.
        // The 0.4 % detune makes the two beat slowly, about 1.8 times a second at 440 Hz.
        p1 += f / kRate;
        p2 += f * 1.004 / kRate;
        const double saw = (2 * (p1 - std::floor(p1)) - 1) + (2 * (p2 - std::floor(p2)) - 1);
        // The cutoff starts at 2800 Hz and falls towards 600 Hz, so a note begins bright and
        // darkens; after half a second it is near 710 Hz.
        const double cutoff = 600 + 2200 * std::exp(-t * 6);
        y += (1 - std::exp(-kTau * cutoff / kRate)) * (saw - y);
        // A 30 ms rise and an 80 ms fall, both reaching zero at the note's ends to avoid clicks.
        const double env = std::min(1.0, t / 0.03) * std::min(1.0, (len - t) / 0.08);
        m.add(s0 + i, static_cast<float>(gain * env * y), pan);
    }
}

void sinePad(Mix& m, double start, double len, int midi, float gain, float pan) {
    const double f = noteHz(midi);
    const size_t s0 = static_cast<size_t>(start * kRate), n = static_cast<size_t>(len * kRate);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The fades take 0.6 s each, so a note shorter than 1.2 s never reaches full gain.
        const double env = std::min(1.0, t / 0.6) * std::min(1.0, (len - t) / 0.6);
        const double v = std::sin(kTau * f * t) + 0.3 * std::sin(kTau * 2 * f * t + 0.5 * std::sin(kTau * 0.5 * t));
        m.add(s0 + i, static_cast<float>(gain * env * v), pan);
    }
}

// Plucked string (Karplus-Strong).
void pluck(Mix& m, double start, double len, int midi, float gain, float pan, Noise& noise) {
    // The delay line holds one cycle, which sets the pitch: note 57 at 220 Hz gives 100 samples.
    // At least two are needed for a sample to have a distinct neighbour.
    const int period = std::max(2, static_cast<int>(kRate / noteHz(midi)));
    std::vector<float> line(period);
    for (auto& v : line) v = noise.next();
    const size_t s0 = static_cast<size_t>(start * kRate), n = static_cast<size_t>(len * kRate);
    int idx = 0;
    for (size_t i = 0; i < n; ++i) {
        const int next = (idx + 1) % period;
        const float v = line[idx];
        // Averaging neighbours dulls the tone on each pass, and 0.497 instead of 0.5 also takes
        // off 0.6 %, so the string dies away.
        line[idx] = 0.497f * (line[idx] + line[next]);
        idx = next;
        m.add(s0 + i, gain * v, pan);
    }
}

void drum(Mix& m, double start, float gain, bool kick, Noise& noise) {
    const size_t s0 = static_cast<size_t>(start * kRate), n = static_cast<size_t>(0.25 * kRate);
    double ph = 0, y = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v;
        if (kick) {
            // The pitch drops from 140 Hz towards 50 Hz; summing the phase keeps the wave
            // continuous while the frequency changes.
            ph += (50 + 90 * std::exp(-t * 30)) / kRate;
            v = std::sin(kTau * ph) * std::exp(-t * 12);
        } else {
            y += 0.5 * (noise.next() - y);
            v = y * std::exp(-t * 18) + 0.3 * std::sin(kTau * 190 * t) * std::exp(-t * 25);
        }
        m.add(s0 + i, static_cast<float>(gain * v), 0.0f);
    }
}

// "Marching Into Oblivion": a D minor march with drums, a bass ostinato and a brass tune.
Mix marching() {
    const double beat = 60.0 / 104;
    const int bars = 24;
    // The two extra seconds leave room after the last bar.
    Mix m(bars * 4 * beat + 2);
    Noise noise;
    const int bass[4] = {38, 38, 34, 36};  // D, D, Bb, C
    const std::vector<std::vector<int>> tune = {{62, 65, 69, 67}, {65, 64, 62, 62}, {58, 62, 65, 64}, {60, 64, 67, 69},
                                                {69, 70, 69, 67}, {65, 67, 65, 64}, {62, 65, 64, 60}, {62, 62, 0, 0}};
    for (int bar = 0; bar < bars; ++bar) {
        const double t0 = bar * 4 * beat;
        for (int b = 0; b < 4; ++b) {
            drum(m, t0 + b * beat, 0.5f, b % 2 == 0, noise);
            if (b == 3) drum(m, t0 + (b + 0.5) * beat, 0.25f, false, noise);
            brass(m, t0 + b * beat, beat * 0.9, bass[bar % 4], 0.16f, -0.3f);
        }
        if (bar >= 4) {
            // The eight phrases take one bar each: the 20 bars after the introduction play them
            // twice, then the first four again. A 0 is a rest.
            const auto& phrase = tune[(bar - 4) % tune.size()];
            for (int b = 0; b < 4; ++b)
                if (phrase[b]) brass(m, t0 + b * beat, beat * 0.95, phrase[b], 0.12f, 0.25f);
        }
        sinePad(m, t0, 4 * beat, bass[bar % 4] + 24, 0.05f, 0.0f);
    }
    return m;
}

// "Prisoner": a slow A minor lament of plucked arpeggios over a pad.
Mix prisoner() {
    const double beat = 60.0 / 72;
    const int bars = 16;
    Mix m(bars * 4 * beat + 3);
    Noise noise;
    const std::vector<std::vector<int>> chords = {{57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {52, 56, 59}};
    const int melody[16] = {76, 74, 72, 71, 72, 69, 0, 71, 72, 74, 76, 77, 76, 72, 71, 69};
    for (int bar = 0; bar < bars; ++bar) {
        const double t0 = bar * 4 * beat;
        const auto& c = chords[bar % 4];
        // Eight half-beat steps cycle through the chord, the last two an octave up: the first
        // chord gives 57, 60, 64, 57, 60, 64, 69, 72.
        for (int k = 0; k < 8; ++k)
            pluck(m, t0 + k * beat / 2, 1.6, c[k % 3] + (k >= 6 ? 12 : 0), 0.22f, (k % 2) ? 0.3f : -0.3f, noise);
        // The extra half second lets this bar's pad fade out under the next one's fade in.
        for (int note : c) sinePad(m, t0, 4 * beat + 0.5, note - 12, 0.04f, 0.0f);
        if (bar >= 4 && melody[bar] != 0) sinePad(m, t0 + beat, 2.5 * beat, melody[bar], 0.07f, 0.1f);
    }
    return m;
}

void normalize(Mix& m) {
    // The small floor keeps a silent mix from dividing by zero. One factor serves both channels,
    // which preserves the panning.
    float peak = 1e-6f;
    for (size_t i = 0; i < m.left.size(); ++i) peak = std::max({peak, std::fabs(m.left[i]), std::fabs(m.right[i])});
    const float k = 0.8f / peak;
    for (size_t i = 0; i < m.left.size(); ++i) {
        m.left[i] *= k;
        m.right[i] *= k;
    }
}

bool writePages(ogg_stream_state& os, FILE* out, bool flush) {
    ogg_page page;
    // Pageout yields a page only once enough data has gathered, while flush forces out what
    // remains.
    while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
        if (std::fwrite(page.header, 1, page.header_len, out) != static_cast<size_t>(page.header_len)) return false;
        if (std::fwrite(page.body, 1, page.body_len, out) != static_cast<size_t>(page.body_len)) return false;
    }
    return true;
}

bool encode(const Mix& m, const std::string& title, const std::string& path) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, kRate, kQuality) != 0) return false;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", title.c_str());
    vorbis_comment_add_tag(&vc, "ARTIST", "Vexmoor");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, kSerial);
    ogg_packet header, comments, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &code);
    // Flushing here makes the audio start on a fresh page, as Ogg Vorbis requires.
    bool ok = writePages(os, out, true);
    constexpr size_t kChunk = 4096;
    // Runs one round past the last sample to signal the end: 10000 samples go in as 4096, 4096,
    // 1808 and 0.
    for (size_t pos = 0; ok; pos += kChunk) {
        const size_t n = pos < m.left.size() ? std::min(kChunk, m.left.size() - pos) : 0;
        float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(kChunk));
        for (size_t i = 0; i < n; ++i) {
            buf[0][i] = m.left[pos + i];
            buf[1][i] = m.right[pos + i];
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(n));  // 0 marks the end of the stream
        ogg_packet packet;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken here, because the bitrate manager hands them out below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                // After a failed write the packets are still drained, but nothing more is written.
                ok = ok && writePages(os, out, false);
            }
        }
        if (n == 0) break;
    }
    ok = ok && writePages(os, out, true);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // The close comes first so that it runs even after a failure; it can also report buffered data
    // that could not be written.
    return std::fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <track 0|1> <output file>\n", argv[0]);
        return 2;
    }
    const std::string track = argv[1];
    // Encoding goes to a temporary name, and the rename puts it in place only after success, so a
    // failed encode leaves an earlier output untouched.
    const std::string path = std::string(argv[2]) + ".tmp";
    Mix mix = track == "0" ? marching() : prisoner();
    normalize(mix);
    if (!encode(mix, track == "0" ? "Marching Into Oblivion" : "Prisoner", path) ||
        std::rename(path.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
