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

TEST_F(DataFolder, ReadsFramesFromTheirOffsets) {
  WriteRecordFile("TRAFFIC.REC", 8, 7);  // frame 8 is missing from the file
  core::CurveSlot slot;
  slot.header.fileName = "TRAFFIC.REC";
  slot.header.memoryNumber = 7;
  ReadRecordFrame(p_.state, slot);
  ASSERT_EQ(slot.header.active, core::kTrue);
  EXPECT_FLOAT_EQ(slot.levels[1], 57.0f);
  EXPECT_EQ(slot.header.memoryNumber, 7);
  EXPECT_EQ(slot.header.note.trimmed(), "Record Frame #  7");

  // Bytes past the end read as zero: a frame that is not active, reported.
  p_.backend.key(ui::kKeyEnter);
  slot.header.memoryNumber = 8;
  ReadRecordFrame(p_.state, slot);
  EXPECT_EQ(slot.header.active, core::kFalse);
  EXPECT_EQ(p_.backend.waits(), 1);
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

TEST_F(DataFolder, ReadsBankMemoriesAndReportsAVanishedFile) {
  std::vector<uint8_t> bank(kBankSize, 0);
  MemoryRecord record;
  record.dateBcd = {0x94, 0x08, 0x15, 0x13, 0x05, 0x09};
  record.note = "Last memory";
  record.measurement.bandWords.fill(123);
  record.measurement.overallWord = 0x4000 + 853;
  record.measurement.statusByte = 0x50;
  record.measurement.rangeByte = 7;
  auto bytes = WriteMemoryRecord(record);
  std::copy(bytes.begin(), bytes.end(), bank.begin() + 2090);
  Write("SITE.MBK", bank);

  core::CurveSlot slot;
  slot.header.fileName = "SITE.MBK";
  slot.header.memoryNumber = 19;
  ReadMemory(p_.state, slot);
  ASSERT_EQ(slot.header.active, core::kTrue);
  EXPECT_FLOAT_EQ(slot.levels[1], 82.3f);
  EXPECT_FLOAT_EQ(slot.header.splLevel, 85.3f);
  EXPECT_EQ(slot.header.captured.str(), "08/15/94 13:05:09");
  EXPECT_EQ(slot.header.memoryNumber, 19);

  // An invalid decay code is reported, waits for Enter, and the memory still loads.
  record.measurement.statusByte = 0xC6;
  bytes = WriteMemoryRecord(record);
  std::copy(bytes.begin(), bytes.end(), bank.begin() + 110);
  Write("SITE.MBK", bank);
  p_.backend.key(ui::kKeyEnter);
  slot.header.filterDecay = "Med ";
  slot.header.memoryNumber = 1;
  ReadMemory(p_.state, slot);
  EXPECT_EQ(slot.header.active, core::kTrue);
  EXPECT_EQ(slot.header.filterDecay.str(), "Med ");
  EXPECT_EQ(slot.header.splWeighting.str(), "A-wt");

  // Memory 0 holds nothing: reported, the slot stays empty.
  p_.backend.key(ui::kKeyEnter);
  slot.header.memoryNumber = 0;
  ReadMemory(p_.state, slot);
  EXPECT_EQ(slot.header.active, core::kFalse);

  // A file that went away after it was listed: a message, nothing chosen.
  p_.backend.key(ui::kKeyEnter);
  p_.state.selectionOk = core::kTrue;
  slot.header.fileName = "GONE.MEM";
  slot.header.memoryNumber = 4;
  ReadMemory(p_.state, slot);
  EXPECT_EQ(slot.header.active, core::kFalse);
  EXPECT_EQ(p_.state.selectionOk, core::kFalse);
  EXPECT_EQ(slot.header.memoryNumber, 0);
  EXPECT_EQ(p_.backend.waits(), 3);
}

}  // namespace
}  // namespace curves
