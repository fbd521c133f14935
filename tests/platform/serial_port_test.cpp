#include "platform/serial_port.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

#include "platform/copy_file.h"
#include "platform/options.h"
#include "platform_test_support.h"

namespace platform {
namespace {

// The analyzer's end of a pseudo-terminal; the port under test opens the other end.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) device_ = ptsname(master_);
  }
  ~PseudoTerminal() { Close(); }
  const std::string& device() const { return device_; }
  void Send(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  std::string Receive() {
    std::string bytes(256, '\0');
    ssize_t n = read(master_, bytes.data(), bytes.size());
    bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return bytes;
  }
  void Close() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  std::string device_;
};

std::unique_ptr<SerialPort> Open(const std::string& device) {
  auto opened = OpenSerialPort(device);
  if (auto* error = std::get_if<PortOpenError>(&opened)) {
    ADD_FAILURE() << error->message;
    return nullptr;
  }
  return std::move(std::get<std::unique_ptr<SerialPort>>(opened));
}

TEST(SerialPortTest, TalksRawAt9600With8DataBitsAnd2StopBitsOverAPseudoTerminal) {
  PseudoTerminal analyzer;
  ASSERT_FALSE(analyzer.device().empty());
  std::unique_ptr<SerialPort> port = Open(analyzer.device());
  ASSERT_TRUE(port);

  int fd = open(analyzer.device().c_str(), O_RDWR | O_NOCTTY);
  termios line{};
  ASSERT_EQ(tcgetattr(fd, &line), 0);
  close(fd);
  EXPECT_EQ(cfgetospeed(&line), B9600);
  EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_TRUE(line.c_cflag & CSTOPB);
  EXPECT_TRUE(line.c_cflag & CLOCAL);
  EXPECT_FALSE(line.c_cflag & (PARENB | CRTSCTS));
  EXPECT_FALSE(line.c_iflag & (IXON | IXOFF | ICRNL));
  EXPECT_FALSE(line.c_lflag & (ICANON | ECHO));

  EXPECT_TRUE(port->Write("A:FILE1.MEM\r"));
  EXPECT_EQ(analyzer.Receive(), "A:FILE1.MEM\r");  // the carriage return unchanged

  EXPECT_EQ(port->BytesWaiting(), 0);
  EXPECT_EQ(port->Read(10), "");  // never waits
  std::string block(200, '\n');
  block[0] = '\r';
  analyzer.Send(block);
  port->WaitForBytes(200, 2000);
  EXPECT_EQ(port->BytesWaiting(), 200);
  EXPECT_EQ(port->Read(128), block.substr(0, 128));
  EXPECT_EQ(port->BytesWaiting(), 72);
  EXPECT_TRUE(port->failure().empty());
}

TEST(SerialPortTest, AWaitSleepsItsTimeWhenNothingComes) {
  PseudoTerminal analyzer;
  std::unique_ptr<SerialPort> port = Open(analyzer.device());
  ASSERT_TRUE(port);
  auto start = std::chrono::steady_clock::now();
  port->WaitForBytes(1, 50);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));
  EXPECT_TRUE(port->failure().empty());
}

TEST(SerialPortTest, APortWhoseOtherEndGoesAwayFailsWithAMessage) {
  PseudoTerminal analyzer;
  std::unique_ptr<SerialPort> port = Open(analyzer.device());
  ASSERT_TRUE(port);
  analyzer.Close();
  port->WaitForBytes(1, 5000);
  port->Read(10);
  EXPECT_NE(port->failure().find(analyzer.device() + " stopped working"), std::string::npos);
  EXPECT_EQ(port->BytesWaiting(), 0);
  EXPECT_FALSE(port->Write("A"));
}

TEST(SerialPortTest, OpenFailuresSayWhyInTheUsersTerms) {
  PseudoTerminal analyzer;
  std::unique_ptr<SerialPort> holder = Open(analyzer.device());
  auto busy = OpenSerialPort(analyzer.device());
  ASSERT_TRUE(std::holds_alternative<PortOpenError>(busy));
  EXPECT_EQ(std::get<PortOpenError>(busy).kind, PortOpenError::Kind::kBusy);
  EXPECT_NE(std::get<PortOpenError>(busy).message.find(analyzer.device() + " is busy"),
            std::string::npos);

  auto missing = OpenSerialPort("/dev/ttyRK77none");
  ASSERT_TRUE(std::holds_alternative<PortOpenError>(missing));
  EXPECT_EQ(std::get<PortOpenError>(missing).kind, PortOpenError::Kind::kNoDevice);
  EXPECT_EQ(std::get<PortOpenError>(missing).message.rfind(
                "There is no serial device /dev/ttyRK77none. ", 0),
            0u);

  auto notSerial = OpenSerialPort("/dev/null");
  ASSERT_TRUE(std::holds_alternative<PortOpenError>(notSerial));
  EXPECT_EQ(std::get<PortOpenError>(notSerial).kind, PortOpenError::Kind::kNotSerial);
}

TEST(SerialPortTest, ASetDeviceIsUsedAsItIs) {
  EXPECT_EQ(ChooseComDevice(false, "/dev/ttyUSB3"), "/dev/ttyUSB3");
  EXPECT_EQ(ChooseComDevice(true, kDefaultCom2), kDefaultCom2);
}

using ComDeviceTest = testing::TempFolder;

// COM1 left at its default on a machine without that port: the one USB adapter.
TEST_F(ComDeviceTest, TheOnlyUsbAdapterStandsInForAMissingDefaultPort) {
  if (IsWorkingPort(kDefaultCom1)) GTEST_SKIP() << kDefaultCom1 << " works on this machine";
  std::string folder = path("by-id");
  std::filesystem::create_directory(folder);
  EXPECT_EQ(ChooseComDevice(false, kDefaultCom1, folder), kDefaultCom1);  // no adapter
  std::ofstream(folder + "/usb-FTDI_A1-if00-port0");
  EXPECT_EQ(ChooseComDevice(false, kDefaultCom1, folder), folder + "/usb-FTDI_A1-if00-port0");
  EXPECT_EQ(ChooseComDevice(false, "/dev/ttyS4", folder), "/dev/ttyS4");  // set: kept
  std::ofstream(folder + "/usb-Prolific_B2-if00-port0");
  EXPECT_EQ(ChooseComDevice(false, kDefaultCom1, folder), kDefaultCom1);  // two: no guess
}

using CopyFileTest = testing::TempFolder;

TEST_F(CopyFileTest, ANewCopyKeepsWhatItHoldsWhenAbandoned) {
  {
    CopyFile copy;
    ASSERT_EQ(copy.Create(path("NEW.MEM")).message(), "");
    EXPECT_FALSE(copy.replacing());
    ASSERT_TRUE(copy.Append("block"));
    copy.Abandon();
  }
  EXPECT_EQ(read("NEW.MEM"), "block");
}

TEST_F(CopyFileTest, AReplacingCopyTouchesTheOldFileOnlyWhenFinished) {
  std::ofstream(path("OLD.MEM")) << "old";
  chmod(path("OLD.MEM").c_str(), 0640);
  {
    CopyFile copy;
    ASSERT_EQ(copy.Create(path("old.mem")).message(), "");  // found whatever its case
    EXPECT_TRUE(copy.replacing());
    ASSERT_TRUE(copy.Append("new"));
  }  // abandoned
  EXPECT_EQ(read("OLD.MEM"), "old");
  EXPECT_EQ(files(), std::vector<std::string>{"OLD.MEM"});

  CopyFile copy;
  ASSERT_TRUE(copy.Create(path("OLD.MEM")));
  ASSERT_TRUE(copy.Append("new"));
  EXPECT_EQ(read("OLD.MEM"), "old");
  ASSERT_EQ(copy.Finish().message(), "");
  EXPECT_EQ(read("OLD.MEM"), "new");
  EXPECT_EQ(files(), std::vector<std::string>{"OLD.MEM"});
  struct stat info {};
  stat(path("OLD.MEM").c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(CopyFileTest, ACopyInAMissingFolderFailsWithTheReason) {
  CopyFile copy;
  EXPECT_EQ(copy.Create(path("NOFOLDER/NEW.MEM")).message(), "No such file or directory");
}

}  // namespace
}  // namespace platform
