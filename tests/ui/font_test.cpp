#include "ui/font.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <vector>

#include "ui/screen.h"

namespace ui {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr const char* kDefaultFont = "/usr/share/consolefonts/Uni2-VGA8.psf.gz";

// Glyph n of the synthetic fonts: row r holds n + r, so every glyph is told apart.
Font::Glyph TestGlyph(size_t n) {
  Font::Glyph g;
  for (size_t r = 0; r < g.size(); ++r) g[r] = static_cast<uint8_t>(n + r + 1);
  return g;
}

void AppendGlyphs(Bytes& out, size_t count, size_t height = 8) {
  for (size_t n = 0; n < count; ++n)
    for (size_t r = 0; r < height; ++r) out.push_back(TestGlyph(n)[r % 8]);
}

void AppendU32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// PSF1 with 256 glyphs; table[n] lists glyph n's 16-bit entries (0xFFFF is added).
Bytes Psf1(const std::vector<std::vector<uint16_t>>& table, uint8_t height = 8) {
  Bytes out = {0x36, 0x04, static_cast<uint8_t>(table.empty() ? 0 : 2), height};
  AppendGlyphs(out, 256, height);
  if (table.empty()) return out;
  for (size_t n = 0; n < 256; ++n) {
    std::vector<uint16_t> entries = n < table.size() ? table[n] : std::vector<uint16_t>{};
    entries.push_back(0xFFFF);
    for (uint16_t e : entries) {
      out.push_back(static_cast<uint8_t>(e));
      out.push_back(static_cast<uint8_t>(e >> 8));
    }
  }
  return out;
}

// PSF2 with `count` glyphs; table[n] is glyph n's UTF-8 table text (0xFF is added).
Bytes Psf2(size_t count, const std::vector<std::string>& table, uint32_t height = 8) {
  Bytes out = {0x72, 0xB5, 0x4A, 0x86};
  for (uint32_t v : {0u, 32u, 1u, static_cast<uint32_t>(count), height, height, 8u})
    AppendU32(out, v);
  AppendGlyphs(out, count, height);
  for (size_t n = 0; n < count; ++n) {
    if (n < table.size()) out.insert(out.end(), table[n].begin(), table[n].end());
    out.push_back(0xFF);
  }
  return out;
}

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("rk77-font-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const Bytes& bytes) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // A pipe nobody writes: opening it for reading the usual way waits for ever.
  std::string Fifo(const std::string& name) {
    std::string path = (dir_ / name).string();
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
  }
  std::string WriteGz(const std::string& name, const Bytes& bytes) {
    std::string path = (dir_ / name).string();
    gzFile f = gzopen(path.c_str(), "wb");
    gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size()));
    gzclose(f);
    return path;
  }

  fs::path dir_;
};

Bytes ReadDefaultFontBytes() {
  Bytes bytes;
  gzFile f = gzopen(kDefaultFont, "rb");
  if (!f) return bytes;
  uint8_t chunk[4096];
  for (int n; (n = gzread(f, chunk, sizeof chunk)) > 0;)
    bytes.insert(bytes.end(), chunk, chunk + n);
  gzclose(f);
  return bytes;
}

TEST(FontStandInTest, EveryCodeShowsAVisibleStandIn) {
  Font font;
  EXPECT_GE(std::popcount(std::bit_cast<uint64_t>(Font::StandIn())), 8);
  for (int code = 0; code < 256; ++code) {
    EXPECT_FALSE(font.hasGlyph(static_cast<uint8_t>(code)));
    EXPECT_EQ(font.glyph(static_cast<uint8_t>(code)), Font::StandIn());
  }
}

TEST_F(FontTest, DefaultFontLacksExactlySevenCodes) {
  auto loaded = LoadPsfFont(kDefaultFont);
  ASSERT_TRUE(loaded) << loaded.message();
  const Font& font = loaded.value();
  std::set<int> missing;
  for (int code = 0; code < 256; ++code) {
    if (!font.hasGlyph(static_cast<uint8_t>(code))) {
      missing.insert(code);
      EXPECT_EQ(font.glyph(static_cast<uint8_t>(code)), Font::StandIn()) << code;
    }
  }
  EXPECT_EQ(missing, (std::set<int>{16, 17, 158, 169, 236, 239, 240}));
  EXPECT_EQ(font.glyph(0), Font::Glyph{});
  EXPECT_EQ(font.glyph(' '), Font::Glyph{});
  for (uint8_t code : std::initializer_list<uint8_t>{'A', '~', 1, 205, 219})
    EXPECT_NE(font.glyph(code), Font::Glyph{}) << int{code};
  EXPECT_EQ(font.glyph(219), Font::Glyph({255, 255, 255, 255, 255, 255, 255, 255}));  // full block
}

TEST_F(FontTest, TextCellsShowTheGlyphBits) {
  auto loaded = LoadPsfFont(kDefaultFont);
  ASSERT_TRUE(loaded) << loaded.message();
  const Font& font = loaded.value();
  Screen screen(&font);
  screen.drawText(3, 2, "A");
  screen.drawText(5, 2, "g", TextStyle::kReverse);
  for (int line = 0; line < 8; ++line) {
    for (int bit = 0; bit < 8; ++bit) {
      int on = (font.glyph('A')[line] >> (7 - bit)) & 1;
      EXPECT_EQ(screen.pixel(16 + bit, 8 + line), on) << "A line " << line << " bit " << bit;
      int off = (font.glyph('g')[line] >> (7 - bit)) & 1;
      EXPECT_EQ(screen.pixel(32 + bit, 8 + line), 1 - off) << "g line " << line << " bit " << bit;
    }
  }
  EXPECT_EQ(screen.code(3, 2), 'A');
}

// Dim text keeps every other pixel of the glyph, in a checkerboard; dim reverse video
// the same on a lit ground.
TEST_F(FontTest, DimTextShowsHalfOfEachGlyph) {
  auto loaded = LoadPsfFont(kDefaultFont);
  ASSERT_TRUE(loaded) << loaded.message();
  const Font& font = loaded.value();
  Screen screen(&font);
  screen.drawText(3, 2, "B", TextStyle::kDim);
  screen.drawText(5, 2, "B", TextStyle::kDimReverse);
  int kept = 0, glyph = 0;
  for (int line = 0; line < 8; ++line) {
    for (int bit = 0; bit < 8; ++bit) {
      int on = (font.glyph('B')[line] >> (7 - bit)) & 1;
      int shown = on && (line + bit) % 2 == 0;
      EXPECT_EQ(screen.pixel(16 + bit, 8 + line), shown) << "line " << line << " bit " << bit;
      EXPECT_EQ(screen.pixel(32 + bit, 8 + line), 1 - shown) << "line " << line << " bit " << bit;
      glyph += on;
      kept += shown;
    }
  }
  EXPECT_GT(kept, glyph / 4) << "still readable";
  EXPECT_LT(kept, glyph);
  EXPECT_EQ(screen.code(3, 2), 'B');
  EXPECT_EQ(screen.style(3, 2), TextStyle::kDim);
}

TEST_F(FontTest, MapsCodesThroughTheUnicodeTable) {
  // PSF1: glyph 5 is 'A', glyph 6 lists 'A' again (the first glyph wins) and U+263A
  // (code 1); glyph 7 holds 'B' only inside a sequence, so 'B' stays missing.
  std::vector<std::vector<uint16_t>> table1(8);
  table1[5] = {0x41};
  table1[6] = {0x41, 0x263A};
  table1[7] = {0xFFFE, 0x42, 0x301};
  // PSF2: glyph 3 is U+00E9 (code 130), glyph 4 U+2588 (code 219), glyph 9 'C' after a
  // byte that is no UTF-8.
  std::vector<std::string> table2(10);
  table2[3] = "\xC3\xA9";
  table2[4] = "\xE2\x96\x88";
  table2[9] =
      "\x80"
      "C";
  struct Case {
    const char* name;
    std::string path;
    std::vector<std::pair<uint8_t, size_t>> glyphs;  // code, glyph number in the file
    std::vector<uint8_t> missing;
  };
  const Case cases[] = {
      {"psf1", Write("a.psf", Psf1(table1)), {{'A', 5}, {1, 6}}, {'B', 'C', 130}},
      {"psf1 gzip", WriteGz("a.psf.gz", Psf1(table1)), {{'A', 5}, {1, 6}}, {'B'}},
      {"psf2", Write("b.psf", Psf2(10, table2)), {{130, 3}, {219, 4}, {'C', 9}}, {'A'}},
      {"psf2 gzip", WriteGz("b.psf.gz", Psf2(10, table2)), {{130, 3}, {'C', 9}}, {'A'}},
      // Without a table the glyphs stand in code page order.
      {"psf1 without table", Write("c.psf", Psf1({})), {{'A', 65}, {130, 130}, {255, 255}}, {}},
  };
  for (const Case& c : cases) {
    auto loaded = LoadPsfFont(c.path);
    ASSERT_TRUE(loaded) << c.name << ": " << loaded.message();
    const Font& font = loaded.value();
    for (auto [code, glyph] : c.glyphs) {
      EXPECT_TRUE(font.hasGlyph(code)) << c.name << " code " << int{code};
      EXPECT_EQ(font.glyph(code), TestGlyph(glyph)) << c.name << " code " << int{code};
    }
    for (uint8_t code : c.missing) {
      EXPECT_FALSE(font.hasGlyph(code)) << c.name << " code " << int{code};
      EXPECT_EQ(font.glyph(code), Font::StandIn()) << c.name << " code " << int{code};
    }
    EXPECT_EQ(font.glyph(0), Font::Glyph{}) << c.name;
    EXPECT_EQ(font.glyph(' '), Font::Glyph{}) << c.name;
  }
}

TEST_F(FontTest, RefusesWhatIsNoUsableFontWithAMessage) {
  std::vector<std::vector<uint16_t>> table(1, {0x41});
  Bytes psf1 = Psf1(table);
  Bytes cutGlyphs(psf1.begin(), psf1.begin() + 1000);
  Bytes cutTable(psf1.begin(), psf1.end() - 3);
  Bytes psf2 = Psf2(4, {"A"});
  Bytes psf2HugeCount = psf2;
  psf2HugeCount[16] = psf2HugeCount[17] = psf2HugeCount[18] = psf2HugeCount[19] = 0xFF;
  Bytes psf2BadHeaderSize = psf2;
  psf2BadHeaderSize[8] = 0x10;
  Bytes psf2FarHeader = psf2;
  psf2FarHeader[11] = 0x40;
  struct Case {
    const char* name;
    std::string path;
    const char* expected;
  };
  const Case cases[] = {
      {"missing", (dir_ / "none.psf").string(), "cannot open"},
      {"folder", dir_.string(), "cannot read (it is a folder)"},
      {"fifo", Fifo("font.fifo"), "cannot read (it is not a regular file)"},
      {"device", "/dev/zero", "cannot read (it is not a regular file)"},
      {"empty", Write("empty.psf", {}), "not a PSF font"},
      {"text", Write("text.psf", {'h', 'e', 'l', 'l', 'o', '\n'}), "not a PSF font"},
      {"8 x 16 psf1", Write("tall1.psf", Psf1(table, 16)), "glyphs are not 8 x 8"},
      {"8 x 16 psf2", WriteGz("tall2.psf.gz", Psf2(4, {}, 16)), "glyphs are not 8 x 8"},
      {"glyphs cut", Write("cut1.psf", cutGlyphs), "truncated"},
      {"table cut", Write("cut2.psf", cutTable), "truncated"},
      {"psf2 header cut", Write("cut3.psf", Bytes(psf2.begin(), psf2.begin() + 20)), "truncated"},
      {"psf2 count huge", Write("huge.psf", psf2HugeCount), "truncated"},
      {"psf2 header size", Write("hs.psf", psf2BadHeaderSize), "not a PSF font"},
      {"psf2 header past the end", Write("far.psf", psf2FarHeader), "truncated"},
      // A small gzip file that unpacks to more than any font holds is not unpacked whole.
      {"unpacks past 4 MiB", WriteGz("bomb.psf.gz", Bytes((4u << 20) + 1, 0)),
       "not a PSF font (too large)"},
  };
  for (const Case& c : cases) {
    auto loaded = LoadPsfFont(c.path);
    ASSERT_FALSE(loaded) << c.name;
    const std::string& message = loaded.message();
    EXPECT_NE(message.find(c.path), std::string::npos) << c.name << ": " << message;
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": " << message;
  }
}

TEST_F(FontTest, SurvivesEveryCutAndGarbledBytesOfTheRealFont) {
  Bytes real = ReadDefaultFontBytes();
  ASSERT_GT(real.size(), 2052u);
  // Every proper prefix lacks part of the glyphs or the table: always refused.
  for (size_t length = 0; length < real.size(); length += length < 2100 ? 1 : 5) {
    std::string path =
        Write("cut.psf", Bytes(real.begin(), real.begin() + static_cast<long>(length)));
    auto loaded = LoadPsfFont(path);
    ASSERT_FALSE(loaded) << "length " << length;
  }
  // Garbled copies load or are refused, never read past the buffer (run under ASan).
  std::mt19937 random(77);
  for (int round = 0; round < 300; ++round) {
    Bytes garbled = real;
    for (int k = 0; k < 8; ++k) {
      size_t at = round % 2 ? random() % 4 : 2052 + random() % (garbled.size() - 2052);
      garbled[at] = static_cast<uint8_t>(random());
    }
    auto loaded = LoadPsfFont(Write("garbled.psf", garbled));
    if (loaded) {
      EXPECT_EQ(loaded.value().glyph(' '), Font::Glyph{});
    }
  }
}

}  // namespace
}  // namespace ui
