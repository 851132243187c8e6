// The notification chirp: two rising whistled notes, a short one and a
// longer, higher one that fades out, as a 1.3 s PCM WAVE file
// (2 channels, 48 kHz, 16 bits).
#include <cmath>

#include "art/art.h"

namespace {

const int kRate = 48000, kChannels = 2, kBits = 16;
const double kSeconds = 1.3;
const double kPi = 3.14159265358979323846;

struct Note {
  double start, length;  // seconds
  double from_hz, to_hz; // the pitch glides up over the note
  double level;
};
const Note kNotes[] = {{0.02, 0.30, 1650, 2250, 0.42}, {0.40, 0.86, 2100, 2900, 0.40}};

void PutU16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

}  // namespace

std::vector<uint8_t> NotifyWave() {
  const int frames = int(kSeconds * kRate);
  std::vector<double> samples(size_t(frames), 0.0);
  for (const Note& note : kNotes) {
    double phase = 0;
    const int first = int(note.start * kRate), count = int(note.length * kRate);
    for (int i = 0; i < count && first + i < frames; ++i) {
      const double t = double(i) / kRate, u = t / note.length;
      // Fast glide at first that settles, with a little warble.
      const double hz = note.from_hz + (note.to_hz - note.from_hz) * (1 - std::exp(-6 * u)) +
                        40 * std::sin(2 * kPi * 18 * t);
      phase += 2 * kPi * hz / kRate;
      const double attack = std::fmin(1.0, t / 0.008);
      const double envelope = attack * std::exp(-3.2 * u) * (1 - u * u * u * u);
      samples[size_t(first + i)] += note.level * envelope * (std::sin(phase) + 0.25 * std::sin(2 * phase));
    }
  }
  std::vector<uint8_t> out;
  const uint32_t data_bytes = uint32_t(frames * kChannels * kBits / 8);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  PutU32(out, 36 + data_bytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, kChannels);
  PutU32(out, kRate);
  PutU32(out, kRate * kChannels * kBits / 8);
  PutU16(out, kChannels * kBits / 8);
  PutU16(out, kBits);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  PutU32(out, data_bytes);
  for (double s : samples) {
    const long v = std::lround(std::fmax(-1.0, std::fmin(1.0, s)) * 32767);
    for (int c = 0; c < kChannels; ++c) PutU16(out, unsigned(uint16_t(int16_t(v))));
  }
  return out;
}
