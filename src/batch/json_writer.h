#pragma once
// The one way rk77-batch writes JSON: strings escaped so that any bytes give valid JSON,
// members as `"key": value`, and objects and arrays nested either on one line
// ({"a": 1, "b": 2}) or one item a line, indented by two blanks a level.

#include <string>
#include <string_view>
#include <vector>

namespace batch {

// A JSON string of the text; a byte that is not part of well-formed UTF-8 becomes
// U+FFFD, so the output is valid JSON whatever the text.
std::string JsonString(std::string_view text);
// The bytes of a name that is not UTF-8, written so that no byte is lost: bytes below
// 0x20, from 0x7F up and "%" as "%XX" (upper-case hexadecimal), the rest as they are.
std::string RawNameText(std::string_view text);

// `"KEY": VALUE`, the value being JSON text already.
std::string JsonMember(std::string_view key, std::string_view value);
// `"KEY": NAME` as JSON object members, followed by `"KEY_raw": RAW` (RawNameText) when
// the name is not UTF-8: one item of an object, so the two stay on one line.
std::string JsonName(std::string_view key, std::string_view name);
// A number written as text, or null for an empty text (no value).
std::string JsonNumberOrNull(std::string_view number);

// Items (members or values, JSON text each) between the brackets of an object or an
// array: on one line, or one item a line.
enum class JsonLayout { kOneLine, kItemALine };
// `indent` is the column of the opening line: a nested block's items stand two blanks
// further in, and its closing bracket at `indent`.
std::string JsonObject(const std::vector<std::string>& members,
                       JsonLayout layout = JsonLayout::kOneLine, int indent = 0);
std::string JsonArray(const std::vector<std::string>& items,
                      JsonLayout layout = JsonLayout::kOneLine, int indent = 0);

// A top-level array written an item at a time as the items are made, one a line: the
// text before the first, between two, and after the last.
struct JsonStreamedArray {
  static constexpr std::string_view kBefore = "[\n  ";
  static constexpr std::string_view kBetween = ",\n  ";
  static constexpr std::string_view kAfter = "\n]\n";
};

}  // namespace batch
