// The talking part of memory and record files, driven by scripted keys.

#include "curves/record_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "curves/memory_file.h"
#include "curves/memory_record.h"
#include "support/program_rig.h"
#include "ui/keys.h"

namespace curves {
namespace {

using core::testing::TestProgram;

class DataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("rk77-curves-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    p_.state.parameters.dataDirectory = dir_.string() + "/";
    p_.kit.OpenWindow({1, 2, 80, 24}, 1, 7, "", ui::Window::Work);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(dir_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  // A record file of `count` frames (as the header says) of which `written` are there;
  // frame k holds k dB in every band above a 50 dB base.
  void WriteRecordFile(const std::string& name, int16_t count, int written) {
    std::vector<uint8_t> bytes;
    auto header = WriteRecordFileHeader(count);
    bytes.insert(bytes.end(), header.begin(), header.end());
    for (int k = 1; k <= written; ++k) {
      FrameRecord frame;
      frame.bandWords.fill(static_cast<int16_t>(10 * k));
      frame.statusByte = 0x50;
      frame.rangeByte = 5;
      auto record = WriteFrameRecord(frame);
      bytes.insert(bytes.end(), record.begin(), record.end());
    }
    Write(name, bytes);
  }
  void Step(int16_t frame, int key) {
    p_.state.selectedIndex = frame;
    p_.state.lastKey = key < 256 ? std::string(1, static_cast<char>(key))
                                 : std::string{'\0', static_cast<char>(key >> 8)};
    StepRecordFrame(p_.state);
  }

  std::filesystem::path dir_;
  TestProgram p_;
};

TEST_F(DataFolder, StepsWithUpAndDownWithoutAPrompt) {
  WriteRecordFile("TRAFFIC.REC", 30, 30);
  p_.state.selectedFileName = "TRAFFIC.REC";
  Step(5, ui::kKeyDown);
  EXPECT_EQ(p_.state.selectedIndex, 4);
  Step(3, ui::kKeyUp);
  EXPECT_EQ(p_.state.selectedIndex, 4);
  // Down at frame 1 shows frame 1 again; the file is not even opened.
  p_.state.selectedFileName = "GONE.REC";
  Step(1, ui::kKeyDown);
  EXPECT_EQ(p_.state.selectedIndex, 1);
  EXPECT_EQ(p_.backend.waits(), 0);
}

TEST_F(DataFolder, PromptAfterTheLastFrame) {
  WriteRecordFile("TRAFFIC.REC", 30, 30);
  p_.state.selectedFileName = "TRAFFIC.REC";
  p_.backend.key(ui::kKeyEnter);  // 31 is refused: the prompt comes again
  p_.backend.key(ui::kKeyDown);   // the frame before the one shown
  Step(30, ui::kKeyUp);
  EXPECT_EQ(p_.state.selectedIndex, 29);

  p_.backend.key(ui::kKeyEsc);
  Step(12, 'x');
  EXPECT_EQ(p_.state.selectedIndex, 0);
}

TEST_F(DataFolder, UnusableFrameCountsEndTheChoice) {
  struct Case {
    int16_t count;
  };
  for (Case c : {Case{0}, Case{-32768}, Case{-1}}) {
    WriteRecordFile("BAD.REC", c.count, 2);
    p_.state.selectedFileName = "BAD.REC";
    p_.state.selectionOk = core::kTrue;
    AskFirstRecordFrame(p_.state);
    EXPECT_EQ(p_.state.selectionOk, core::kFalse) << c.count;

    // Stepping in such a file says so and ends the walk instead of trapping the user.
    p_.backend.key(ui::kKeyEnter);
    Step(1, 'x');
    EXPECT_EQ(p_.state.selectedIndex, 0) << c.count;
  }
}

// A frame or a memory read into a slot from its offset, and each that cannot be: a
// frame past the file's end, a memory that holds nothing, a file that went away after
// it was listed. Each of those is reported and waits for Enter; an invalid decay code
// is reported and the memory still loads.
TEST_F(DataFolder, ReadsFramesAndMemoriesAndReportsWhatCannotBeRead) {
  WriteRecordFile("TRAFFIC.REC", 8, 7);  // frame 8 is missing from the file
  std::vector<uint8_t> bank(kBankSize, 0);
  MemoryRecord record;
  record.dateBcd = {0x94, 0x08, 0x15, 0x13, 0x05, 0x09};
  record.note = "Last memory";
  record.measurement.bandWords.fill(123);
  record.measurement.overallWord = 0x4000 + 853;
  record.measurement.statusByte = 0x50;
  record.measurement.rangeByte = 7;
  auto bytes = WriteMemoryRecord(record);
  std::copy(bytes.begin(), bytes.end(), bank.begin() + 2090);  // memory 19
  record.measurement.statusByte = 0xC6;                        // no such decay
  bytes = WriteMemoryRecord(record);
  std::copy(bytes.begin(), bytes.end(), bank.begin() + 110);  // memory 1
  Write("SITE.MBK", bank);

  using Reader = void (*)(core::ProgramState&, core::CurveSlot&);
  struct Case {
    const char* what;
    Reader read;
    const char* file;
    int16_t number;
    bool active;
    float firstBand;      // dB, when active
    int16_t numberAfter;  // the slot's memory number afterwards
    const char* shown;    // the note of a frame, the time of a memory; "" not looked at
    bool reported;        // a message waited for Enter
    bool chosen = true;   // the selection still stands
    // A memory's weighting and decay; "" not looked at. An invalid decay code keeps
    // the slot's decay ("Med ").
    const char* weighting = "";
    const char* decay = "";
  };
  const Case cases[] = {
      {"frame 7", ReadRecordFrame, "TRAFFIC.REC", 7, true, 57.0f, 7, "Record Frame #  7", false},
      // Bytes past the end read as zero: a frame that is not active.
      {"frame 8, past the end", ReadRecordFrame, "TRAFFIC.REC", 8, false, 0, 8, "", true},
      {"memory 19", ReadMemory, "SITE.MBK", 19, true, 82.3f, 19, "08/15/94 13:05:09", false},
      {"memory 1, invalid decay", ReadMemory, "SITE.MBK", 1, true, 82.3f, 1, "", true, true, "A-wt",
       "Med "},
      {"memory 0", ReadMemory, "SITE.MBK", 0, false, 0, 0, "", true},
      {"a vanished file", ReadMemory, "GONE.MEM", 4, false, 0, 0, "", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestProgram p;
    p.state.parameters.dataDirectory = p_.state.parameters.dataDirectory;
    p.kit.OpenWindow({1, 2, 80, 24}, 1, 7, "", ui::Window::Work);
    if (c.reported) p.backend.key(ui::kKeyEnter);
    p.state.selectionOk = core::kTrue;
    core::CurveSlot slot;
    slot.header.fileName = c.file;
    slot.header.memoryNumber = c.number;
    slot.header.filterDecay = "Med ";
    c.read(p.state, slot);
    EXPECT_EQ(slot.header.active, c.active ? core::kTrue : core::kFalse);
    if (c.active) {
      EXPECT_FLOAT_EQ(slot.levels[1], c.firstBand);
    }
    EXPECT_EQ(slot.header.memoryNumber, c.numberAfter);
    EXPECT_EQ(p.backend.waits(), c.reported ? 1 : 0);
    EXPECT_EQ(p.state.selectionOk, c.chosen ? core::kTrue : core::kFalse);
    if (c.read == ReadRecordFrame && *c.shown) {
      EXPECT_EQ(slot.header.note.trimmed(), c.shown);
    }
    if (c.read == ReadMemory && *c.shown) {
      EXPECT_EQ(slot.header.captured.str(), c.shown);
    }
    if (c.read == ReadMemory && c.active) {
      EXPECT_FLOAT_EQ(slot.header.splLevel, 85.3f);
    }
    if (*c.weighting) {
      EXPECT_EQ(slot.header.splWeighting.str(), c.weighting);
    }
    if (*c.decay) {
      EXPECT_EQ(slot.header.filterDecay.str(), c.decay);
    }
  }
}

}  // namespace
}  // namespace curves
