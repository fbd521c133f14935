#include "platform/headless_backend.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <thread>

#include "platform/image_files.h"
#include "platform/output_file.h"
#include "platform/trace.h"
#include "ui/cp437.h"
#include "ui/keys.h"

namespace platform {
namespace {

using Kind = ScriptLine::Kind;

// Longest real pause a script may ask for.
constexpr double kMaxWaitSeconds = 24 * 3600;

struct NamedKey {
  std::string_view name;
  int code;
};

constexpr NamedKey kNamedKeys[] = {
    {"enter", ui::kKeyEnter},
    {"esc", ui::kKeyEsc},
    {"tab", ui::kKeyTab},
    {"backspace", ui::kKeyBackspace},
    {"up", ui::kKeyUp},
    {"down", ui::kKeyDown},
    {"left", ui::kKeyLeft},
    {"right", ui::kKeyRight},
    {"home", ui::kKeyHome},
    {"end", ui::kKeyEnd},
    {"pgup", ui::kKeyPgUp},
    {"pgdn", ui::kKeyPgDn},
    {"ins", ui::kKeyIns},
    {"del", ui::kKeyDel},
    {"ctrl-end", ui::kKeyCtrlEnd},
    {"shift-tab", ui::kKeyShiftTab},
};

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The code page 437 codes of a UTF-8 text, or the reason it has none.
std::variant<std::vector<int>, std::string> TextCodes(std::string_view text) {
  std::vector<int> codes;
  while (!text.empty()) {
    auto cp = ui::TakeUtf8(text);
    if (!cp) return std::string("text is not valid UTF-8");
    std::optional<uint8_t> code;
    if (*cp < 0x80)
      code = static_cast<uint8_t>(*cp);
    else
      code = ui::UnicodeToCp437(*cp);
    if (!code || *code == 0) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(*cp));
      return std::string("character ") + hex + " has no key in code page 437";
    }
    codes.push_back(*code);
  }
  return codes;
}

std::optional<int> KeyCode(std::string_view name) {
  if (auto codes = TextCodes(name); auto* list = std::get_if<std::vector<int>>(&codes))
    if (list->size() == 1) return list->front();
  std::string lower = Lower(name);
  for (const NamedKey& key : kNamedKeys)
    if (lower == key.name) return key.code;
  if (lower.size() >= 2 && lower[0] == 'f') {
    int n = 0;
    auto [end, ec] = std::from_chars(lower.data() + 1, lower.data() + lower.size(), n);
    if (ec == std::errc() && end == lower.data() + lower.size() && n >= 1 && n <= 10 &&
        lower[1] != '0')
      return ui::FunctionKey(n);
  }
  if (lower.size() == 5 && lower.starts_with("alt-")) {
    int code = ui::AltKeyCode(lower[4]);
    if (code != 0) return code;
  }
  return std::nullopt;
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

std::optional<int> Integer(std::string_view word, int low, int high) {
  int value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

std::optional<std::pair<int, int>> Pair(const std::vector<std::string_view>& args, int maxX,
                                        int maxY, int minimum) {
  if (args.size() != 2) return std::nullopt;
  auto x = Integer(args[0], minimum, maxX);
  auto y = Integer(args[1], minimum, maxY);
  if (!x || !y) return std::nullopt;
  return std::pair{*x, *y};
}

std::optional<int> ButtonBits(const std::vector<std::string_view>& args) {
  if (args.empty()) return 1;
  if (args.size() != 1) return std::nullopt;
  std::string which = Lower(args[0]);
  if (which == "left") return 1;
  if (which == "right") return 2;
  if (which == "both") return 3;
  return std::nullopt;
}

bool PlainFileName(std::string_view name) {
  if (name.empty() || name.find('/') != name.npos || name.find('\\') != name.npos ||
      name.find("..") != name.npos)
    return false;
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// One line that is neither blank nor a comment; the message says what is wrong.
std::variant<ScriptLine, std::string> ParseLine(std::string_view text) {
  size_t start = text.find_first_not_of(" \t");
  text.remove_prefix(start);
  size_t blank = text.find_first_of(" \t");
  std::string command = Lower(text.substr(0, blank));
  // What follows the one blank after the command, exactly as written.
  std::string_view rest = blank == text.npos ? std::string_view() : text.substr(blank + 1);
  std::vector<std::string_view> args = Words(rest);

  ScriptLine line;
  if (command == "key") {
    auto code = rest.empty() ? std::nullopt : KeyCode(rest);
    if (!code && args.size() == 1) code = KeyCode(args[0]);
    if (!code) return "unknown key \"" + std::string(rest) + "\"";
    line.keys = {*code};
  } else if (command == "type") {
    if (rest.empty()) return std::string("type needs a text");
    auto codes = TextCodes(rest);
    if (auto* why = std::get_if<std::string>(&codes)) return "type: " + *why;
    line.keys = std::get<std::vector<int>>(codes);
  } else if (command == "click" || command == "clickpx" || command == "move") {
    bool cell = command == "click";
    auto place = cell ? Pair(args, ui::kScreenColumns, ui::kScreenRows, 1)
                      : Pair(args, ui::kScreenWidth - 1, ui::kScreenHeight - 1, 0);
    if (!place)
      return cell ? std::string("click needs a column 1 to 80 and a row 1 to 25")
                  : command + " needs a pixel X 0 to 639 and Y 0 to 199";
    line.kind = cell || command == "clickpx" ? Kind::kClick : Kind::kMove;
    line.x = cell ? (place->first - 1) * ui::kCellSize + ui::kCellSize / 2 : place->first;
    line.y = cell ? (place->second - 1) * ui::kCellSize + ui::kCellSize / 2 : place->second;
  } else if (command == "press" || command == "release") {
    auto bits = command == "release" && args.empty() ? std::optional<int>(3) : ButtonBits(args);
    if (!bits) return command + " takes left, right or both";
    line.kind = command == "press" ? Kind::kPress : Kind::kRelease;
    line.buttons = *bits;
  } else if (command == "close") {
    if (!args.empty()) return std::string("close takes nothing after it");
    line.kind = Kind::kClose;
  } else if (command == "wheel") {
    int steps = 0;
    bool read = args.size() == 1;
    if (read) {
      auto [end, ec] = std::from_chars(args[0].data(), args[0].data() + args[0].size(), steps);
      read = ec == std::errc() && end == args[0].data() + args[0].size() && steps >= -100 &&
             steps <= 100 && steps != 0;
    }
    if (!read) return std::string("wheel needs a number of notches (-100 to 100, not 0)");
    line.kind = Kind::kWheel;
    line.wheel = steps;
  } else if (command == "wait") {
    double seconds = -1;
    if (args.size() == 1) {
      auto [end, ec] = std::from_chars(args[0].data(), args[0].data() + args[0].size(), seconds);
      if (ec != std::errc() || end != args[0].data() + args[0].size()) seconds = -1;
    }
    if (!(seconds >= 0 && seconds <= kMaxWaitSeconds))
      return std::string("wait needs a number of seconds (0 to 86400)");
    line.kind = Kind::kWait;
    line.seconds = seconds;
  } else if (command == "shot") {
    if (args.size() != 1 || !PlainFileName(args[0]))
      return std::string("shot needs a plain file name (no folder, no \"..\")");
    line.kind = Kind::kShot;
    line.name = std::string(args[0]);
  } else {
    return "unknown command \"" + command + "\"";
  }
  return line;
}

}  // namespace

std::variant<std::vector<ScriptLine>, ScriptError> ParseScript(std::string_view text) {
  std::vector<ScriptLine> lines;
  int number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    text.remove_prefix(end == text.npos ? text.size() : end + 1);
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    size_t first = raw.find_first_not_of(" \t");
    if (first == raw.npos || raw[first] == '#') continue;
    auto parsed = ParseLine(raw);
    if (auto* why = std::get_if<std::string>(&parsed)) return ScriptError{number, *why};
    lines.push_back(std::get<ScriptLine>(std::move(parsed)));
    lines.back().lineNumber = number;
  }
  return lines;
}

HeadlessBackend::HeadlessBackend(std::vector<ScriptLine> script, std::string shotsDir,
                                 ScreenTrace* trace)
    : script_(std::move(script)), shotsDir_(std::move(shotsDir)), trace_(trace) {}

void HeadlessBackend::writeShot(const ui::Console& console, const std::string& name) {
  base::Status written = base::Succeeded();
  if (const ui::Figure* figure = console.figure()) {
    std::string stem = shotsDir_.empty() ? name : shotsDir_ + "/" + name;
    written =
        ReplaceFileContents(stem + ".png", figure->encodePng(kFigureShotWidth, kFigureShotHeight));
    if (written) written = ReplaceFileContents(stem + ".txt", figure->text());
  } else {
    written = WriteScreenShot(console.screen(), shotsDir_, name);
  }
  if (written) return;
  std::fprintf(stderr, "rk77: shot %s: %s\n", name.c_str(), written.message().c_str());
  ++failedShots_;
}

void HeadlessBackend::waitForInput(ui::Console& console,
                                   std::optional<std::chrono::milliseconds> limit) {
  if (trace_) trace_->atWait(console.screen());
  if (handOver(console, limit)) return;
  writeShot(console, "final");
  std::fputs("script ended\n", stderr);
  throw ui::EndOfRun{3, false};
}

void HeadlessBackend::pollInput(ui::Console& console) {
  // A busy program looks at the input without waiting for it. Only a running wait
  // goes on here, so the lines of a script without waits stay for the program's
  // next question; once the wait is over, the lines after it are handed over at
  // once, which lets a script press Esc in a link wait that never ends.
  if (next_ >= script_.size() || script_[next_].kind != Kind::kWait) return;
  handOver(console, std::chrono::milliseconds(0));
}

bool HeadlessBackend::inputEnded() const {
  return std::all_of(script_.begin() + static_cast<std::ptrdiff_t>(next_), script_.end(),
                     [](const ScriptLine& line) { return line.kind == Kind::kShot; });
}

bool HeadlessBackend::handOver(ui::Console& console,
                               std::optional<std::chrono::milliseconds> limit) {
  while (next_ < script_.size()) {
    const ScriptLine& line = script_[next_];
    if (line.kind == Kind::kShot) {
      writeShot(console, line.name);
      ++next_;
      continue;
    }
    if (line.kind == Kind::kWait) {
      auto now = std::chrono::steady_clock::now();
      if (!waiting_) {
        waiting_ = true;
        waitEnd_ = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(line.seconds));
      }
      if (now < waitEnd_) {
        // A program that waits only for input sleeps through the whole wait; one
        // that watches something else gets its turn back when its limit is up.
        // A sleep of less than the system's tick may not sleep at all, and one may end
        // a little before the clock says (Windows): at least a millisecond each time,
        // and the whole wait is slept through by the clock itself.
        constexpr std::chrono::steady_clock::duration kShortest = std::chrono::milliseconds(1);
        if (limit) {
          if (limit->count() > 0)
            std::this_thread::sleep_for(std::max(
                kShortest, std::min<std::chrono::steady_clock::duration>(*limit, waitEnd_ - now)));
          return true;
        }
        for (; now < waitEnd_; now = std::chrono::steady_clock::now())
          std::this_thread::sleep_for(std::max(kShortest, waitEnd_ - now));
      }
      waiting_ = false;
      ++next_;
      continue;
    }
    ++next_;
    switch (line.kind) {
      case Kind::kKeys:
        for (int code : line.keys) console.pushKey(code);
        break;
      case Kind::kClick:
        console.mouseMovedTo(line.x, line.y);
        console.mouseButton(0, true);
        console.mouseButton(0, false);
        break;
      case Kind::kMove:
        console.mouseMovedTo(line.x, line.y);
        break;
      case Kind::kWheel:
        console.wheelTurned(line.wheel);
        break;
      case Kind::kClose:
        console.requestClose();
        break;
      case Kind::kPress:
      case Kind::kRelease:
        for (int button = 0; button < 2; ++button)
          if (line.buttons & (1 << button)) console.mouseButton(button, line.kind == Kind::kPress);
        break;
      default:
        break;
    }
    return true;
  }
  return false;
}

}  // namespace platform
