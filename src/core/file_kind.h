#pragma once
// The kind of a file the program reads, told by its name. The program's names are
// DOS names in capitals, and a name's kind is the kind whose text (".MEM", ".MBK",
// ".REC", ".GRF", ".CSV") it contains; every command that must know what a file holds asks
// here, so a name means the same kind everywhere.

#include <optional>
#include <string_view>

namespace core {

// kCsv is band data from any meter (input/band_csv.h), read from outside only: ".CSV",
// and the ".TXT", ".TSV" and ".XLS" names under which meters write delimited text.
enum class FileKind { kMemory, kBank, kRecord, kGraph, kCsv };

// The first kind whose text the name contains, in capitals as the program writes
// names: "SITE.MBK" a bank, "RECEPT.MEM" a memory; "site.mbk" none (a header's name
// is taken as it stands); nullopt for any other name.
std::optional<FileKind> KindOfName(std::string_view name);

// The kind of a path from outside (a command line, a folder's listing): the rule of
// KindOfName on the file's own name in capitals, since such names come in any case
// ("Büro 3. OG.mem" a memory). Folders of the path do not count.
std::optional<FileKind> KindOfPath(std::string_view path);

// The text of the kind as the program writes it (".MEM").
std::string_view KindExtension(FileKind kind);

// What a file of the kind is called in messages ("a memory file", "a bank").
std::string_view KindNoun(FileKind kind);

}  // namespace core
