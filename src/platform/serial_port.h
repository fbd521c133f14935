#pragma once
// The serial port the analyzer hangs on, and the clock that times its replies.
//
// The link code sees only these two interfaces, so tests drive it with a scripted
// port and a clock they move forward themselves.

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Sends the bytes; false when the port has failed (see failure()).
  virtual bool Write(std::string_view bytes) = 0;
  // How many received bytes are waiting; 0 once the port has failed.
  virtual int BytesWaiting() = 0;
  // Takes up to `most` of the waiting bytes without waiting.
  virtual std::string Read(size_t most) = 0;
  // Lets the process sleep until at least `count` bytes are waiting, the port fails,
  // or `milliseconds` have passed, whichever comes first.
  virtual void WaitForBytes(int count, int milliseconds) = 0;
  // Empty while the port works; otherwise why it stopped (the device went away).
  virtual std::string failure() const = 0;
};

// Seconds from an arbitrary start; never goes backwards.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() = 0;
};

// The monotonic clock of the system, optionally running `rate` times faster than
// real time (test runs shorten the link's time-outs with it).
class SteadyClock : public Clock {
 public:
  explicit SteadyClock(double rate = 1.0);
  double Now() override;

 private:
  double rate_;
  double start_;
};

// Why a port could not be opened, in the user's terms.
struct PortOpenError {
  enum class Kind { kNoDevice, kPermission, kBusy, kNotSerial, kOther };
  Kind kind = Kind::kOther;
  std::string message;  // one or two sentences naming the device
};

// Opens a terminal device raw at 9600 baud, no parity, 8 data bits, 2 stop bits,
// without flow control and without waiting for modem lines (pseudo-terminals work
// too). Holds an exclusive lock on it while open.
std::variant<std::unique_ptr<SerialPort>, PortOpenError> OpenSerialPort(const std::string& device);

// The serial devices present (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*, /dev/serial/by-id/*).
std::vector<std::string> SerialDevicesPresent();

// The device COM1 or COM2 means. `configured` is the setting's value; when COM1 is
// left at its default and that device is not a working port, the one USB serial
// adapter of `adapterFolder` is taken instead, if there is exactly one.
std::string ChooseComDevice(bool com2, const std::string& configured,
                            const std::string& adapterFolder = "/dev/serial/by-id");

// True when the device opens and answers as a terminal.
bool IsWorkingPort(const std::string& device);

}  // namespace platform
