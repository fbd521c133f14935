// The job file reader on any text: it reads it or says why with the line, and what it
// reads gives page 1's fields and a drift that is never negative.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "reports/job_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  core::Outcome<reports::JobRecord> read = reports::ReadJobFile(text, "JOB.toml");
  if (!read) {
    FUZZ_EXPECT(read.message().starts_with("JOB.toml, line "));
    return 0;
  }
  const reports::JobRecord& record = read.value();
  for (const reports::RecordField& field : reports::RecordFields(record))
    FUZZ_EXPECT(!field.value.empty());
  if (auto drift = reports::CalibrationDrift(record)) FUZZ_EXPECT(*drift >= 0);
  for (const reports::Position& position : record.positions) FUZZ_EXPECT(!position.input.empty());
  return 0;
}
