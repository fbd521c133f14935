// rk77: the program's entry. Reads the options, loads the font, wires the screen,
// console, backend and toolkit together and runs the main program.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "core/program_state.h"
#include "platform/headless_backend.h"
#include "platform/options.h"
#include "platform/regular_file.h"
#include "platform/sdl_backend.h"
#include "platform/trace.h"
#include "shell/commands.h"
#include "shell/parameters.h"
#include "ui/console.h"
#include "ui/font.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace {

// Exit statuses besides the program's own 0 and the end of a script's 3.
constexpr int kExitNoDisplay = 1;
constexpr int kExitBadFont = 1;
constexpr int kExitBadUsage = 2;
constexpr int kExitShotsLost = 1;

void Complain(const std::string& message) {
  std::fprintf(stderr, "rk77: %s\n", message.c_str());
}

// Makes sure an output folder exists and a file can be made in it; says why not.
// A folder that exists but cannot be written would otherwise lose every file of the
// run while the run still looked fine.
bool EnsureFolder(const std::string& dir, const char* option) {
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error)) std::filesystem::create_directories(dir, error);
  if (error || !std::filesystem::is_directory(dir, error)) {
    Complain(std::string("cannot use ") + option + " folder " + dir + " (" +
             (error ? error.message() : "not a folder") + ")");
    return false;
  }
  std::string probe = (std::filesystem::path(dir) / ".rk77-probe-XXXXXX").string();
  int fd = ::mkstemp(probe.data());
  if (fd < 0) {
    Complain(std::string("cannot write into ") + option + " folder " + dir + " (" +
             std::strerror(errno) + ")");
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

// A script is a text of key lines; a file much larger than any sensible script is
// refused rather than read without end (a link to /dev/zero, say).
constexpr size_t kMaxScriptSize = size_t{16} << 20;

int Run(const platform::Options& options) {
  const platform::Settings& settings = options.settings;

  // Everything that can be wrong with the run's inputs is checked before it starts.
  std::vector<platform::ScriptLine> script;
  if (options.headless) {
    base::Outcome<std::string> text = platform::ReadRegularFile(options.scriptPath, kMaxScriptSize);
    if (!text) {
      Complain("cannot read script " + options.scriptPath + " (" + text.message() + ")");
      return kExitBadUsage;
    }
    auto parsed = platform::ParseScript(text.value());
    if (auto* error = std::get_if<platform::ScriptError>(&parsed)) {
      std::fprintf(stderr, "script line %d: %s\n", error->lineNumber, error->message.c_str());
      return kExitBadUsage;
    }
    script = std::get<std::vector<platform::ScriptLine>>(std::move(parsed));
    if (!EnsureFolder(options.shotsDir, "--shots")) return kExitBadUsage;
  }
  if (!options.traceDir.empty() && !EnsureFolder(options.traceDir, "--trace")) return kExitBadUsage;

  auto loaded = ui::LoadPsfFont(settings.fontPath);
  if (!loaded) {
    // The loader's message starts with the file's name; say it once, with its source.
    std::string reason = loaded.message();
    std::string prefix = "Font " + settings.fontPath + ": ";
    if (reason.starts_with(prefix)) reason.erase(0, prefix.size());
    Complain("cannot read font " + settings.fontPath + " (" + settings.fontSource + "): " + reason);
    return kExitBadFont;
  }
  const ui::Font& font = loaded.value();

  std::unique_ptr<platform::ScreenTrace> trace;
  if (!options.traceDir.empty()) trace = std::make_unique<platform::ScreenTrace>(options.traceDir);

  std::unique_ptr<ui::Backend> backend;
  platform::HeadlessBackend* headless = nullptr;
  if (options.headless) {
    auto scripted = std::make_unique<platform::HeadlessBackend>(std::move(script), options.shotsDir,
                                                                trace.get());
    headless = scripted.get();
    backend = std::move(scripted);
  } else {
    auto opened = platform::SdlBackend::Open(trace.get());
    if (auto* why = std::get_if<std::string>(&opened)) {
      Complain(*why + "; to run without a window use --headless --script FILE");
      return kExitNoDisplay;
    }
    backend = std::move(std::get<std::unique_ptr<platform::SdlBackend>>(opened));
  }

  ui::Screen screen(&font);
  ui::Console console(screen);
  console.setBackend(backend.get());
  ui::Toolkit kit(console);
  core::ProgramState state(kit);
  state.settings = settings;
  state.commandLine = options.commandTail;  // start-up turns it into capitals
  state.openAtStart = options.openFile;

  ui::EndOfRun end;
  try {
    shell::RunMainProgram(state);
  } catch (const ui::EndOfRun& e) {
    end = e;
  }
  // A run whose shots were not all written did not do what it was asked: it must not
  // end with the status of a complete run.
  int failedShots = headless ? headless->failedShots() : 0;
  // The window closes before the last words, as the program's own exit does.
  console.setBackend(nullptr);
  backend.reset();
  if (end.exitToDos) std::puts("end of program");
  if (failedShots > 0) {
    Complain(std::to_string(failedShots) + (failedShots == 1 ? " shot was" : " shots were") +
             " not written");
    return kExitShotsLost;
  }
  return end.status;
}

// The program from its arguments to its exit status.
int Main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = platform::ParseOptions(args, [](const char* name) { return std::getenv(name); });
  if (!parsed) {
    Complain(parsed.message());
    return kExitBadUsage;
  }
  const platform::Options& options = parsed.value();
  if (options.help) {
    std::fputs(platform::UsageText(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("%s\n", std::string(shell::kVersionLine).c_str());
    return 0;
  }
  return Run(options);
}

}  // namespace

// Nothing escapes: a failure nobody foresaw (no memory left, say) is named on standard
// error and ends the run with status 1.
int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rk77: unexpected failure: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "rk77: unexpected failure\n");
  }
  return 1;
}
