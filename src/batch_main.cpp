// rk77-batch: the program's work on analyzer and graph files without the window.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "batch/cli.h"
#include "batch/progress.h"
#include "batch/run.h"
#include "core/parameters_file.h"
#include "platform/options.h"

namespace {

int Main(int argc, char** argv) {
  // rate and export write thousands of items: into a pipe or a file they go in 64 KiB
  // writes, not one a standard 4 KiB buffer (the deliverer of the work pool writes them
  // all, so each system call is time the other workers may wait for). A terminal keeps
  // its line buffering. glibc takes a size only together with a buffer.
  static char outputBuffer[64 << 10];
  if (!::isatty(STDOUT_FILENO)) std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  std::vector<std::string> args(argv + 1, argv + argc);
  batch::ParsedArguments parsed = batch::ParseBatchArguments(std::move(args));
  if (auto* text = std::get_if<batch::ShowText>(&parsed)) {
    std::fputs(text->text.c_str(), stdout);
    return batch::FinishOutput(stdout, stderr, batch::kExitDone);
  }
  if (auto* error = std::get_if<batch::UsageError>(&parsed)) {
    std::fprintf(stderr, "rk77-batch: %s (rk77-batch --help shows the usage)\n",
                 error->message.c_str());
    return batch::kExitUsage;
  }
  auto& options = std::get<batch::BatchOptions>(parsed);

  batch::RunContext context;
  context.progressBar = batch::StderrIsTerminal();
  const char* font = std::getenv("RK77_FONT");
  context.fontPath = font && *font ? font : platform::kDefaultFont;
  auto environment = [](const char* name) { return std::getenv(name); };
  std::filesystem::path parameters = core::ParametersFilePath(environment);
  std::error_code missing;
  if (std::filesystem::exists(std::filesystem::symlink_status(parameters, missing))) {
    if (core::Outcome<core::Parameters> read = core::ReadParametersFile(parameters))
      context.parameters = std::move(read).value();
    else
      std::fprintf(stderr, "rk77-batch: %s not read (%s); the title block has no company names\n",
                   parameters.string().c_str(), read.message().c_str());
  }
  return batch::RunBatch(std::move(options), context);
}

}  // namespace

// Nothing escapes: a failure nobody foresaw (no memory left, say) is named on standard
// error and ends the run with status 1.
int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rk77-batch: unexpected failure: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "rk77-batch: unexpected failure\n");
  }
  return batch::kExitSomeRefused;
}
