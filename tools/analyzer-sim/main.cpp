// A stand-in for the RK77 analyzer on a pseudo-terminal, for the demo and the tests.
//
//   rk77-analyzer-sim --dir DIR --link PATH [--baud 9600] [--log FILE [--log-times]]
//                     [faults...]
//
// Opens a pseudo-terminal, makes PATH a symbolic link to its device, prints
// "READY PATH" and answers as the analyzer does, serving the files of DIR, until it
// is stopped (SIGTERM, SIGINT); PATH is removed then. Without --baud the answers go
// out as fast as the terminal takes them; with it they are paced at 11 bits a byte.
// --log appends what the analyzer was asked, a line each; --log-times puts the
// seconds of the monotonic clock in front of each line (for the link benchmark).
// Faults: --silent --no-d-ack --late-d-ack SECONDS --no-filespec-ack --no-t-ack
//         --no-block-count --wordy-block-count --zero-blocks --drop-block N
//         --extra-bytes N --bad-names
// --late-d-ack sends the first acknowledge of "D" SECONDS late (logged as "LATE A").

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>

#include "analyzer.h"

namespace {

using Clock = std::chrono::steady_clock;

volatile sig_atomic_t stopRequested = 0;
void RequestStop(int) {
  stopRequested = 1;
}

int Usage(const char* why) {
  std::fprintf(
      stderr,
      "rk77-analyzer-sim: %s\n"
      "usage: rk77-analyzer-sim --dir DIR --link PATH [--baud N] [--log FILE [--log-times]]\n"
      "       [--silent] [--no-d-ack] [--late-d-ack SECONDS] [--no-filespec-ack] [--no-t-ack]\n"
      "       [--no-block-count] [--wordy-block-count] [--zero-blocks] [--drop-block N]\n"
      "       [--extra-bytes N] [--bad-names]\n",
      why);
  return 2;
}

bool ParseCount(const char* text, int low, int& value) {
  char* end = nullptr;
  long number = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || number < low || number > 1000000) return false;
  value = static_cast<int>(number);
  return true;
}

// The pseudo-terminal: the master end this program talks on, and the device end kept
// open as well, so that the master never sees a hang-up between the computer's runs.
struct Terminal {
  int master = -1;
  int device = -1;
  std::string deviceName;
};

bool OpenTerminal(Terminal& terminal, std::string& error) {
  terminal.master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (terminal.master < 0 || grantpt(terminal.master) != 0 || unlockpt(terminal.master) != 0) {
    error = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  const char* name = ptsname(terminal.master);
  if (!name) {
    error = "the pseudo-terminal has no device name";
    return false;
  }
  terminal.deviceName = name;
  terminal.device = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  termios line{};
  if (terminal.device < 0 || tcgetattr(terminal.device, &line) != 0) {
    error = "cannot open " + terminal.deviceName + ": " + std::strerror(errno);
    return false;
  }
  cfmakeraw(&line);
  tcsetattr(terminal.device, TCSANOW, &line);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder, link, logPath;
  int baud = 0;
  bool logTimes = false;
  sim::Faults faults;
  // The faults that are switched on by their name alone.
  struct FaultFlag {
    std::string_view name;
    bool sim::Faults::*flag;
  };
  constexpr FaultFlag kFaultFlags[] = {
      {"--silent", &sim::Faults::silent},
      {"--no-d-ack", &sim::Faults::noDirectoryAck},
      {"--no-filespec-ack", &sim::Faults::noFileSpecAck},
      {"--no-t-ack", &sim::Faults::noTransferAck},
      {"--no-block-count", &sim::Faults::noBlockCount},
      {"--wordy-block-count", &sim::Faults::wordyBlockCount},
      {"--bad-names", &sim::Faults::badNames},
      {"--zero-blocks", &sim::Faults::zeroBlocks},
  };
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--dir" && hasValue) {
      folder = argv[++i];
    } else if (arg == "--link" && hasValue) {
      link = argv[++i];
    } else if (arg == "--log" && hasValue) {
      logPath = argv[++i];
    } else if (arg == "--baud" && hasValue) {
      if (!ParseCount(argv[++i], 1, baud)) return Usage("--baud needs a positive number");
    } else if (arg == "--drop-block" && hasValue) {
      if (!ParseCount(argv[++i], 1, faults.dropBlock)) return Usage("--drop-block needs 1 or more");
    } else if (arg == "--extra-bytes" && hasValue) {
      if (!ParseCount(argv[++i], 1, faults.extraBytesBlock))
        return Usage("--extra-bytes needs 1 or more");
    } else if (arg == "--late-d-ack" && hasValue) {
      char* end = nullptr;
      faults.lateDirectoryAck = std::strtod(argv[++i], &end);
      if (*end != '\0' || !(faults.lateDirectoryAck > 0 && faults.lateDirectoryAck <= 60))
        return Usage("--late-d-ack needs seconds (0 to 60)");
    } else if (arg == "--log-times") {
      logTimes = true;
    } else {
      const FaultFlag* fault = std::find_if(std::begin(kFaultFlags), std::end(kFaultFlags),
                                            [&](const FaultFlag& f) { return f.name == arg; });
      if (fault == std::end(kFaultFlags))
        return Usage(("unknown argument " + std::string(arg)).c_str());
      faults.*(fault->flag) = true;
    }
  }
  if (folder.empty() || link.empty()) return Usage("--dir and --link are needed");
  if (!std::filesystem::is_directory(folder)) return Usage(("no folder " + folder).c_str());

  FILE* log = nullptr;
  if (!logPath.empty() && !(log = std::fopen(logPath.c_str(), "a"))) {
    std::fprintf(stderr, "rk77-analyzer-sim: cannot write %s: %s\n", logPath.c_str(),
                 std::strerror(errno));
    return 1;
  }

  Terminal terminal;
  std::string error;
  if (!OpenTerminal(terminal, error)) {
    std::fprintf(stderr, "rk77-analyzer-sim: %s\n", error.c_str());
    return 1;
  }
  // Only a link this program made earlier (or a stale one) is replaced, never a file.
  std::error_code ignored;
  if (std::filesystem::is_symlink(link, ignored)) std::filesystem::remove(link, ignored);
  if (symlink(terminal.deviceName.c_str(), link.c_str()) != 0) {
    std::fprintf(stderr, "rk77-analyzer-sim: cannot make the link %s: %s\n", link.c_str(),
                 std::strerror(errno));
    return 1;
  }

  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::printf("READY %s\n", link.c_str());
  std::fflush(stdout);

  sim::Analyzer analyzer(folder, faults);
  // Answers not yet on the wire; with pacing each byte leaves when its 11 bits are
  // through, counted from the time the byte before it left.
  std::string outgoing;
  const Clock::duration byteTime =
      baud > 0
          ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(11.0 / baud))
          : Clock::duration::zero();
  Clock::time_point nextDue{};
  // A late answer waits here until its time.
  std::string late;
  Clock::time_point lateDue{};
  auto logLine = [&](const std::string& entry) {
    if (!log) return;
    double seconds = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    if (logTimes) std::fprintf(log, "%.6f ", seconds);
    std::fprintf(log, "%s\n", entry.c_str());
    std::fflush(log);
  };

  while (!stopRequested) {
    // Sleep until input comes or, with pacing, until the next byte is due (to the
    // nanosecond: a millisecond step would make each block up to a byte late), or
    // until a late answer is due.
    timespec pause{0, 5000000};
    timespec* timeout = nullptr;
    auto sleepUntil = [&](Clock::time_point due) {
      auto left = std::max(due - Clock::now(), Clock::duration::zero());
      auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      pause = {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
      timeout = &pause;
    };
    if (!outgoing.empty()) {
      timeout = &pause;
      if (baud > 0) sleepUntil(nextDue);
    } else if (!late.empty()) {
      sleepUntil(lateDue);
    }
    pollfd p{terminal.master, POLLIN, 0};
    int ready = ppoll(&p, 1, timeout, nullptr);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0 && (p.revents & POLLIN)) {
      char bytes[512];
      ssize_t n = read(terminal.master, bytes, sizeof bytes);
      if (n > 0) {
        if (outgoing.empty()) nextDue = Clock::now() + byteTime;
        outgoing += analyzer.Receive(std::string_view(bytes, static_cast<size_t>(n)));
        for (const std::string& entry : analyzer.TakeLog()) logLine(entry);
        double delay = 0;
        if (std::string answer = analyzer.TakeLateAnswer(delay); !answer.empty()) {
          late = answer;
          lateDue = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(delay));
        }
      }
    }
    if (!late.empty() && Clock::now() >= lateDue) {
      if (outgoing.empty()) nextDue = Clock::now() + byteTime;
      outgoing += late;
      logLine("LATE " + late);
      late.clear();
    }
    if (outgoing.empty()) continue;
    size_t due = outgoing.size();
    Clock::time_point now = Clock::now();
    if (baud > 0) {
      if (now < nextDue) continue;
      due = std::min(due, static_cast<size_t>((now - nextDue) / byteTime) + 1);
    }
    ssize_t written = write(terminal.master, outgoing.data(), due);
    if (written > 0) {
      outgoing.erase(0, static_cast<size_t>(written));
      nextDue += byteTime * written;
    }
  }
  std::filesystem::remove(link, ignored);
  if (log) std::fclose(log);
  return 0;
}
