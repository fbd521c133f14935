#include "core/file_kind.h"

#include "platform/options.h"
#include "ui/text.h"

namespace core {
namespace {

struct KindRow {
  FileKind kind;
  std::string_view extension;
  std::string_view noun;
};

constexpr KindRow kKinds[] = {
    {FileKind::kMemory, ".MEM", "a memory file"},
    {FileKind::kBank, ".MBK", "a bank"},
    {FileKind::kRecord, ".REC", "a record file"},
    {FileKind::kGraph, ".GRF", "a graph file"},
    {FileKind::kCsv, ".CSV", "a CSV file"},
    // Meters and apps write their delimited text under these names too; what such a
    // file holds is told by its content.
    {FileKind::kCsv, ".TXT", "a CSV file"},
    {FileKind::kCsv, ".TSV", "a CSV file"},
    {FileKind::kCsv, ".XLS", "a CSV file"},
};

const KindRow& RowOf(FileKind kind) {
  for (const KindRow& row : kKinds)
    if (row.kind == kind) return row;
  return kKinds[0];
}

}  // namespace

std::optional<FileKind> KindOfName(std::string_view name) {
  for (const KindRow& row : kKinds)
    if (name.find(row.extension) != std::string_view::npos) return row.kind;
  return std::nullopt;
}

std::optional<FileKind> KindOfPath(std::string_view path) {
  if (size_t slash = path.find_last_of(platform::kPathSeparators); slash != std::string_view::npos)
    path = path.substr(slash + 1);
  return KindOfName(ui::UpperCase(path));
}

std::string_view KindExtension(FileKind kind) {
  return RowOf(kind).extension;
}

std::string_view KindNoun(FileKind kind) {
  return RowOf(kind).noun;
}

}  // namespace core
