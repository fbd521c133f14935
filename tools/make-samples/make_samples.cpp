// Writes the synthetic analyzer files of samples/: memories, a bank and a record file,
// encoded with the program's own record writers. The tool keeps its own copy of the
// A-weighting corrections, so a fault in the program's table cannot slip into the
// samples that the program's tests read. The output is the same on every run
// and every machine (own random generator, no library distributions).
//
//   rk77-make-samples OUTDIR

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "curves/memory_record.h"
#include "platform/output_file.h"

namespace {

using core::kBandCount;
using curves::Measurement;
using curves::MemoryRecord;

// splitmix64: small, fast and the same everywhere.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [-1, 1).
  double spread() { return static_cast<double>(next() >> 11) / 4503599627370496.0 - 1.0; }

 private:
  uint64_t state_;
};

// A spectrum in dB, bands 1..30 (element 0 unused).
using Spectrum = std::array<double, kBandCount + 1>;

// Levels between the given (band, dB) corner points, straight lines in between.
Spectrum Shape(std::initializer_list<std::pair<int, double>> corners) {
  std::vector<std::pair<int, double>> points(corners);
  Spectrum s{};
  for (int band = 1; band <= kBandCount; ++band) {
    auto upper =
        std::find_if(points.begin(), points.end(), [&](const auto& p) { return p.first >= band; });
    if (upper == points.begin()) {
      s[band] = upper->second;
    } else if (upper == points.end()) {
      s[band] = points.back().second;
    } else {
      auto lower = upper - 1;
      double t = static_cast<double>(band - lower->first) / (upper->first - lower->first);
      s[band] = lower->second + t * (upper->second - lower->second);
    }
  }
  return s;
}

Spectrum Jitter(Spectrum s, Random& random, double amount) {
  for (int band = 1; band <= kBandCount; ++band) s[band] += amount * random.spread();
  return s;
}

Spectrum Offset(Spectrum s, double dB) {
  for (int band = 1; band <= kBandCount; ++band) s[band] += dB;
  return s;
}

// A-weighting at the nominal 1/3-octave centres 25 Hz .. 20 kHz (IEC 61672-1, to one
// decimal), bands 1..30 (element 0 unused).
constexpr std::array<float, kBandCount + 1> kAWeighting = {
    0.0f,  -44.7f, -39.4f, -34.6f, -30.2f, -26.2f, -22.5f, -19.1f, -16.1f, -13.4f, -10.9f,
    -8.6f, -6.6f,  -4.8f,  -3.2f,  -1.9f,  -0.8f,  0.0f,   0.6f,   1.0f,   1.2f,   1.3f,
    1.2f,  1.0f,   0.5f,   -0.1f,  -1.1f,  -2.5f,  -4.3f,  -6.6f,  -9.3f};

// Energetic sum of the bands (octave bands only for octave data), optionally A-weighted.
double OverallLevel(const Spectrum& s, bool aWeighted, bool octave) {
  double energy = 0;
  for (int band = 1; band <= kBandCount; ++band) {
    if (octave && !core::IsOctaveBand(band)) continue;
    double level = s[band] + (aWeighted ? kAWeighting[static_cast<size_t>(band)] : 0.0);
    energy += std::pow(10.0, level / 10.0);
  }
  return 10.0 * std::log10(energy);
}

struct Settings {
  int weighting = 2;  // overall level: 0 Flat, 1 C-wt, 2 A-wt
  int response = 1;   // 0 Fast, 1 Slow, 2 Peak, 3 Impl
  int decay = 1;      // 1 Slow, 2 Med, 3 Fast
  bool octave = false;
};

uint8_t StatusByte(const Settings& settings) {
  int status = settings.weighting | (settings.response << 2) | (settings.decay << 4);
  if (!settings.octave) status |= 0x40;
  return static_cast<uint8_t>(status);
}

// The analyzer's encoding of a spectrum: a range base in 10 dB steps a little below
// the loudest band, band words in tenths of a dB from it.
Measurement Encode(const Spectrum& s, const Settings& settings) {
  double loudest = 0;
  for (int band = 1; band <= kBandCount; ++band) loudest = std::max(loudest, s[band]);
  int rangeStep = std::clamp(static_cast<int>(std::floor((loudest - 10.0) / 10.0)), 1, 15);
  Measurement m;
  for (int band = 1; band <= kBandCount; ++band) {
    double relative = s[band] - rangeStep * 10.0;
    if (settings.octave && !core::IsOctaveBand(band)) relative = -50.0;  // no value
    long word = std::lround(relative * 10.0);
    m.bandWords[static_cast<size_t>(band - 1)] =
        static_cast<int16_t>(std::clamp(word, -999L, 999L));
  }
  double overall = OverallLevel(s, settings.weighting == 2, settings.octave);
  m.overallWord = static_cast<uint16_t>(curves::kOverallLevelOffset + std::lround(overall * 10.0));
  m.statusByte = StatusByte(settings);
  m.rangeByte = static_cast<uint8_t>(rangeStep);
  return m;
}

uint8_t Bcd(int value) {
  return static_cast<uint8_t>(((value / 10) << 4) | (value % 10));
}

std::array<uint8_t, 6> Date(int month, int day, int hour, int minute, int second) {
  return {Bcd(94), Bcd(month), Bcd(day), Bcd(hour), Bcd(minute), Bcd(second)};
}

MemoryRecord Memory(const std::string& note, const std::array<uint8_t, 6>& date, const Spectrum& s,
                    const Settings& settings) {
  MemoryRecord record;
  record.dateBcd = date;
  record.note = note;
  record.note.resize(40, ' ');
  record.measurement = Encode(s, settings);
  return record;
}

// A bank slot that holds no measurement: range nibble 0, blank note.
MemoryRecord Empty() {
  MemoryRecord record;
  record.measurement.rangeByte = 0;
  return record;
}

void Append(std::vector<uint8_t>& out, std::span<const uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  base::Status written = platform::ReplaceFileContents(
      path.string(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!written) {
    std::fprintf(stderr, "rk77-make-samples: %s\n", written.message().c_str());
    return false;
  }
  std::printf("%s (%zu bytes)\n", path.string().c_str(), bytes.size());
  return true;
}

std::vector<uint8_t> MemoryFile(const MemoryRecord& record) {
  std::vector<uint8_t> bytes{0};  // byte 0 is not used
  Append(bytes, curves::WriteMemoryRecord(record));
  return bytes;
}

// Spectra of the places measured.
Spectrum Office() {  // ventilation rumble, falling towards high frequencies
  return Shape({{1, 52},
                {5, 55},
                {8, 51},
                {11, 46},
                {14, 41},
                {17, 36},
                {20, 31},
                {23, 26},
                {26, 21},
                {30, 14}});
}
Spectrum RoadAtNight() {  // distant traffic: low-frequency tyre and engine noise
  return Shape({{1, 54},
                {4, 57},
                {7, 55},
                {10, 50},
                {14, 47},
                {17, 45},
                {20, 40},
                {23, 34},
                {26, 27},
                {30, 18}});
}
Spectrum PlantRoom() {  // chiller and fan, blade-pass tone at 125 Hz
  Spectrum s = Shape({{1, 84},
                      {5, 90},
                      {8, 92},
                      {11, 88},
                      {14, 85},
                      {17, 82},
                      {20, 79},
                      {23, 75},
                      {26, 70},
                      {30, 61}});
  s[8] += 5;
  return s;
}
Spectrum Lobby() {
  return Shape({{2, 58},
                {5, 56},
                {8, 53},
                {11, 50},
                {14, 47},
                {17, 45},
                {20, 41},
                {23, 36},
                {26, 30},
                {29, 24}});
}
Spectrum SendRoom() {  // loudspeaker noise in the source room, nearly flat
  return Shape({{1, 88}, {4, 94}, {7, 97}, {10, 98}, {20, 98}, {25, 95}, {28, 91}, {30, 86}});
}
// Transmission loss of a plasterboard partition: rising with frequency, a dip near
// coincidence at 2.5 kHz.
Spectrum PartitionLoss() {
  return Shape({{1, 22},
                {7, 28},
                {10, 33},
                {13, 38},
                {16, 43},
                {19, 48},
                {21, 45},
                {23, 50},
                {26, 54},
                {30, 56}});
}

bool MakeSamples(const std::filesystem::path& dir) {
  Random random(1994);
  Settings aSlow;  // A-weighted overall level, slow response, slow filters, 1/3-octave
  bool ok = true;

  ok &= WriteFile(dir / "OFFICE.MEM",
                  MemoryFile(Memory("Open office 3rd floor, AHU on", Date(8, 15, 13, 5, 9),
                                    Jitter(Office(), random, 0.8), aSlow)));
  ok &= WriteFile(dir / "ROAD.MEM",
                  MemoryFile(Memory("Elm Road kerbside, night", Date(8, 16, 2, 40, 12),
                                    Jitter(RoadAtNight(), random, 1.5), aSlow)));
  Settings fastFlat{0, 0, 3, false};
  ok &= WriteFile(dir / "PLANT.MEM",
                  MemoryFile(Memory("Basement plant room, chiller 2", Date(8, 17, 10, 22, 47),
                                    Jitter(PlantRoom(), random, 0.6), fastFlat)));
  Settings octave{2, 1, 2, true};
  ok &= WriteFile(dir / "LOBBY.MEM",
                  MemoryFile(Memory("Entrance lobby, octave bands", Date(8, 17, 11, 3, 30),
                                    Jitter(Lobby(), random, 0.5), octave)));

  Settings flatSlow{0, 1, 1, false};
  Spectrum send = Jitter(SendRoom(), random, 0.7);
  ok &= WriteFile(dir / "SEND.MEM", MemoryFile(Memory("Partition test, source room",
                                                      Date(9, 2, 14, 10, 0), send, flatSlow)));
  Spectrum receive = send;
  Spectrum loss = PartitionLoss();
  for (int band = 1; band <= kBandCount; ++band) receive[band] -= loss[band];
  receive = Jitter(receive, random, 0.8);
  ok &= WriteFile(dir / "RECV.MEM", MemoryFile(Memory("Partition test, receiving room",
                                                      Date(9, 2, 14, 16, 30), receive, flatSlow)));

  // A survey around a building site: boundary positions through the day, some unused.
  std::vector<uint8_t> bank;
  const char* places[] = {"North gate",    "North fence",   "Site office",   "Tower crane",
                          "East boundary", "Piling rig",    "School side",   "South fence",
                          "Car park",      "West boundary", "Concrete pump", "Canal path",
                          "Houses, No 12", "Houses, No 30", "Main gate"};
  int placeIndex = 0;
  for (int n = 0; n < curves::kBankMemoryCount; ++n) {
    if (n == 6 || n == 11 || n == 17 || n == 18 || n == 19) {
      Append(bank, curves::WriteMemoryRecord(Empty()));
      continue;
    }
    const char* place = places[placeIndex++ % 15];
    double busy = 6.0 * random.spread();
    Spectrum s = Jitter(Offset(RoadAtNight(), 8.0 + busy), random, 2.0);
    std::string note = "Site survey pos " + std::to_string(n + 1) + ": " + place;
    int minute = 5 + 3 * n;
    Append(bank, curves::WriteMemoryRecord(
                     Memory(note, Date(9, 14, 9 + minute / 60, minute % 60, 10 + n), s, aSlow)));
  }
  ok &= WriteFile(dir / "SITE.MBK", bank);

  // Thirty one-second frames of a lorry passing, two frames missed by the analyzer.
  constexpr int kFrames = 30;
  std::vector<uint8_t> record;
  Append(record, curves::WriteRecordFileHeader(kFrames));
  for (int frame = 1; frame <= kFrames; ++frame) {
    if (frame == 12 || frame == 23) {
      Append(record, curves::WriteFrameRecord(Measurement{}));
      continue;
    }
    double distance = (frame - 15.5) / 4.0;
    double passBy = 18.0 / (1.0 + distance * distance);
    Spectrum s = Jitter(Offset(RoadAtNight(), passBy), random, 1.2);
    Settings frameSettings{2, 0, 3, false};
    Append(record, curves::WriteFrameRecord(Encode(s, frameSettings)));
  }
  ok &= WriteFile(dir / "TRAFFIC.REC", record);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: rk77-make-samples OUTDIR\n");
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    std::fprintf(stderr, "rk77-make-samples: cannot create %s: %s\n", dir.string().c_str(),
                 error.message().c_str());
    return 1;
  }
  return MakeSamples(dir) ? 0 : 1;
}
