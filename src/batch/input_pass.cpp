#include "batch/input_pass.h"

#include <atomic>
#include <filesystem>
#include <limits>
#include <span>

#include "batch/progress.h"
#include "batch/work_pool.h"
#include "ui/text.h"

namespace batch {
namespace {

// Turns each curve of an input into its item as it is read, so no curve is kept.
class ItemSink final : public input::CurveSink {
 public:
  ItemSink(const std::function<std::string(const Curve&)>& itemOf, const LineOut& item,
           const LineOut& refusal)
      : itemOf_(itemOf), item_(item), refusal_(refusal) {}
  bool curve(Curve&& curve) override {
    item_(itemOf_(curve));
    return true;
  }
  void refusal(Refusal&& refusal) override { refusal_(RefusalLine(refusal)); }

 private:
  const std::function<std::string(const Curve&)>& itemOf_;
  const LineOut& item_;
  const LineOut& refusal_;
};

}  // namespace

std::string RefusalLine(const Refusal& refusal) {
  return "rk77-batch: " + ui::Printable(refusal.name) + ": " + refusal.reason;
}

void AddRefusals(FileResult& result, const std::vector<Refusal>& refusals) {
  for (const Refusal& refusal : refusals) result.refusals.push_back(RefusalLine(refusal));
}

core::Status Output::write(std::string_view text) {
  if (file_) return file_->write(text);
  if (std::fwrite(text.data(), 1, text.size(), out_) != text.size())
    return core::Failure{"cannot write the standard output"};
  return core::Succeeded();
}

FileResult ItemsOf(const InputName& input, bool withInactive, const input::CsvReading& csv,
                   std::function<std::string(const Curve&)> itemOf) {
  FileResult result;
  auto read = [input, withInactive, &csv, itemOf = std::move(itemOf)](const LineOut& item,
                                                                      const LineOut& refusal) {
    ItemSink sink(itemOf, item, refusal);
    input::StreamInput(input, withInactive, csv, sink);
  };
  if (input::IsLargeCsvInput(input)) {
    result.stream = std::move(read);
    return result;
  }
  read([&](std::string&& item) { result.items.push_back(std::move(item)); },
       [&](std::string&& line) { result.refusals.push_back(std::move(line)); });
  return result;
}

bool FoldersAsTheyGo(Command command) {
  return command == Command::kInfo || command == Command::kRate || command == Command::kExport;
}

int RunOverInputs(const BatchOptions& options, const RunContext& context, Output& output,
                  const ItemLayout& layout, const std::function<FileResult(const InputName&)>& work,
                  size_t* items) {
  // Each name is parsed when its input is worked on, so a long run keeps no more
  // than the names it was given.
  std::vector<std::string> expanded;
  std::span<const std::string> inputs(options.files);
  bool foldersLeft = false;
  if (FoldersAsTheyGo(options.command)) {
    foldersLeft = inputs.size() > kFewFiles;
    if (!foldersLeft) {
      expanded = input::ExpandFolders(options.files);
      inputs = expanded;
    }
  }
  Progress progress(context.err, inputs.size(), context.progressBar && inputs.size() > kFewFiles);
  bool refused = false, writeFailed = false, firstItem = true;
  if (!output.write(layout.before)) writeFailed = true;
  for (;;) {
    constexpr size_t kNone = std::numeric_limits<size_t>::max();
    std::atomic<size_t> firstFolder{kNone};
    RunInOrder<FileResult>(
        inputs.size(), WorkerCount(options.jobs, inputs.size()),
        [&](size_t i) {
          if (i > firstFolder.load(std::memory_order_relaxed)) return FileResult{};
          FileResult result = work(ParseInputName(inputs[i]));
          std::error_code error;
          if (foldersLeft && !result.refusals.empty() &&
              std::filesystem::is_directory(inputs[i], error)) {
            size_t seen = firstFolder.load();
            while (i < seen && !firstFolder.compare_exchange_weak(seen, i)) {
            }
          }
          return result;
        },
        [&](size_t i, FileResult& result) {
          if (i >= firstFolder.load()) return;
          auto writeItem = [&](std::string_view item) {
            if (!firstItem && !output.write(layout.between)) writeFailed = true;
            if (!output.write(item)) writeFailed = true;
            firstItem = false;
            if (items) ++*items;
          };
          for (const std::string& item : result.items) writeItem(item);
          if (result.stream)
            result.stream([&](std::string&& item) { writeItem(item); },
                          [&](std::string&& line) {
                            progress.message(line);
                            refused = true;
                          });
          for (const std::string& line : result.notes) progress.message(line);
          for (const std::string& line : result.refusals) progress.message(line);
          if (!result.refusals.empty()) refused = true;
          progress.advance();
        },
        [&] { progress.tick(); });
    const size_t folder = firstFolder.load();
    if (folder == kNone) break;
    std::vector<std::string> rest(inputs.begin() + static_cast<ptrdiff_t>(folder), inputs.end());
    expanded = input::ExpandFolders(std::move(rest));
    inputs = expanded;
    foldersLeft = false;
    progress.setTotal(folder + inputs.size());
  }
  progress.finish();
  if (!output.write(layout.after)) writeFailed = true;
  if (writeFailed) return kExitSomeRefused;
  return refused ? kExitSomeRefused : kExitDone;
}

std::string Counted(size_t count, const char* one, const char* many, const std::string& where) {
  return std::to_string(count) + " " + (count == 1 ? one : many) + " " + where;
}

int Complain(const RunContext& context, const std::string& message) {
  std::fprintf(context.err, "rk77-batch: %s\n", message.c_str());
  return kExitSomeRefused;
}

int Misused(const RunContext& context, const std::string& message) {
  std::fprintf(context.err, "rk77-batch: %s (rk77-batch --help shows the usage)\n",
               message.c_str());
  return kExitUsage;
}

}  // namespace batch
