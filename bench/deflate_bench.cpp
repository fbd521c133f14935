// The program's deflater beside the libraries a user would reach for instead, on the
// same rows: libdeflate's fastest level and zlib's fastest and default levels. Each
// benchmark's "bytes" counter is the stream or file it made, so one run prints the
// time and the size of each side by side:
//   the report figure (1600 x 1200) as a PNG, encoded from cairo's pixels;
//   the page PNG's rows at 640 x 480 and 3200 x 2400 (of which most repeat);
//   the screen PDF's image (640 x 200 bits).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "encode/figure_png.h"
#include "encode/page_image.h"
#include "encode/row_deflate.h"
#include "encode/screen_row_bits.h"
#include "platform/options.h"
#include "plot/plot_page.h"
#include "plot/report_painter.h"
#include "support/room_curve.h"
#include "ui/console.h"
#include "ui/font.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace {

void FillPage(core::ProgramState& state) {
  state.parameters.companyName1 = "Acme Acoustics";
  state.firstCurve = testing_support::RoomCurve(45.0f, 78.0f);
  state.secondCurve = testing_support::RoomCurve(35.0f, 78.0f);
}

const ui::Screen& GraphScreen() {
  static ui::Font font = [] {
    auto loaded = ui::LoadPsfFont(platform::kDefaultFont);
    return loaded ? loaded.value() : ui::Font();
  }();
  static ui::Screen screen(&font);
  static bool drawn = false;
  if (!drawn) {
    ui::Console console(screen);
    ui::Toolkit kit(console);
    core::ProgramState state(kit);
    FillPage(state);
    plot::RedrawGraph(state);
    drawn = true;
  }
  return screen;
}

// The report figure's pixels: the PNG the program makes of the NC page, read back into
// a cairo surface.
cairo_surface_t* FigureSurface() {
  static cairo_surface_t* surface = [] {
    ui::Screen screen;
    ui::Console console(screen);
    ui::Toolkit kit(console);
    core::ProgramState state(kit);
    FillPage(state);
    state.graphInfo.graphMode = core::kModeNc;
    const plot::PageLayout page = plot::LayOutPage(plot::PageInputOf(state));
    core::Outcome<std::string> figure =
        plot::MakeReportFigure(page, core::FigureFormat::kPng, 1600);
    struct Reader {
      std::string bytes;
      size_t at = 0;
    } reader{figure ? figure.value() : std::string()};
    return cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
          auto* r = static_cast<Reader*>(closure);
          if (r->at + length > r->bytes.size()) return CAIRO_STATUS_READ_ERROR;
          std::memcpy(data, r->bytes.data() + r->at, length);
          r->at += length;
          return CAIRO_STATUS_SUCCESS;
        },
        &reader);
  }();
  return surface;
}

// The figure's rows as a PNG holds them: filter byte 0, then R, G, B a pixel.
std::vector<uint8_t> FigureRows() {
  cairo_surface_t* surface = FigureSurface();
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<uint8_t> rows;
  for (int y = 0; y < height; ++y) {
    rows.push_back(0);
    for (int x = 0; x < width; ++x) {
      uint32_t p;
      std::memcpy(&p, data + static_cast<size_t>(y) * stride + 4 * static_cast<size_t>(x), 4);
      for (int shift : {16, 8, 0}) rows.push_back(static_cast<uint8_t>(p >> shift));
    }
  }
  return rows;
}

// The page PNG's rows (filter byte 0, then the packed bits) at `width`, as zlib inflates
// the program's own file.
std::vector<uint8_t> PageRows(int width) {
  auto encoded = encode::EncodePagePng(GraphScreen(), width, {});
  const auto& png = encoded.value();
  std::vector<uint8_t> idat;
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length =
        static_cast<uint32_t>(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
    if (std::memcmp(png.data() + at + 4, "IDAT", 4) == 0)
      idat.insert(idat.end(), png.begin() + static_cast<long>(at + 8),
                  png.begin() + static_cast<long>(at + 8 + length));
    at += 12 + length;
  }
  const int height = encode::PageHeight(width);
  std::vector<uint8_t> rows(static_cast<size_t>(height) *
                            ((static_cast<size_t>(width) + 7) / 8 + 1));
  uLongf size = static_cast<uLongf>(rows.size());
  uncompress(rows.data(), &size, idat.data(), static_cast<uLong>(idat.size()));
  return rows;
}

std::vector<uint8_t> PdfImageRows() {
  std::vector<uint8_t> rows(encode::kScreenRowBitBytes * ui::kScreenHeight);
  for (int r = 0; r < ui::kScreenHeight; ++r)
    encode::ScreenRowBits(GraphScreen(), r, true, rows.data() + r * encode::kScreenRowBitBytes);
  return rows;
}

// --- ours ---

void BM_FigurePngEncode(benchmark::State& bench) {
  cairo_surface_t* surface = FigureSurface();
  std::string png;
  for (auto _ : bench) {
    encode::EncodeFigurePng(surface, png);
    benchmark::DoNotOptimize(png.data());
  }
  bench.counters["bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_FigurePngEncode)->Unit(benchmark::kMicrosecond);

// The PDF image's stream as the PDF page makes it: equal rows as repeats.
void BM_PdfImageDeflate(benchmark::State& bench) {
  const std::vector<uint8_t> rows = PdfImageRows();
  const size_t n = encode::kScreenRowBitBytes;
  encode::RowDeflater deflater;
  std::vector<uint8_t> out;
  for (auto _ : bench) {
    out.clear();
    deflater.start(n, &out);
    size_t repeats = 0;
    for (size_t r = 0; r < ui::kScreenHeight; ++r) {
      if (r > 0 && std::memcmp(&rows[r * n], &rows[(r - 1) * n], n) == 0) {
        ++repeats;
        continue;
      }
      deflater.repeat(repeats);
      deflater.row(&rows[r * n]);
      repeats = 0;
    }
    deflater.repeat(repeats);
    deflater.finish();
    benchmark::DoNotOptimize(out.data());
  }
  bench.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_PdfImageDeflate)->Unit(benchmark::kMicrosecond);

// --- the libraries on the same bytes ---

void Libdeflate(benchmark::State& bench, const std::vector<uint8_t>& rows, int level) {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
  std::vector<uint8_t> out(libdeflate_zlib_compress_bound(compressor, rows.size()));
  size_t size = 0;
  for (auto _ : bench) {
    size = libdeflate_zlib_compress(compressor, rows.data(), rows.size(), out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  libdeflate_free_compressor(compressor);
  bench.counters["bytes"] = static_cast<double>(size);
}
void Zlib(benchmark::State& bench, const std::vector<uint8_t>& rows, int level) {
  std::vector<uint8_t> out(compressBound(static_cast<uLong>(rows.size())));
  uLongf size = 0;
  for (auto _ : bench) {
    size = static_cast<uLongf>(out.size());
    compress2(out.data(), &size, rows.data(), static_cast<uLong>(rows.size()), level);
    benchmark::DoNotOptimize(out.data());
  }
  bench.counters["bytes"] = static_cast<double>(size);
}

void BM_FigureRowsLibdeflate(benchmark::State& bench) {
  static const std::vector<uint8_t> rows = FigureRows();
  Libdeflate(bench, rows, static_cast<int>(bench.range(0)));
}
BENCHMARK(BM_FigureRowsLibdeflate)->Arg(1)->Unit(benchmark::kMicrosecond);
void BM_FigureRowsZlib(benchmark::State& bench) {
  static const std::vector<uint8_t> rows = FigureRows();
  Zlib(bench, rows, static_cast<int>(bench.range(0)));
}
BENCHMARK(BM_FigureRowsZlib)->Arg(1)->Arg(6)->Unit(benchmark::kMicrosecond);

void BM_PageRowsLibdeflate(benchmark::State& bench) {
  const std::vector<uint8_t> rows = PageRows(static_cast<int>(bench.range(0)));
  Libdeflate(bench, rows, 1);
}
BENCHMARK(BM_PageRowsLibdeflate)->Arg(640)->Arg(3200)->Unit(benchmark::kMicrosecond);
void BM_PageRowsZlib(benchmark::State& bench) {
  const std::vector<uint8_t> rows = PageRows(static_cast<int>(bench.range(0)));
  Zlib(bench, rows, 1);
}
BENCHMARK(BM_PageRowsZlib)->Arg(640)->Arg(3200)->Unit(benchmark::kMicrosecond);

void BM_PdfImageLibdeflate(benchmark::State& bench) {
  const std::vector<uint8_t> rows = PdfImageRows();
  Libdeflate(bench, rows, 1);
}
BENCHMARK(BM_PdfImageLibdeflate)->Unit(benchmark::kMicrosecond);

}  // namespace
