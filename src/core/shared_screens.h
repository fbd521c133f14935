#pragma once
// The small screens that many commands share.

#include <span>
#include <string>
#include <string_view>

#include "core/program_state.h"

namespace core {

// Work window 1: columns 1 to 80, rows 2 to `bottom` (24, or 25 for a full page),
// border style 10, colour 7.
void OpenWorkWindow(ProgramState& state, int bottom = 24, std::string_view title = "");
// Opens the work window (to row 24) unless it is open, so that a report written into
// it is seen even when the graph page or a prompt has closed it.
void EnsureWorkWindow(ProgramState& state);

// Waits for a key or a click of the left button (counted only when made during the
// wait, and only once it is released). Returns the key: one character, or a zero byte
// and the scan code for a key without a character; empty after a click.
std::string WaitKeyOrClick(ProgramState& state);

// A message box with an "OK" button; the text is followed by " Press Enter or Return to
// Continue!".
void ShowOkMessage(ProgramState& state, std::string_view text);

void ShowMainHelp(ProgramState& state);

// Lets the user choose a file of the data directory that matches `pattern`, the names
// sorted (upper case, so by their characters' codes). Returns
// the name without directory, or empty text (no such file, or the user left).
std::string ChooseFile(ProgramState& state, std::string_view title, std::string_view pattern);
// The same with the files of more patterns after those of `pattern`, each pattern's
// sorted: Select Memory File offers the meters' CSV and text files after the
// analyzer's.
std::string ChooseFile(ProgramState& state, std::string_view title, std::string_view pattern,
                       std::span<const std::string_view> after);

// The chooser's message when nothing matches the DOS pattern: " NO Files Found in "
// and the folder searched, as a whole path on disk, noting a folder that does not exist.
std::string NoFilesMessage(std::string_view dosPattern);

// Where a file of a DOS path is on disk, for a message: its name as it is there and its
// folder as a whole path ("OFFICE.PRN", "/home/ann/rk77/DATA").
struct FileOnDisk {
  std::string name;
  std::string folder;
};
FileOnDisk WhereOnDisk(std::string_view dosPath);

// Shows nameList entries 0 .. count-1 as a grid with entry `index` (from 0) highlighted;
// returns the picked entry without leading blanks (and up to its first zero byte) and
// sets `index` to it, or returns empty text and sets `index` to ui::kNoEntry.
std::string PickFromGrid(ProgramState& state, int count, int width, std::string_view title,
                         int& index);

// Shows nameList entries 0 .. count-1 as a vertical list; returns the chosen entry
// trimmed and its index from 0, or empty text and ui::kNoEntry.
std::string PickFromList(ProgramState& state, int count, int width, std::string_view title,
                         int& index);

}  // namespace core
