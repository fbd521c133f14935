#pragma once
// The graph file's layout: bytes in, a graph out, and back. No files, no screen.
//
// Revision "GRV01.6" (written):
//     0 tag[7]  7 GraphInfo[400]  407 first header[107]  514 first levels 30 x f32
//   634 second header[107]  741 second levels 30 x f32
//   861 labelCount label records: column i16, row i16, length n i16, text[n]
// "GRV01.5" and "GRV01.4" differ only in the annotation block and hold no labels:
//   GRV01.5, 396 bytes: graphId[8] titleLinesSet i16 notesSet i16, ten lines of 14
//     (companyTitle1, companyTitle2, seven jobTitle lines, graphDate), ratingLine[19],
//     notes[3][75]
//   GRV01.4, 377 bytes: as GRV01.5 without ratingLine

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_io.h"
#include "core/curve_model.h"
#include "core/labels.h"

namespace graphfile {

inline constexpr std::string_view kCurrentRevision = "GRV01.6";
inline constexpr size_t kTagSize = 7;
inline constexpr size_t kLevelsSize = 4 * core::kBandCount;
// A file with no labels.
inline constexpr size_t kGraphFileBaseSize =
    kTagSize + core::kGraphInfoSize + 2 * (core::kMemoryHeaderSize + kLevelsSize);
// A label text longer than a screen row cannot have been written by the program.
inline constexpr int kMaxLabelTextLength = 80;
// The largest file the reader needs to look at: every label at its longest.
inline constexpr size_t kMaxGraphFileSize =
    kGraphFileBaseSize + core::kMaxLabels * (6 + kMaxLabelTextLength);

// Everything a graph file holds.
struct GraphFileContents {
  core::GraphInfo graphInfo;
  core::CurveSlot firstCurve;
  core::CurveSlot secondCurve;
  core::LabelTable labels;  // 1 .. graphInfo.labelCount filled, the rest empty

  bool operator==(const GraphFileContents& other) const;
};

// Why a file was refused, and where.
struct GraphFileError {
  enum class Kind {
    kNoRevisionTag,    // the first seven bytes do not contain "GRV"
    kUnknownRevision,  // "GRV" but none of the three revisions
    kTruncated,        // the file ends inside a record
    kBadLabelCount,    // labelCount below 0 or above 10
    kBadLabelLength,   // a label length below 0 or above kMaxLabelTextLength
    kBadGraphMode,     // graphMode none of 0 .. 4
  };
  Kind kind = Kind::kTruncated;
  size_t offset = 0;  // where the field or the read that failed starts
  int value = 0;      // the count, length or mode that was refused

  // "Truncated at 861", "Label count 11 at 21", ...
  std::string message() const;
  bool operator==(const GraphFileError&) const = default;
};

// What ReadGraphFile gives: the contents, or the error.
struct GraphFileResult {
  std::optional<GraphFileContents> contents;
  GraphFileError error;  // meaningful when contents is empty
  bool ok() const { return contents.has_value(); }
};

// The current revision's bytes: the tag, the annotation block, both slots and labels
// 1 .. labelCount (labelCount held to 0 .. 10, label texts to 32767 bytes).
std::vector<uint8_t> WriteGraphFile(const core::GraphInfo& info, const core::CurveSlot& first,
                                    const core::CurveSlot& second, const core::LabelTable& labels);
inline std::vector<uint8_t> WriteGraphFile(const GraphFileContents& contents) {
  return WriteGraphFile(contents.graphInfo, contents.firstCurve, contents.secondCurve,
                        contents.labels);
}

// Any of the three revisions; bytes after the last label are not read.
GraphFileResult ReadGraphFile(std::span<const uint8_t> bytes);

// The annotation block of revision `tag` from the reader's place; older revisions get
// graphMode and labelCount 0 (and GRV01.4 a blank ratingLine). nullopt for a tag that
// is none of the three revisions; a short block leaves the reader's error set.
std::optional<core::GraphInfo> ReadAnnotationBlock(std::string_view tag, core::ByteReader& in);

}  // namespace graphfile
