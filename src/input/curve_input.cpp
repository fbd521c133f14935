#include "input/curve_input.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <span>
#include <string_view>
#include <unordered_map>

#include "curves/analyzer_files.h"
#include "graphfile/graph_file_format.h"
#include "input/band_csv.h"
#include "platform/dos_files.h"
#include "platform/folder_kinds.h"
#include "platform/options.h"
#include "platform/regular_file.h"
#include "ui/text.h"

namespace input {
namespace {

using Bytes = std::span<const uint8_t>;

Curve NewCurve(const InputName& input, FileKind kind, int index, bool indexed) {
  Curve curve;
  curve.path = input.path;
  curve.kind = kind;
  curve.index = index;
  curve.indexed = indexed;
  curve.name = indexed ? input.path + "@" + std::to_string(index) : input.argument;
  curve.page.first.header.fileName = HeaderFileName(input.path);
  curve.page.first.header.memoryNumber = static_cast<int16_t>(index);
  return curve;
}

// What loading one input does with what it reads.
struct Load {
  const InputName& input;
  bool withInactive;
  const CsvReading& csv;
  CurveSink& sink;
  std::string path = {};  // the file read, as found (in whatever case of letters)

  void refuse(std::string reason) { sink.refusal({input.argument, std::move(reason)}); }

  void keep(Curve curve, const curves::DecodeResult& result, bool named) {
    curve.active = result.active;
    curve.decayError = result.decayError;
    if (curve.active || withInactive) {
      sink.curve(std::move(curve));
    } else if (named) {
      const char* what = curve.kind == FileKind::kRecord ? "frame " : "memory ";
      sink.refusal({curve.name,
                    what + std::to_string(curve.index) + " is not active (holds no measurement)"});
    }
  }
};

std::string EndsAt(size_t size) {
  return "the file ends at byte " + std::to_string(size);
}

// Records `first` .. `last` of a bank or record file, each decoded by `decode` (nullopt
// when the file does not hold it whole); those missing are refused in one line.
template <typename Decode>
void TakeRecords(Load& load, FileKind kind, int first, int last, size_t size,
                 const Decode& decode) {
  const InputName& input = load.input;
  int missingFrom = -1;
  for (int index = first; index <= last; ++index) {
    Curve curve = NewCurve(input, kind, index, true);
    std::optional<curves::DecodeResult> result = decode(index, curve);
    if (!result) {
      missingFrom = index;
      break;
    }
    load.keep(std::move(curve), *result, input.index.has_value());
  }
  if (missingFrom < 0) return;
  const char* what = kind == FileKind::kRecord ? "frame" : "memory";
  std::string reason = missingFrom == last
                           ? std::string(what) + " " + std::to_string(last)
                           : std::string(kind == FileKind::kRecord ? "frames " : "memories ") +
                                 std::to_string(missingFrom) + " to " + std::to_string(last);
  reason += (missingFrom == last ? " is" : " are") + std::string(" cut short: ") + EndsAt(size);
  std::string name = input.index ? input.path + "@" + std::to_string(*input.index) : input.argument;
  load.sink.refusal({name, reason});
}

void LoadMemoryFile(Load& load, Bytes data) {
  if (load.input.frames) return load.refuse("only a record file has frames to average (@A-B)");
  if (load.input.index && *load.input.index != 0)
    return load.refuse("a memory file holds one memory: name it without @N, or @0");
  std::optional<curves::MemoryRecord> record = curves::MemoryOfMemoryFile(data);
  if (!record)
    return load.refuse("damaged: " + std::to_string(data.size()) + " bytes, a memory file has " +
                       std::to_string(curves::kMemoryFileSize));
  Curve curve = NewCurve(load.input, FileKind::kMemory, 0, false);
  curves::DecodeResult result = curves::ApplyMemoryRecord(*record, curve.page.first);
  load.keep(std::move(curve), result, true);
}

void LoadBank(Load& load, Bytes data) {
  if (load.input.frames) return load.refuse("only a record file has frames to average (@A-B)");
  int first = 0, last = curves::kBankMemoryCount - 1;
  if (load.input.index) {
    if (*load.input.index > last)
      return load.refuse("a bank holds memories 0 to " + std::to_string(last));
    first = last = *load.input.index;
  }
  TakeRecords(load, FileKind::kBank, first, last, data.size(),
              [&](int memory, Curve& curve) -> std::optional<curves::DecodeResult> {
                auto record = curves::MemoryOfBank(data, memory);
                if (!record) return std::nullopt;
                return curves::ApplyMemoryRecord(*record, curve.page.first);
              });
}

// FILE.REC@A-B: the Leq spectrum of frames A to B as one curve.
void LoadFrameAverage(Load& load, Bytes data) {
  const history::FrameRange range = *load.input.frames;
  history::Outcome<history::RecordSeries> series = history::ReadRecordSeries(data);
  if (!series.ok()) return load.refuse(series.message());
  Curve curve = NewCurve(load.input, FileKind::kRecord, range.first, true);
  curve.name = load.input.path + "@" + history::RangeText(range);
  curve.frames = range;
  history::Outcome<history::AverageSpectra> spectra =
      history::AverageSpectraOf(series.value(), range, curve.page.first.header.fileName.trimmed());
  if (!spectra.ok()) return load.refuse(spectra.message());
  curve.page.first = spectra.value().leq;
  curve.active = true;
  load.sink.curve(std::move(curve));
}

void LoadRecordFile(Load& load, Bytes data) {
  if (load.input.frames) return LoadFrameAverage(load, data);
  std::optional<int16_t> count = curves::FrameCountOfRecordFile(data);
  if (!count)
    return load.refuse("damaged: " + std::to_string(data.size()) +
                       " bytes, shorter than the header of a record file (64)");
  if (*count <= 0)
    return load.refuse(*count == 0 ? "invalid record file: it contains zero frames"
                                   : "invalid record file: frame count " +
                                         std::to_string(static_cast<uint16_t>(*count)));
  int first = 1, last = *count;
  if (load.input.index) {
    if (*load.input.index < 1 || *load.input.index > last)
      return load.refuse("the record file has frames 1 to " + std::to_string(last));
    first = last = *load.input.index;
  }
  TakeRecords(load, FileKind::kRecord, first, last, data.size(),
              [&](int frame, Curve& curve) -> std::optional<curves::DecodeResult> {
                auto record = curves::FrameOfRecordFile(data, frame);
                if (!record) return std::nullopt;
                return curves::ApplyFrameRecord(*record, frame, curve.page.first);
              });
}

void LoadGraphFile(Load& load, Bytes data) {
  if (load.input.index || load.input.frames)
    return load.refuse("a graph file holds one graph: name it without @N");
  graphfile::GraphFileResult graph = graphfile::ReadGraphFile(data);
  if (!graph.ok()) return load.refuse("damaged graph file: " + graph.error.message());
  const graphfile::GraphFileContents& contents = *graph.contents;
  // The graph's first curve carries the whole page; its second curve, when there is
  // one, follows as index 1 for the tables.
  Curve curve = NewCurve(load.input, FileKind::kGraph, 0, false);
  curve.active = contents.firstCurve.isActive();
  curve.page = {contents.graphInfo, contents.firstCurve, contents.secondCurve, contents.labels};
  if (!curve.active && !load.withInactive) return load.refuse("the graph holds no active curve");
  if (!load.sink.curve(Curve(curve))) return;
  if (contents.secondCurve.isActive()) {
    Curve second = NewCurve(load.input, FileKind::kGraph, 1, false);
    second.active = true;
    second.page = curve.page;
    second.page.first = contents.secondCurve;
    second.page.second = core::CurveSlot{};
    load.sink.curve(std::move(second));
  }
}

// The curves of a CSV's rows as they are read, each "NAME.csv@N"; a bad row refused by
// its line and reason. Only the row named is kept when one is.
class CsvRows final : public CsvSink {
 public:
  CsvRows(Load& load, std::shared_ptr<CsvTable> table) : load_(load), table_(std::move(table)) {}
  int rows() const { return rows_; }
  bool stopped() const { return stopped_; }

  void table(const CsvTable& table) override { *table_ = table; }

  bool curve(CsvCurve&& row) override {
    rows_ = std::max(rows_, row.row);
    const InputName& input = load_.input;
    if (input.index && row.row != *input.index) return true;
    Curve curve = NewCurve(input, FileKind::kCsv, row.row, true);
    core::MemoryHeader header = row.slot.header;
    header.fileName = curve.page.first.header.fileName;
    header.memoryNumber = static_cast<int16_t>(std::min(row.row, 32767));
    curve.page.first = row.slot;
    curve.page.first.header = header;
    curve.active = true;
    curve.bands = row.bands;
    auto details = std::make_shared<Curve::CsvDetails>();
    details->table = table_;
    details->flagged = std::move(row.flagged);
    details->overall = std::move(row.overall);
    details->captured = std::move(row.captured);
    details->seconds = row.seconds;
    curve.csv = std::move(details);
    if (!load_.sink.curve(std::move(curve))) stopped_ = true;
    return !stopped_;
  }
  bool badRow(CsvBadRow&& bad) override {
    rows_ = std::max(rows_, bad.row);
    const InputName& input = load_.input;
    if (!input.index || bad.row == *input.index)
      load_.sink.refusal({input.path + "@" + std::to_string(bad.row),
                          "line " + std::to_string(bad.line) + ": " + bad.reason});
    return true;
  }

 private:
  Load& load_;
  std::shared_ptr<CsvTable> table_;
  int rows_ = 0;
  bool stopped_ = false;
};

// The most bytes of a CSV file that are read: its rows go by one at a time, so this
// bounds the time a run takes, not its memory.
constexpr uint64_t kLargestCsvFile = uint64_t{1} << 30;

// A CSV file after its first piece, piece by piece, up to the most a CSV file may hold;
// what stops it early (a zero byte, the limit, a read error) is said once it has.
class CsvPieces final : public CsvMore {
 public:
  static constexpr size_t kPiece = size_t{1} << 20;
  CsvPieces(const std::string& path, Bytes first) : path_(path), first_(first) {}
  bool append(std::string& buffer) override {
    if (!first_.empty()) {
      buffer.append(reinterpret_cast<const char*>(first_.data()), first_.size());
      offset_ = first_.size();
      ended_ = first_.size() < kFirstRead;
      first_ = {};
      return true;
    }
    if (ended_ || !problem_.empty()) return false;
    if (offset_ >= kLargestCsvFile) {
      problem_ = "larger than " + platform::SizeText(kLargestCsvFile) +
                 ", the most a CSV file can hold: the rows after that were not read";
      return false;
    }
    platform::ReadError error;
    std::optional<std::vector<uint8_t>> piece =
        platform::ReadRegularFileRange(path_.c_str(), offset_, kPiece, &error);
    if (!piece) {
      problem_ = "cannot read past byte " + std::to_string(offset_) + " (" + error.text() + ")";
      return false;
    }
    std::string_view text(reinterpret_cast<const char*>(piece->data()), piece->size());
    if (size_t zero = text.find('\0'); zero != std::string_view::npos) {
      problem_ = "not text past byte " + std::to_string(offset_ + zero) +
                 " (a zero byte): the rows after that were not read";
      return false;
    }
    buffer.append(text);
    offset_ += piece->size();
    ended_ = piece->size() < kPiece;
    return !piece->empty();
  }
  const std::string& problem() const { return problem_; }

  // The bytes of the first read: a file of no more is read whole at once.
  static constexpr size_t kFirstRead = size_t{4} << 20;

 private:
  std::string path_;
  Bytes first_;
  uint64_t offset_ = 0;
  bool ended_ = false;
  std::string problem_;
};

// A CSV of band data: each row (or file,index group, or level column) a curve.
void LoadCsvFile(Load& load, Bytes data) {
  if (load.input.frames) return load.refuse("only a record file has frames to average (@A-B)");
  // The table is known once its header is read; the curves share it.
  auto table = std::make_shared<CsvTable>();
  CsvRows rows(load, table);
  CsvPieces pieces(load.path, data);
  auto read = ReadBandCsv(pieces, load.csv, rows);
  if (!read) return load.refuse(read.message());
  if (rows.stopped()) return;
  if (!pieces.problem().empty()) load.refuse(pieces.problem());
  if (rows.rows() == 0) return load.refuse("it holds a header and no rows of band levels");
  const InputName& input = load.input;
  if (input.index && (*input.index < 1 || *input.index > rows.rows()))
    load.refuse("the file has rows 1 to " + std::to_string(rows.rows()));
}

// The kinds read from outside: the most bytes a file of the kind can hold, whether a
// larger file is refused (else the bytes after those are not read, as the window's
// Get Plot reads a graph file), the loader of its bytes, and whether a folder's
// listing takes its files (not CSV files, which may be what an earlier run wrote there).
struct KindRow {
  FileKind kind;
  size_t largest;
  bool refuseLarger;
  void (*load)(Load& load, Bytes data);
  bool inFolders;
};

constexpr KindRow kKinds[] = {
    {FileKind::kMemory, curves::kMemoryFileSize, true, LoadMemoryFile, true},
    {FileKind::kBank, curves::kBankSize, true, LoadBank, true},
    {FileKind::kRecord, curves::kLargestRecordFileSize, true, LoadRecordFile, true},
    {FileKind::kGraph, graphfile::kMaxGraphFileSize, false, LoadGraphFile, true},
    {FileKind::kCsv, CsvPieces::kFirstRead, false, LoadCsvFile, false},
};

const KindRow* RowOf(std::optional<FileKind> kind) {
  for (const KindRow& row : kKinds)
    if (kind == row.kind) return &row;
  return nullptr;
}

// ".MEM, .MBK, .REC, .GRF": the kinds read, or those a folder's listing takes.
std::string KnownExtensions(bool inFolders) {
  std::string list;
  for (const KindRow& row : kKinds)
    if (row.inFolders || !inFolders)
      list += std::string(list.empty() ? "" : ", ") + std::string(core::KindExtension(row.kind));
  return list;
}

// The name after the last folder separator of an argument, and the folder before it
// ("." for none).
std::string_view NameOf(std::string_view argument) {
  size_t slash = argument.find_last_of(platform::kPathSeparators);
  return slash == std::string_view::npos ? argument : argument.substr(slash + 1);
}

std::string_view FolderOf(std::string_view argument) {
  size_t slash = argument.find_last_of(platform::kPathSeparators);
  if (slash == std::string_view::npos) return ".";
  return argument.substr(0, slash == 0 ? 1 : slash);
}

// Marks, in *folders and *known, the kinds that one listing of `folder` tells of
// arguments[first .. last - 1], all of them names in it. A listing far longer than
// the names is read only so far.
void ListKinds(const std::vector<std::string>& arguments, size_t first, size_t last,
               const std::string& folder, std::vector<bool>* folders, std::vector<bool>* known) {
  constexpr unsigned char kUnseen = 0xff;
  std::unordered_map<std::string_view, unsigned char> kinds;
  kinds.reserve(last - first);
  for (size_t i = first; i < last; ++i) kinds.emplace(NameOf(arguments[i]), kUnseen);
  const size_t entries = 8 * (last - first) + 1024;
  auto seen = [&kinds](std::string_view name, platform::EntryKind kind) {
    auto it = kinds.find(name);
    if (it != kinds.end()) it->second = static_cast<unsigned char>(kind);
  };
  if (!platform::ListFolderKinds(folder, entries, seen)) return;
  for (size_t i = first; i < last; ++i) {
    unsigned char kind = kinds[NameOf(arguments[i])];
    if (kind == kUnseen || kind == static_cast<unsigned char>(platform::EntryKind::kUnknown))
      continue;
    (*folders)[i] = kind == static_cast<unsigned char>(platform::EntryKind::kFolder);
    (*known)[i] = true;
  }
}

// Whether each argument names a folder, as stat tells it (following links). A shell's
// wildcard gives thousands of names in one folder, one after the other: those are
// looked up in one listing of the folder, whose entries carry their kind, instead of a
// stat each. A link, an entry of unknown kind, a name the listing does not hold (or
// does not reach) and a name among few of its folder are asked about one by one.
std::vector<bool> FolderArguments(const std::vector<std::string>& arguments) {
  constexpr size_t kListedRun = 16;  // names of one folder in a row worth a listing
  std::vector<bool> folders(arguments.size(), false);
  std::vector<bool> known(arguments.size(), false);
  auto listable = [&](size_t i) {
    std::string_view name = NameOf(arguments[i]);
    return !name.empty() && name != "." && name != "..";
  };
  for (size_t first = 0; first < arguments.size();) {
    size_t last = first + 1;
    if (listable(first)) {
      std::string_view folder = FolderOf(arguments[first]);
      while (last < arguments.size() && listable(last) && FolderOf(arguments[last]) == folder)
        ++last;
      if (last - first >= kListedRun)
        ListKinds(arguments, first, last, std::string(folder), &folders, &known);
    }
    first = last;
  }
  for (size_t i = 0; i < arguments.size(); ++i) {
    struct stat info {};
    if (!known[i]) folders[i] = ::stat(arguments[i].c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }
  return folders;
}
}  // namespace

InputName ParseInputName(std::string_view argument) {
  InputName input{std::string(argument), std::string(argument), std::nullopt, std::nullopt};
  size_t at = argument.rfind('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == argument.size()) return input;
  std::string_view digits = argument.substr(at + 1);
  std::optional<history::FrameRange> frames = history::ParseFrameRange(digits);
  if (!frames && (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(),
                                                    [](char c) { return c >= '0' && c <= '9'; })))
    return input;
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::path(input.argument), error)) return input;
  input.path = std::string(argument.substr(0, at));
  if (frames) {
    input.frames = frames;
  } else {
    input.index = std::stoi(std::string(digits));
  }
  return input;
}

std::string HeaderFileName(std::string_view path) {
  std::string_view name = NameOf(path);  // what std::filesystem's filename() gives
  return platform::IsPlainDosName(name) ? ui::UpperCase(name) : std::string(name);
}

bool IsReadableKind(FileKind kind) {
  return RowOf(kind) != nullptr;
}

void StreamInput(const InputName& input, bool withInactive, const CsvReading& csv,
                 CurveSink& sink) {
  Load load{input, withInactive, csv, sink, input.path};
  const KindRow* row = RowOf(core::KindOfPath(input.path));
  // One byte more than the kind can hold tells a file of another kind by its size.
  platform::ReadError error;
  std::optional<std::vector<uint8_t>> bytes;
  // Most names are files that are there: they are read at once. A name that cannot be
  // read that way goes the long way below, which tells a folder, finds the name in
  // another case of letters or gives the reason, as if the first try had not been.
  if (row) bytes = platform::ReadRegularFileRange(input.path.c_str(), 0, row->largest + 1, &error);
  if (!bytes) {
    std::error_code notFolder;
    if (std::filesystem::is_directory(input.path, notFolder)) {
      core::Outcome<std::vector<std::string>> files = InputsOfFolder(input.path);
      if (!files)
        load.refuse("it is a folder that cannot be read (" + files.message() + ")");
      else
        load.refuse(files.value().empty()
                        ? "it is a folder with no " + KnownExtensions(true) + " file in it"
                        : "it is a folder");
      return;
    }
    if (!row) {
      // A name that is not there is said to be missing, whatever its name says.
      std::error_code missing;
      if (!std::filesystem::exists(std::filesystem::symlink_status(input.path, missing)) &&
          !std::filesystem::exists(platform::ResolveDosPath(input.path), missing)) {
        load.refuse("cannot read (" +
                    platform::ReadError{platform::ReadError::Kind::kSystem, ENOENT, 0}.text() +
                    ")");
        return;
      }
      load.refuse("not a file of the analyzer, a graph file or a CSV of band levels (" +
                  KnownExtensions(false) + ")");
      return;
    }
    std::string path = input.path;
    std::error_code missing;
    if (path.find('\\') == std::string::npos &&
        !std::filesystem::exists(std::filesystem::symlink_status(path, missing))) {
      // As the window program does, a name finds its file whatever the case of its
      // letters on disk ("office.mem" for OFFICE.MEM).
      path = platform::ResolveDosPath(path).string();
    }
    bytes = platform::ReadRegularFileRange(path.c_str(), 0, row->largest + 1, &error);
    load.path = path;
  }
  if (!bytes) {
    load.refuse("cannot read (" + error.text() + ")");
    return;
  }
  if (bytes->size() > row->largest) {
    if (row->refuseLarger) {
      std::string noun(core::KindNoun(row->kind));
      load.refuse("not " + noun + ": larger than " + std::to_string(row->largest) +
                  " bytes, the most " + noun + " can hold");
      return;
    }
    bytes->resize(row->largest);
  }
  row->load(load, *bytes);
}

namespace {

// Gathers an input's curves; a CSV of more curves than can be held is refused whole,
// and its bad rows are named up to a number, then counted.
class Gather final : public CurveSink {
 public:
  explicit Gather(const InputName& input) : input_(input) {}
  bool curve(Curve&& curve) override {
    if (curve.kind == FileKind::kCsv && ++csvCurves_ > kMostHeldCsvCurves) {
      tooMany_ = true;
      return false;
    }
    loaded_.curves.push_back(std::move(curve));
    return true;
  }
  void refusal(Refusal&& refusal) override {
    if (refusal.name != input_.argument && ++rowRefusals_ > kMostNamedCsvRows) return;
    loaded_.refusals.push_back(std::move(refusal));
  }
  LoadedInput take() {
    if (tooMany_) {
      loaded_ = {};
      loaded_.refusals.push_back(
          {input_.argument, "more than " + std::to_string(kMostHeldCsvCurves) +
                                " curves, more than this command holds at once: name one as "
                                "FILE@N, or split the file (info, rate and export read any "
                                "number)"});
    } else if (rowRefusals_ > kMostNamedCsvRows) {
      loaded_.refusals.push_back(
          {input_.argument, std::to_string(rowRefusals_ - kMostNamedCsvRows) +
                                " more rows were refused (the first " +
                                std::to_string(kMostNamedCsvRows) + " are named above)"});
    }
    return std::move(loaded_);
  }

 private:
  const InputName& input_;
  LoadedInput loaded_;
  size_t csvCurves_ = 0, rowRefusals_ = 0;
  bool tooMany_ = false;
};

}  // namespace

LoadedInput LoadInput(const InputName& input, bool withInactive, const CsvReading& csv) {
  Gather gather(input);
  StreamInput(input, withInactive, csv, gather);
  return gather.take();
}

bool IsLargeCsvInput(const InputName& input) {
  constexpr off_t kLarge = 256 << 10;
  if (core::KindOfPath(input.path) != FileKind::kCsv || input.index) return false;
  struct stat info {};
  return ::stat(input.path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > kLarge;
}

std::vector<std::string> ExpandFolders(std::vector<std::string> arguments) {
  std::vector<bool> folders = FolderArguments(arguments);
  if (std::find(folders.begin(), folders.end(), true) == folders.end()) return arguments;
  std::vector<std::string> expanded;
  expanded.reserve(arguments.size());
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::vector<std::string> files;
    // A folder that cannot be read stays an argument, refused with its reason.
    if (folders[i]) {
      if (core::Outcome<std::vector<std::string>> found = InputsOfFolder(arguments[i]))
        files = std::move(found).value();
    }
    if (files.empty()) {
      expanded.push_back(std::move(arguments[i]));
    } else {
      for (std::string& file : files) expanded.push_back(std::move(file));
    }
  }
  return expanded;
}

core::Outcome<std::vector<std::string>> InputsOfFolder(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> found;  // name, path
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    std::string name = it->path().filename().string();
    std::optional<FileKind> kind = core::KindOfPath(name);
    std::error_code notFolder;
    const KindRow* row = RowOf(kind);
    if (row && row->inFolders && !it->is_directory(notFolder))
      found.emplace_back(name, it->path().string());
  }
  if (error) return core::Failure{error.message()};
  std::sort(found.begin(), found.end());
  std::vector<std::string> paths;
  for (auto& [name, path] : found) paths.push_back(std::move(path));
  return paths;
}

}  // namespace input
