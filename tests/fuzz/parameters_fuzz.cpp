// The parameters reader on any text: what it reads, written and read again, is what
// it read, in the file's four CR LF lines.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/parameters_file.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  core::Outcome<core::Parameters> parsed = core::ParseParameters(text);
  if (!parsed) return 0;
  const core::Parameters& read = parsed.value();
  std::string written = core::FormatParameters(read);
  core::Outcome<core::Parameters> reread = core::ParseParameters(written);
  FUZZ_EXPECT(reread.ok());
  if (!reread) return 0;
  const core::Parameters& again = reread.value();
  FUZZ_EXPECT(again.dataDirectory == read.dataDirectory);
  FUZZ_EXPECT(again.companyName1 == read.companyName1);
  FUZZ_EXPECT(again.companyName2 == read.companyName2);
  FUZZ_EXPECT(again.reservedLine == read.reservedLine);
  FUZZ_EXPECT(core::FormatParameters(again) == written);
  return 0;
}
