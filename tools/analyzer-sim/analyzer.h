#pragma once
// The analyzer's side of the link as a value: bytes from the computer go in, the
// analyzer's answers come out. The pseudo-terminal and the pacing live in main.cpp.
//
//   computer            analyzer
//   "I"                 "RK77" CR LF
//   "D"                 "A"
//   file spec CR        "A"
//   "A" (each)          one directory line CR LF, then "***" CR LF
//                       ("NO FILES" first when nothing matches)
//   "T"                 "A"
//   drive+name CR       block count CR LF
//   "A" (each)          the next 128-byte block (the last one padded with zeros);
//                       the "A" after the last block ends the transfer

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// Ways the simulated analyzer misbehaves, for tests of the computer's side.
struct Faults {
  bool silent = false;           // answers nothing at all
  bool noDirectoryAck = false;   // no "A" after "D"
  bool noFileSpecAck = false;    // no "A" after the file specification
  bool noTransferAck = false;    // no "A" after "T"
  bool noBlockCount = false;     // nothing after the file name
  bool wordyBlockCount = false;  // a line without digits after the file name
  int dropBlock = 0;             // this block (from 1) is never sent
  int extraBytesBlock = 0;       // this block comes with a line feed after it
  bool badNames = false;         // the directory also lists names a copy must not use
  bool zeroBlocks = false;       // a count of 0 for every file it listed
  double lateDirectoryAck = 0;   // the first "D" is acknowledged this many seconds late
};

class Analyzer {
 public:
  Analyzer(std::string folder, Faults faults);

  // Takes bytes from the computer; returns what the analyzer answers to them.
  std::string Receive(std::string_view bytes);

  // An answer that leaves later than the others (the late acknowledge of "D"), and
  // how many seconds after the bytes that asked for it; empty when there is none.
  std::string TakeLateAnswer(double& delay);

  // What the analyzer was asked, one line each ("I", "D", "SPEC A:*.M??", "T",
  // "FILE A:OFFICE.MEM", "A"), for the log.
  std::vector<std::string> TakeLog();

 private:
  enum class State { kCommand, kFileSpecLine, kDirectory, kFileLine, kBlocks };
  std::string Command(char letter);
  std::string LineDone();
  std::string NextDirectoryLine();
  std::string NextBlock();
  // The regular files of the folder with plain 8.3 names, in the directory's order.
  std::vector<std::filesystem::path> ServedFiles() const;
  std::vector<std::string> Matching(std::string_view fileSpec) const;

  std::string folder_;
  Faults faults_;
  State state_ = State::kCommand;
  std::string line_;
  std::vector<std::string> listing_;
  size_t nextLine_ = 0;
  std::vector<uint8_t> file_;
  int blockCount_ = 0;
  int nextBlock_ = 1;
  std::vector<std::string> log_;
  std::string late_;
  bool lateAckDone_ = false;
};

}  // namespace sim
