#pragma once
// The lines rk77-batch writes for a curve: info, ratings and band levels.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "batch/csv.h"
#include "batch/inputs.h"

namespace batch {

// A level as the curve tables print it, to one decimal ("82.3"); an empty band (0.0)
// or a value that is not a number gives an empty text. `decimalComma` writes "82,3".
std::string LevelText(float level, bool decimalComma);
// The same into `text` (room for kLevelChars); its length.
inline constexpr size_t kLevelChars = 64;
size_t LevelChars(float level, bool decimalComma, char* text);

// A fixed-width text of a file record as UTF-8: trailing blanks removed, code page
// 437 letters above 127 mapped to Unicode, zero bytes dropped.
std::string RecordText(std::string_view text);

// "MM/DD/YY" and "HH:MM:SS" of a captured text; both empty when it is blank.
std::pair<std::string, std::string> DateAndTime(std::string_view captured);

// The captured text "MM/DD/YY HH:MM:SS" as ISO 8601, "1994-03-15T10:23:00"; years 80
// to 99 are 1980 to 1999, 00 to 79 are 2000 to 2079. Empty when the text is blank or
// not a time that can be (a frame, a damaged record).
std::string CapturedIso(std::string_view captured);

// --- info ---
std::string InfoHeader();
std::string InfoLine(const Curve& curve);

// --- rate ---
struct Ratings {
  std::string nc, pnc, nr;  // "NC-35" ...; empty when the curve gives none
};
Ratings RateCurve(const Curve& curve);

// --- export ---
// The header record, and the records of one curve, in the long form (one a band) or
// the wide form (one a curve). With `decimalComma` every number, band centres
// included, is written with a decimal comma.
std::vector<std::string> ExportHeader(bool wide, bool decimalComma);
// The records of one curve written as CSV onto `out`: the bytes writeRecord gives for
// each of ExportRecords, without a string a field.
void AppendExportCsv(std::string& out, const Curve& curve, bool wide, bool decimalComma,
                     const CsvWriter& writer);
std::vector<std::vector<std::string>> ExportRecords(const Curve& curve, bool wide,
                                                    bool decimalComma);

}  // namespace batch
