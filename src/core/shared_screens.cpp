#include "core/shared_screens.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <system_error>

#include "platform/dos_files.h"
#include "ui/keys.h"
#include "ui/text.h"
#include "ui/toolkit.h"

namespace core {
namespace {

constexpr std::string_view kHelpLines[] = {
    "~  This program has been set up so that you can use the mouse",
    "~or the Alt-XX keys to select one of the menus along the top.",
    "~Once a menu pops down, you can use the left or right arrow keys",
    "~to pop down the previous or next menu respectively.",
    "~~  You may select one of the options in the menu by one of the ways:",
    "~    1. Move mouse cursor on top of option and press left-mouse button.",
    "~    2. Press the first letter of the option and press ENTER.",
    "~    3. Press up/down arrows to highlight the option and press ENTER.",
    "~~  If you do not wish to select any option, press the ESC key.",
    "~~  IF an option is displayed as low-intensity then that option is not",
    "~  available and may not be selected.",
    "~~~             Press CR or Click Mouse to continue.",
};

// The help's second page, on PgDn: what the window offers beyond the menus above.
constexpr std::string_view kNewItemsHint = "  PgDn: what else this window offers";
constexpr std::string_view kNewItemsLines[] = {
    "~  Beyond the menus above, this window offers:",
    "~~  File > Export Figure: the graph as a report figure (PDF, SVG or PNG).",
    "~  Edit > Print Figure: the report figure to the printer, a vector PDF.",
    "~  Graph > RC: the RC Mark II page and its rating.",
    "~  Graph > Time History: a record file's levels frame by frame; Left and",
    "~    Right, a click or the wheel move the cursor, Enter shows the frame.",
    "~  Graph > Figure View, or F5 on a graph: the graph as the report figure",
    "~    in colour at the window's size. Left and Right or the mouse move the",
    "~    band cursor; under the plot it reads each curve's level at the band,",
    "~    the criteria curve's level and the excess, and the overall levels.",
    "~    On the screen look the mouse over the plot shows it; arrows move it.",
    "~  Modify > Average Frames: the Leq spectrum of frames A to B.",
    "~  Modify > Add Curve to View: up to eight curves in the figure view.",
    "~  F1 opens this help, F10 the menu bar; Alt and a menu's letter on a",
    "~    graph opens that menu.",
    "~~             Press CR or Click Mouse to continue.",
};

std::span<const std::string> Entries(const ProgramState& state, int count) {
  size_t n = static_cast<size_t>(std::clamp(count, 0, kNameListSize));
  return std::span<const std::string>(state.nameList.data(), n);
}

// The key as the program keeps it: one character, or a zero byte and the scan code.
std::string KeyText(int code) {
  if (code < 256) return std::string(1, static_cast<char>(code));
  return std::string{'\0', static_cast<char>(code >> 8)};
}

}  // namespace

void OpenWorkWindow(ProgramState& state, int bottom, std::string_view title) {
  state.kit.OpenWindow({1, 2, 80, bottom}, 10, ui::kColourNormal, title, ui::Window::Work);
}

void EnsureWorkWindow(ProgramState& state) {
  if (!state.kit.WindowOpen(ui::Window::Work)) OpenWorkWindow(state);
}

std::string WaitKeyOrClick(ProgramState& state) {
  int key = state.kit.WaitKeyOrClick();
  return key != 0 ? KeyText(key) : std::string();
}

void ShowOkMessage(ProgramState& state, std::string_view text) {
  std::string message(text);
  message += " Press Enter or Return to Continue!";
  state.kit.MessageBox("OK", message, 78, ui::kColourNormal);
}

void ShowMainHelp(ProgramState& state) {
  ui::Toolkit& kit = state.kit;
  kit.OpenWindow({4, 3, 77, 24}, 2, ui::kColourNormal, "RK77 Main Menu Help", ui::Window::Help);
  kit.ClearWindow(ui::Window::Help);
  for (std::string_view line : kHelpLines) kit.WriteWindow(ui::Window::Help, line);
  const int lastRow =
      kit.WindowInterior(ui::Window::Help).bottom - kit.WindowInterior(ui::Window::Help).top;
  kit.WriteAt(ui::Window::Help, {0, lastRow}, 0, kNewItemsHint);
  if (WaitKeyOrClick(state) == KeyText(ui::kKeyPgDn)) {
    kit.ClearWindow(ui::Window::Help);
    for (std::string_view line : kNewItemsLines) kit.WriteWindow(ui::Window::Help, line);
    WaitKeyOrClick(state);
  }
  kit.CloseWindow(ui::Window::Help);
}

std::string NoFilesMessage(std::string_view dosPattern) {
  // The folder as it is on disk, whole, so the user sees where the search looked
  // whatever the data directory's text ("DATA\", ".\", empty).
  std::filesystem::path folder = platform::ResolveDosPath(dosPattern).parent_path();
  if (folder.empty()) folder = ".";
  std::error_code error;
  std::filesystem::path shown = std::filesystem::absolute(folder, error).lexically_normal();
  std::string text = (error ? folder : shown).string();
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  std::string message = " NO Files Found in " + text;
  if (!std::filesystem::is_directory(shown, error)) message += " (there is no such folder)";
  return message + "!";
}

FileOnDisk WhereOnDisk(std::string_view dosPath) {
  std::filesystem::path path = platform::ResolveDosPath(dosPath);
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code error;
  std::filesystem::path whole = std::filesystem::absolute(folder, error).lexically_normal();
  std::string text = (error ? folder : whole).string();
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  return {path.filename().string(), text};
}

std::string ChooseFile(ProgramState& state, std::string_view title, std::string_view pattern) {
  return ChooseFile(state, title, pattern, {});
}

std::string ChooseFile(ProgramState& state, std::string_view title, std::string_view pattern,
                       std::span<const std::string_view> after) {
  // A directory's own order means nothing to the user: the names are offered sorted,
  // those of each further pattern after the others (a name listed once).
  std::vector<platform::DirEntry> entries;
  auto add = [&](std::string_view each) {
    std::vector<platform::DirEntry> found =
        platform::FindFiles(state.parameters.dataPrefix() + std::string(each), 16);
    std::sort(
        found.begin(), found.end(),
        [](const platform::DirEntry& a, const platform::DirEntry& b) { return a.name < b.name; });
    for (platform::DirEntry& entry : found)
      if (std::none_of(entries.begin(), entries.end(),
                       [&](const platform::DirEntry& e) { return e.name == entry.name; }))
        entries.push_back(std::move(entry));
  };
  add(pattern);
  for (std::string_view each : after) add(each);
  // The shared list holds 301 names; a folder with more offers the first 301.
  int n = static_cast<int>(std::min<size_t>(entries.size(), kNameListSize));
  for (int i = 0; i < n; ++i) state.nameList[i] = " " + entries[i].name.substr(0, 12);
  if (n == 0) {
    ShowOkMessage(state, NoFilesMessage(state.parameters.dataPrefix() + std::string(pattern)));
    return "";
  }
  int index = 0;
  return PickFromGrid(state, n, 14, title, index);
}

std::string PickFromGrid(ProgramState& state, int count, int width, std::string_view title,
                         int& index) {
  ui::Toolkit& kit = state.kit;
  constexpr ui::Window kPicker = ui::Window::Picker;
  kit.OpenWindow({5, 4, 76, 20}, 10, ui::kColourNormal, title, kPicker);
  kit.SetWindowColour(kPicker, ui::kColourNormal);
  kit.MouseReset();
  kit.MouseShow();
  std::span<const std::string> entries = Entries(state, count);
  ui::PickResult result =
      kit.PickGrid(kPicker, {1, 1}, width, 4, 12, ui::kColourNormal, entries, index);
  kit.CloseWindow(kPicker);
  if (result.status != ui::PickStatus::Chosen) {
    index = ui::kNoEntry;
    return "";
  }
  index = result.index;
  return std::string(ui::TrimLeft(ui::UpToZero(entries[static_cast<size_t>(index)])));
}

std::string PickFromList(ProgramState& state, int count, int width, std::string_view title,
                         int& index) {
  ui::Toolkit& kit = state.kit;
  constexpr ui::Window kPicker = ui::Window::Picker;
  kit.OpenWindow({5, 4, width + 7, 20}, 10, ui::kColourNormal, title, kPicker);
  kit.SetWindowColour(kPicker, ui::kColourNormal);
  kit.MouseReset();
  kit.MouseShow();
  std::span<const std::string> entries = Entries(state, count);
  ui::PickResult result = kit.PickList(kPicker, entries, 12, 0);
  kit.CloseWindow(kPicker);
  if (result.status != ui::PickStatus::Chosen) {
    index = ui::kNoEntry;
    return "";
  }
  index = result.index;
  return std::string(ui::Trim(entries[static_cast<size_t>(index)]));
}

}  // namespace core
