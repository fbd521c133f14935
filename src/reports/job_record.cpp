#include "reports/job_record.h"

#include <algorithm>
#include <cstdio>

namespace reports {

std::string PositionTitle(const Position& position) {
  if (position.name.empty()) return position.description;
  if (position.description.empty()) return position.name;
  return position.name + " - " + position.description;
}

std::optional<double> CalibrationDrift(const JobRecord& record) {
  std::optional<double> low, high;
  for (const CalibrationCheck& check : record.calibration) {
    if (!check.levelDb) continue;
    low = std::min(low.value_or(*check.levelDb), *check.levelDb);
    high = std::max(high.value_or(*check.levelDb), *check.levelDb);
  }
  size_t readings = 0;
  for (const CalibrationCheck& check : record.calibration) readings += check.levelDb ? 1 : 0;
  if (readings < 2) return std::nullopt;
  return *high - *low;
}

std::string LevelText(double db) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f dB", db);
  return text;
}

namespace {

// The texts given, joined by `separator`; the empty ones left out.
std::string Joined(std::initializer_list<std::string> parts, std::string_view separator) {
  std::string out;
  for (const std::string& part : parts)
    if (!part.empty()) out += (out.empty() ? "" : std::string(separator)) + part;
  return out;
}

}  // namespace

std::vector<RecordField> RecordFields(const JobRecord& record) {
  std::vector<RecordField> fields;
  auto add = [&](std::string label, std::string value) {
    if (!value.empty()) fields.push_back({std::move(label), std::move(value)});
  };
  add("Client", record.client);
  add("Project", record.project);
  add("Site", record.site);
  add("Report number",
      Joined({record.reportNumber,
              record.revision.empty() ? std::string() : "revision " + record.revision},
             ", "));
  add("Operator", record.operatorName);
  add("Measured", record.measured);
  add("Instrument",
      Joined({Joined({record.maker, record.model}, " "),
              record.serial.empty() ? std::string() : "serial " + record.serial,
              record.instrumentClass.empty() ? std::string() : "class " + record.instrumentClass},
             ", "));
  add("Microphone", record.microphone);
  add("Calibrator",
      Joined({record.calibrator,
              record.calibratorSerial.empty() ? std::string() : "serial " + record.calibratorSerial,
              record.calibrationLevelDb ? LevelText(*record.calibrationLevelDb) + " re 20 µPa"
                                        : std::string()},
             ", "));
  std::string checks;
  for (const CalibrationCheck& check : record.calibration)
    checks += (checks.empty() ? "" : "; ") +
              Joined({check.time, check.levelDb ? LevelText(*check.levelDb) : std::string()}, " ");
  add("Calibration checks", checks);
  if (const std::optional<double> drift = CalibrationDrift(record);
      drift && *drift > kStatedDrift + 1e-9)
    fields.push_back({"",
                      "Calibration drift " + LevelText(*drift) + " between the checks (more than " +
                          LevelText(kStatedDrift) + ")",
                      true});
  std::string standards;
  for (const std::string& standard : record.standards)
    standards += (standards.empty() ? "" : "; ") + standard;
  add("Standards and methods", standards);
  add("Conditions", record.conditions);
  add("Notes", record.notes);
  return fields;
}

}  // namespace reports
