// The graph-file reader on any bytes. A file it takes is written and read again to the
// same bytes, and drawn as Get Plot then shows it: levels, modes and labels from a
// damaged file must not crash the page. A refused file gives a message.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fuzz_check.h"
#include "graphfile/graph_file.h"
#include "graphfile/graph_file_format.h"
#include "plot/plot_page.h"
#include "ui/console.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace {

// Answers every wait with Enter, as a user dismissing the page's messages would; a
// page that keeps on waiting ends the run after a while.
class EnterEachWait : public ui::Backend {
 public:
  void waitForInput(ui::Console& console, std::optional<std::chrono::milliseconds>) override {
    if (++waits_ > 100) throw ui::EndOfRun{3, false};
    console.pushKey(ui::kKeyEnter);
  }
  void setPointerVisible(bool) override {}
  void warpPointer(int, int) override {}

 private:
  int waits_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The program reads no more than the largest file it could have written.
  std::span<const uint8_t> bytes(data, std::min(size, graphfile::kMaxGraphFileSize));
  graphfile::GraphFileResult result = graphfile::ReadGraphFile(bytes);
  if (!result.ok()) {
    FUZZ_EXPECT(!result.error.message().empty());
    return 0;
  }
  const graphfile::GraphFileContents& contents = *result.contents;
  std::vector<uint8_t> written = graphfile::WriteGraphFile(contents);
  graphfile::GraphFileResult again = graphfile::ReadGraphFile(written);
  FUZZ_EXPECT(again.ok());
  FUZZ_EXPECT(graphfile::WriteGraphFile(*again.contents) == written);

  ui::Screen screen;
  ui::Console console(screen);
  EnterEachWait backend;
  console.setBackend(&backend);
  ui::Toolkit kit(console);
  core::ProgramState state(kit);
  graphfile::TakeOver(state, contents);
  try {
    plot::RedrawGraph(state);
  } catch (const ui::EndOfRun&) {
  }
  return 0;
}
