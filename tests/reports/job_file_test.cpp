// The job file: every table and key read, dates written as ISO 8601 to the minute,
// and a key, table or value the file does not take refused with its line.

#include "reports/job_file.h"

#include <gtest/gtest.h>

namespace reports {
namespace {

// Reads the built-in template through the same parser as a user's file, so a key renamed in only
// one of the two fails here. The expected values are the template's own text and must change with
// it.
TEST(JobFile, TheTemplateReadsBackWithEveryField) {
  core::Outcome<JobRecord> read = ReadJobFile(JobFileTemplate(), "JOB.toml");
  ASSERT_TRUE(read) << read.message();
  const JobRecord& r = read.value();
  EXPECT_EQ(r.client, "Harbour Estates Ltd");
  EXPECT_EQ(r.reportNumber, "AC-2026-014");
  EXPECT_EQ(r.revision, "B");
  EXPECT_EQ(r.measured, "2026-03-04");
  EXPECT_EQ(r.standards.size(), 2u);
  EXPECT_EQ(r.instrumentClass, "1");
  EXPECT_EQ(r.calibrationLevelDb, 94.0);
  // ASSERT rather than EXPECT, because the elements are indexed next and a short list would be
  // read out of bounds.
  ASSERT_EQ(r.calibration.size(), 2u);
  EXPECT_EQ(r.calibration[0].time, "2026-03-04 09:05");
  ASSERT_EQ(r.positions.size(), 4u);
  EXPECT_EQ(r.positions[0].input, "SITE.MBK@3");
  EXPECT_EQ(PositionTitle(r.positions[0]), "Pos 3 - Open office NE");
  EXPECT_EQ(r.positions[2].role, PositionRole::kBackground);
  EXPECT_EQ(r.positions[3].role, PositionRole::kSkip);
  // Every field of the record is one page 1 shows.
  size_t labelled = 0;
  // Counts the fields that carry a label; those with an empty label are left out of the 13.
  for (const RecordField& field : RecordFields(r)) labelled += field.label.empty() ? 0 : 1;
  EXPECT_EQ(labelled, 13u);
}

TEST(JobFile, DatesInAnyFormTheFileTakes) {
  struct Case {
    const char* text;
    const char* measured;
  };
  // Seconds are dropped, not rounded: 09:05:30 gives 09:05. A quoted date and time is rewritten
  // like a bare one, an array is joined with a comma and a space, and text that is no date stays
  // as written.
  const Case cases[] = {
      {"measured = 2026-03-04", "2026-03-04"},
      {"measured = 2026-03-04T09:05:30", "2026-03-04 09:05"},
      {"measured = \"2026-03-04T09:05\"", "2026-03-04 09:05"},
      {"measured = [2026-03-04, 2026-03-05]", "2026-03-04, 2026-03-05"},
      {"measured = \"first week of March\"", "first week of March"},
  };
  for (const Case& c : cases) {
    core::Outcome<JobRecord> read = ReadJobFile(std::string("[job]\n") + c.text, "J.toml");
    ASSERT_TRUE(read) << c.text << ": " << read.message();
    EXPECT_EQ(read.value().measured, c.measured) << c.text;
  }
}

TEST(JobFile, RefusedWithTheLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"[job]\nclient = \"A\"\nclinet = \"B\"\n", "J.toml, line 3: unknown key clinet in [job]"},
      {"[site]\nname = \"x\"\n", "J.toml, line 1: unknown table site"},
      {"[instrument]\n\ncalibration_level_db = \"94\"\n",
       "J.toml, line 3: calibration_level_db takes a level in dB"},
      {"[[calibration]]\ntime = \"nine o'clock\"\n", "J.toml, line 2: time takes a date and time"},
      {"[[position]]\ninput = \"A.MEM\"\nrole = \"ignored\"\n",
       "J.toml, line 3: role takes \"measured\", \"background\" or \"skip\""},
      {"[[position]]\nname = \"Pos 1\"\n", "J.toml, line 1: a [[position]] needs its input"},
      {"[[position]]\ninput = \"A.MEM\"\n[[position]]\ninput = \"A.MEM\"\n",
       "J.toml, line 3: a second [[position]] for A.MEM"},
      {"[job]\nclient = \"unterminated\n", "J.toml, line 2: "},
      {"job = 3\n", "J.toml, line 1: job is a table"},
  };
  for (const Case& c : cases) {
    core::Outcome<JobRecord> read = ReadJobFile(c.text, "J.toml");
    ASSERT_FALSE(read) << c.text;
    // Only the start is compared, so the unterminated string pins the file and line but not the
    // wording that follows.
    EXPECT_TRUE(read.message().starts_with(c.message)) << c.text << "\n" << read.message();
  }
}

TEST(JobFile, CalibrationDrift) {
  struct Case {
    std::vector<std::optional<double>> levels;
    std::optional<double> drift;
    bool stated;
  };
  // Drift is the spread of the levels, not last against first: 94.2, 93.9, 94.0 gives 0.3, where
  // last against first would give 0.2. A reading without a level beside a single 94.0 leaves no
  // drift at all.
  const Case cases[] = {
      {{94.0, 94.7}, 0.7, true},        {{94.0, 94.5}, 0.5, false},  // at the limit: not stated
      {{93.6, 94.1}, 0.5, false},  // 0.5 in decimal, a hair over in binary
      {{94.2, 93.9, 94.0}, 0.3, false}, {{94.0, std::nullopt}, std::nullopt, false},
      {{}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    JobRecord record;
    for (const std::optional<double>& level : c.levels) record.calibration.push_back({"", level});
    const std::optional<double> drift = CalibrationDrift(record);
    // Both must be present or both absent before either is dereferenced below.
    ASSERT_EQ(drift.has_value(), c.drift.has_value());
    if (drift) {
      EXPECT_NEAR(*drift, *c.drift, 1e-9);
    }
    bool stated = false;
    // The drift warning is looked for among the record's fields, as a stated one whose value opens
    // with these words.
    for (const RecordField& field : RecordFields(record))
      if (field.stated && field.value.starts_with("Calibration drift ")) stated = true;
    EXPECT_EQ(stated, c.stated) << (drift ? *drift : -1);
  }
}

}  // namespace
}  // namespace reports

namespace reports {
namespace {

// Letters beyond ASCII in every kind of string and in comments read as written; outside
// quotes they are refused with their line, never handed to the parser.
TEST(JobFile, LettersBeyondAsciiAnywhere) {
  struct Case {
    const char* text;
    const char* client;  // nullptr: refused
  };
  // In the ''' case five quotes end the string: two belong to the text and three close it. A
  // backslash at a line's end in """ swallows the break and the next line's indent. The byte 0xff
  // is not valid UTF-8, so it is refused even inside quotes.
  const Case cases[] = {
      {"[job]\nclient = \"Café Ünal, Москва\"", "Café Ünal, Москва"},
      {"[job]\nclient = 'Café \\ \"x\"'", "Café \\ \"x\""},
      {"[job]\nclient = '''Café\n''x'''''", "Café\n''x''"},
      {"[job]\nclient = \"\"\"Café \\\n   Été\"\"\"", "Café Été"},
      {"# Résumé\n[job] # ça\nclient = \"A\" # é", "A"},
      {"[job]\nclient = \"\\u00e9\"", "é"},
      {"[job]\nclient = Café\n", nullptr},
      {"[job]\n\"clé\" = 1\n", nullptr},
      {"[job]\nclient = \"\xff\"\n", nullptr},
  };
  for (const Case& c : cases) {
    core::Outcome<JobRecord> read = ReadJobFile(c.text, "J.toml");
    if (!c.client) {
      ASSERT_FALSE(read) << c.text;
      // Each refused case has its fault on the second line, so one prefix serves them all.
      EXPECT_TRUE(read.message().starts_with("J.toml, line 2: ")) << read.message();
      // Skips the comparison below, which must not be given a null client.
      continue;
    }
    ASSERT_TRUE(read) << c.text << ": " << read.message();
    EXPECT_EQ(read.value().client, c.client) << c.text;
  }
}

}  // namespace
}  // namespace reports
