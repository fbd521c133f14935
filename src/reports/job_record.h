#pragma once
// The measurement record of a job: what a report states and the tool cannot know
// (client, site, instrument, calibration checks, conditions) and the positions that
// name the inputs. Read from a job file (reports/job_file.h); every field may be empty.

#include <optional>
#include <string>
#include <vector>

namespace reports {

// A calibration check: when, and the level the meter read with the calibrator on.
struct CalibrationCheck {
  std::string time;  // "2026-03-04 09:05"
  std::optional<double> levelDb;
};

enum class PositionRole { kMeasured, kBackground, kSkip };

// What the report calls an input: "SITE.MBK@3" is "Pos 3", "Open office NE".
struct Position {
  std::string input;  // as the job file names it: "SITE.MBK@3", "TRAFFIC.REC@10-20"
  std::string name, description;
  PositionRole role = PositionRole::kMeasured;
};

// "Pos 3 - Open office NE", the name alone, or the description alone.
std::string PositionTitle(const Position& position);

struct JobRecord {
  // [job]
  std::string title, client, project, site, reportNumber, revision, operatorName;
  std::string measured;  // the date or dates of measurement, as the report writes them
  std::vector<std::string> standards;
  std::string conditions, notes;
  // [instrument]
  std::string maker, model, serial, instrumentClass, microphone, calibrator, calibratorSerial;
  std::optional<double> calibrationLevelDb;
  std::vector<CalibrationCheck> calibration;
  std::vector<Position> positions;
};

// The largest difference between the levels read at the calibration checks; none
// with fewer than two readings.
std::optional<double> CalibrationDrift(const JobRecord& record);

// A drift the report states: more than this many dB.
inline constexpr double kStatedDrift = 0.5;

// A line of the record as page 1 shows it: "Client" and its value, or a statement
// across the line (the calibration drift) with no label.
struct RecordField {
  std::string label, value;
  bool stated = false;  // a warning the reader must not miss: set in bold
};

// The fields the record gives, in the order the report shows them; those left empty
// are left out.
std::vector<RecordField> RecordFields(const JobRecord& record);

// A level as the report writes it: "94.0 dB".
std::string LevelText(double db);

}  // namespace reports
