#include "analyzer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "platform/dos_files.h"
#include "ui/text.h"

namespace sim {
namespace {

constexpr size_t kBlockSize = 128;
constexpr std::string_view kLineEnd = "\r\n";

// Names a copy must never be written under: folder parts, another drive, control
// characters.
const char* const kBadNames[] = {"..\\EVIL.MEM", "C:OTHER.MEM", "SUB\\INNER.MEM", "/ETC/X.MEM",
                                 "BEL\a.MEM"};

std::string_view WithoutDrive(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
  return name;
}

}  // namespace

Analyzer::Analyzer(std::string folder, Faults faults)
    : folder_(std::move(folder)), faults_(faults) {}

std::vector<std::string> Analyzer::TakeLog() {
  return std::exchange(log_, {});
}

std::string Analyzer::TakeLateAnswer(double& delay) {
  delay = faults_.lateDirectoryAck;
  return std::exchange(late_, {});
}

std::string Analyzer::Receive(std::string_view bytes) {
  std::string answer;
  for (char c : bytes) {
    if (state_ == State::kFileSpecLine || state_ == State::kFileLine) {
      if (c == '\r') {
        answer += LineDone();
      } else if (c != '\n' && line_.size() < 200) {
        line_ += c;
      }
    } else {
      answer += Command(c);
    }
  }
  return faults_.silent ? std::string() : answer;
}

std::string Analyzer::Command(char letter) {
  switch (letter) {
    case 'I':
      log_.push_back("I");
      state_ = State::kCommand;
      // Nothing after the name may hold an "A": at 9600 baud the rest of the answer is
      // still coming in when the computer waits for the acknowledge of "D".
      return "RK77" + std::string(kLineEnd);
    case 'D':
      log_.push_back("D");
      line_.clear();
      // An analyzer that does not acknowledge does not wait for the file specification.
      state_ = faults_.noDirectoryAck ? State::kCommand : State::kFileSpecLine;
      if (faults_.noDirectoryAck) return "";
      // A slow analyzer: the first acknowledge comes after the computer's limit, and the
      // analyzer meanwhile waits for the file specification.
      if (faults_.lateDirectoryAck > 0 && !lateAckDone_) {
        lateAckDone_ = true;
        late_ = "A";
        return "";
      }
      return "A";
    case 'T':
      log_.push_back("T");
      line_.clear();
      state_ = faults_.noTransferAck ? State::kCommand : State::kFileLine;
      return faults_.noTransferAck ? "" : "A";
    case 'A':
      log_.push_back("A");
      if (state_ == State::kDirectory) return NextDirectoryLine();
      if (state_ == State::kBlocks) return NextBlock();
      return "";
    default:
      // Blanks and line ends between commands (the computer's wake-up lines).
      return "";
  }
}

std::string Analyzer::LineDone() {
  std::string line = std::exchange(line_, {});
  if (state_ == State::kFileSpecLine) {
    log_.push_back("SPEC " + line);
    listing_ = Matching(ui::Trim(line));
    nextLine_ = 0;
    state_ = State::kDirectory;
    return faults_.noFileSpecAck ? "" : "A";
  }
  log_.push_back("FILE " + line);
  state_ = State::kCommand;
  if (faults_.noBlockCount) return "";
  if (faults_.wordyBlockCount) return "BLOCKS" + std::string(kLineEnd);
  std::string wanted = ui::UpperCase(WithoutDrive(ui::Trim(line)));
  file_.clear();
  for (const std::filesystem::path& path : ServedFiles()) {
    if (ui::UpperCase(path.filename().string()) != wanted) continue;
    std::ifstream in(path, std::ios::binary);
    file_.assign(std::istreambuf_iterator<char>(in), {});
    break;
  }
  blockCount_ = static_cast<int>((file_.size() + kBlockSize - 1) / kBlockSize);
  if (faults_.zeroBlocks) blockCount_ = 0;
  file_.resize(static_cast<size_t>(blockCount_) * kBlockSize, 0);
  nextBlock_ = 1;
  state_ = State::kBlocks;
  return " " + std::to_string(blockCount_) + std::string(kLineEnd);
}

std::string Analyzer::NextDirectoryLine() {
  if (listing_.empty() && nextLine_ == 0) {
    ++nextLine_;
    return "NO FILES" + std::string(kLineEnd);
  }
  if (nextLine_ < listing_.size()) return listing_[nextLine_++] + std::string(kLineEnd);
  state_ = State::kCommand;
  return "***" + std::string(kLineEnd);
}

std::string Analyzer::NextBlock() {
  if (nextBlock_ > blockCount_) {
    state_ = State::kCommand;  // the "A" after the last block
    return "";
  }
  int number = nextBlock_++;
  if (number == faults_.dropBlock) return "";
  std::string block(reinterpret_cast<const char*>(file_.data()) + (number - 1) * kBlockSize,
                    kBlockSize);
  if (number == faults_.extraBytesBlock) block += '\n';
  return block;
}

std::vector<std::filesystem::path> Analyzer::ServedFiles() const {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    if (entry.is_regular_file() && platform::IsPlainDosName(entry.path().filename().string()))
      files.push_back(entry.path());
  }
  return files;
}

std::vector<std::string> Analyzer::Matching(std::string_view fileSpec) const {
  std::string pattern(WithoutDrive(fileSpec));
  if (pattern.empty()) pattern = "*.*";
  std::vector<std::string> names;
  for (const std::filesystem::path& path : ServedFiles()) {
    std::string name = path.filename().string();
    if (platform::MatchesDosPattern(pattern, name)) names.push_back(ui::UpperCase(name));
  }
  std::sort(names.begin(), names.end());
  if (faults_.badNames) names.insert(names.end(), std::begin(kBadNames), std::end(kBadNames));
  return names;
}

}  // namespace sim
