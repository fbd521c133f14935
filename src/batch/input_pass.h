#pragma once
// A pass over the inputs of a command that writes one output: the work on each input
// runs on every core, and its items go out in input order, with the refusals and notes
// on standard error as they come; the output's text around and between the items.

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/inputs.h"
#include "batch/options.h"
#include "core/outcome.h"
#include "platform/output_file.h"

namespace batch {

// A run of more files than this may show a progress bar.
inline constexpr size_t kFewFiles = 4;
// Where the items and refusal lines of a streamed input go as they are made.
using LineOut = std::function<void(std::string&&)>;

// What the work on one named input gives: the items it adds to the output, in order,
// the lines that say why something was refused, and lines that tell of what was done
// otherwise than asked; or, for an input best read where its items are written (a
// large CSV), the work that writes them as it reads.
struct FileResult {
  std::vector<std::string> items;
  std::vector<std::string> refusals;
  std::vector<std::string> notes;
  std::function<void(const LineOut& item, const LineOut& refusal)> stream;
};

// "rk77-batch: NAME: reason", as standard error says why an input was refused.
std::string RefusalLine(const Refusal& refusal);
void AddRefusals(FileResult& result, const std::vector<Refusal>& refusals);

// The output's text around and between the items.
struct ItemLayout {
  std::string before, between, after;
};

// Writes the items in order to one stream, standard output or a file replaced whole. A
// failed write to standard output is said once, when the run ends (FinishOutput); one to
// the file is said again when it is committed.
class Output {
 public:
  Output(std::FILE* out, platform::ReplacingFile* file) : out_(out), file_(file) {}

  core::Status write(std::string_view text);

 private:
  std::FILE* out_;
  platform::ReplacingFile* file_;
};

// The items of an input, one a curve, by `itemOf`. A large CSV is read where the items
// are written, in input order, so that its rows go out as they are read and memory
// stays the same for a file of any length; other inputs are read by the workers.
FileResult ItemsOf(const InputName& input, bool withInactive, const input::CsvReading& csv,
                   std::function<std::string(const Curve&)> itemOf);

// Whether the command's names may still hold folders when it runs (RunOverInputs
// tells them as it goes), or RunBatch puts their files in their place first.
bool FoldersAsTheyGo(Command command);

// Runs `work` over the inputs on every core and writes their items in input order;
// *items (when given) counts them. A folder among the names means its files. Few names
// are told apart first (ExpandFolders); many, as a shell's wildcard gives thousands of
// files, are taken as files at once, so the run does not first list their folder: a
// name that turns out to be a folder (it is refused, and stat says so) ends that pass
// there, before anything from it on is written, and the names from it on go through
// ExpandFolders and a second pass.
int RunOverInputs(const BatchOptions& options, const RunContext& context, Output& output,
                  const ItemLayout& layout, const std::function<FileResult(const InputName&)>& work,
                  size_t* items = nullptr);

// The closing line of a run that wrote files: "20 pages to JOB.pdf".
std::string Counted(size_t count, const char* one, const char* many, const std::string& where);

// Says `message` on standard error; the exit status of a run that could not be done.
int Complain(const RunContext& context, const std::string& message);
// The same for a usage error, pointing to --help.
int Misused(const RunContext& context, const std::string& message);

}  // namespace batch
