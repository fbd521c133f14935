// The fields rk77-batch writes: JSON text of any bytes (valid JSON whatever a file name
// holds, and a raw field that keeps every byte of a name that is not UTF-8), and the
// capture time as ISO 8601.

#include <gtest/gtest.h>

#include "batch/curve_lines.h"
#include "batch/json_writer.h"

namespace batch {
namespace {

TEST(JsonText, AnyBytesGiveAValidString) {
  struct Case {
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"OFFICE.MEM", "\"OFFICE.MEM\""},
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
      {"tab\there\x01", "\"tab\\there\\u0001\""},
      {"Büro – 𝄞", "\"Büro – 𝄞\""},                              // two, three and four bytes
      {"B\xfcro.MEM", "\"B\\ufffdro.MEM\""},                     // a Latin-1 letter
      {"\x80x", "\"\\ufffdx\""},                                 // a lone continuation byte
      {"end\xe2\x82", "\"end\\ufffd\\ufffd\""},                  // a sequence cut short
      {"\xc0\xaf", "\"\\ufffd\\ufffd\""},                        // an overlong "/"
      {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},             // a surrogate
      {"\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // above U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.text;
}

TEST(JsonText, NamesThatAreNotUtf8AlsoGoRaw) {
  EXPECT_EQ(JsonName("file", "Büro.MEM"), "\"file\": \"Büro.MEM\"");
  EXPECT_EQ(JsonName("send", "B\xfcro 100%.MEM"),
            "\"send\": \"B\\ufffdro 100%.MEM\", \"send_raw\": \"B%FCro 100%25.MEM\"");
}

// Objects and arrays nest one way: on one line, or an item a line two blanks further in
// than the line that opens them, the closing bracket back at that line's column.
TEST(JsonText, NestingOnOneLineOrAnItemALine) {
  struct Case {
    std::string json, expected;
  };
  const Case cases[] = {
      {JsonObject({JsonMember("a", "1"), JsonMember("b", "null")}), "{\"a\": 1, \"b\": null}"},
      {JsonArray({}), "[]"},
      {JsonObject({JsonMember("x", JsonArray({"1", "2"}, JsonLayout::kItemALine, 2))},
                  JsonLayout::kItemALine),
       "{\n  \"x\": [\n    1,\n    2\n  ]\n}"},
      {JsonArray({}, JsonLayout::kItemALine, 2), "[\n  ]"},
      {JsonNumberOrNull(""), "null"},
      {JsonNumberOrNull("-0.5"), "-0.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.json, c.expected);
}

// Two-digit years are 1980 to 2079; what is not a time of that range gives nothing.
TEST(CapturedTime, IsIso8601) {
  struct Case {
    const char* captured;
    const char* iso;
  };
  const Case cases[] = {
      {"03/15/94 10:23:00", "1994-03-15T10:23:00"},
      {"01/01/80 00:00:00", "1980-01-01T00:00:00"},
      {"12/31/79 23:59:59", "2079-12-31T23:59:59"},
      {"02/29/00 12:00:00", "2000-02-29T12:00:00"},  // 2000 is a leap year
      {"02/29/81 12:00:00", ""},
      {"04/31/94 12:00:00", ""},
      {"13/01/94 12:00:00", ""},
      {"00/10/94 12:00:00", ""},
      {"03/15/94 24:00:00", ""},
      {"03/15/94 10:60:00", ""},
      {"3/15/94 10:23:00", ""},
      {"03/15/94 10:23:00   ", "1994-03-15T10:23:00"},  // a fixed field's blanks
      {"", ""},
      {"%165/15/94 10:23:00", ""},  // a damaged record's BCD
  };
  for (const Case& c : cases) EXPECT_EQ(CapturedIso(c.captured), c.iso) << c.captured;
}

}  // namespace
}  // namespace batch
