#include "platform/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/options.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// One byte at 9600 baud with a start bit, 8 data bits and 2 stop bits, in nanoseconds.
constexpr long kByteNanoseconds = 11L * 1000000000L / 9600;
// How long a wait sleeps when no byte came in since its last look.
constexpr long kStalledNanoseconds = 5000000;

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SleepNanoseconds(long nanoseconds) {
  timespec pause{nanoseconds / 1000000000L, nanoseconds % 1000000000L};
  while (nanosleep(&pause, &pause) == -1 && errno == EINTR) {
  }
}

class PosixSerialPort : public SerialPort {
 public:
  PosixSerialPort(int fd, std::string device) : fd_(fd), device_(std::move(device)) {}
  ~PosixSerialPort() override {
    if (fd_ >= 0) close(fd_);
  }
  PosixSerialPort(const PosixSerialPort&) = delete;
  PosixSerialPort& operator=(const PosixSerialPort&) = delete;

  bool Write(std::string_view bytes) override {
    while (!bytes.empty() && failure_.empty()) {
      ssize_t n = write(fd_, bytes.data(), bytes.size());
      if (n > 0) {
        bytes.remove_prefix(static_cast<size_t>(n));
      } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        // The output queue is full: wait for room, but not for ever.
        pollfd p{fd_, POLLOUT, 0};
        int ready = poll(&p, 1, 2000);
        if (ready == 0) Fail("it accepts no more output");
        if (ready > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) Fail("it was disconnected");
      } else {
        Fail(n < 0 ? std::strerror(errno) : "it accepts no output");
      }
    }
    return failure_.empty();
  }

  int BytesWaiting() override {
    if (!failure_.empty()) return 0;
    int waiting = 0;
    if (ioctl(fd_, FIONREAD, &waiting) == -1) {
      Fail(std::strerror(errno));
      return 0;
    }
    return std::max(waiting, 0);
  }

  std::string Read(size_t most) override {
    std::string bytes;
    if (!failure_.empty() || most == 0) return bytes;
    bytes.resize(most);
    ssize_t n = read(fd_, bytes.data(), most);
    if (n > 0) {
      bytes.resize(static_cast<size_t>(n));
      return bytes;
    }
    if (n == 0) {
      // A raw line with nothing waiting reads 0 bytes; so does a line that was hung
      // up, which poll tells apart.
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
        Fail("it was disconnected");
    } else if (errno != EAGAIN && errno != EINTR) {
      Fail(errno == EIO ? "it was disconnected" : std::strerror(errno));
    }
    return {};
  }

  void WaitForBytes(int count, int milliseconds) override {
    double deadline = SteadySeconds() + milliseconds / 1000.0;
    int before = -1;
    for (;;) {
      int waiting = BytesWaiting();
      if (!failure_.empty() || waiting >= count) return;
      double left = deadline - SteadySeconds();
      if (left <= 0) return;
      if (waiting == 0) {
        // Sleep until the first byte comes.
        pollfd p{fd_, POLLIN, 0};
        int ready = poll(&p, 1, std::max(1, static_cast<int>(left * 1000)));
        if (ready > 0 && (p.revents & (POLLERR | POLLNVAL))) Fail("it was disconnected");
        if (ready > 0 && (p.revents & POLLHUP) && !(p.revents & POLLIN)) {
          Fail("it was disconnected");
        }
        if (ready == 0) return;
      } else {
        // Some bytes are in: sleep about as long as the rest takes on the wire
        // instead of waking for every byte. When nothing came since the last look
        // (the sender paused, or more is awaited than will come), sleep longer, so a
        // stalled line is not looked at a thousand times a second.
        long rest = static_cast<long>(count - waiting) * kByteNanoseconds;
        if (waiting == before) rest = std::max(rest, kStalledNanoseconds);
        before = waiting;
        SleepNanoseconds(std::min(rest, static_cast<long>(left * 1e9)));
      }
    }
  }

  std::string failure() const override { return failure_; }

 private:
  void Fail(const std::string& why) {
    if (failure_.empty()) failure_ = device_ + " stopped working: " + why;
  }

  int fd_;
  std::string device_;
  std::string failure_;
};

std::string DevicesText() {
  std::vector<std::string> present = SerialDevicesPresent();
  if (present.empty()) return "This computer has no serial device.";
  std::string text = "Serial devices here:";
  for (const std::string& device : present) text += " " + device;
  return text + ".";
}

PortOpenError OpenError(int error, const std::string& device) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return {PortOpenError::Kind::kNoDevice,
              "There is no serial device " + device + ". " + DevicesText()};
    case EACCES:
    case EPERM:
      return {PortOpenError::Kind::kPermission,
              "No permission to use " + device +
                  ": the user is not in the dialout group. Add it with "
                  "\"sudo usermod -aG dialout $USER\" and log in again."};
    case EBUSY:
    case EWOULDBLOCK:
      return {PortOpenError::Kind::kBusy,
              device + " is busy: another program is using it. Close that program and try again."};
    case ENOTTY:
      return {PortOpenError::Kind::kNotSerial, device + " is not a serial port."};
    case EIO:
      return {PortOpenError::Kind::kNoDevice,
              device + " does not answer as a serial port (no such hardware). " + DevicesText()};
    default:
      return {PortOpenError::Kind::kOther,
              "Cannot open " + device + ": " + std::strerror(error) + "."};
  }
}

// Raw 9600 baud, 8 data bits, no parity, 2 stop bits; no flow control; modem lines
// ignored; reads never wait.
bool SetLine(int fd) {
  termios line{};
  if (tcgetattr(fd, &line) == -1) return false;
  cfmakeraw(&line);
  line.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CRTSCTS);
  line.c_cflag |= CS8 | CSTOPB | CLOCAL | CREAD;
  line.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  line.c_cc[VMIN] = 0;
  line.c_cc[VTIME] = 0;
  if (cfsetispeed(&line, B9600) == -1 || cfsetospeed(&line, B9600) == -1) return false;
  return tcsetattr(fd, TCSANOW, &line) == 0;
}

}  // namespace

SteadyClock::SteadyClock(double rate) : rate_(rate > 0 ? rate : 1.0), start_(SteadySeconds()) {}

double SteadyClock::Now() {
  return (SteadySeconds() - start_) * rate_;
}

std::variant<std::unique_ptr<SerialPort>, PortOpenError> OpenSerialPort(const std::string& device) {
  int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd == -1) return OpenError(errno, device);
  if (flock(fd, LOCK_EX | LOCK_NB) == -1) {
    int error = errno;
    close(fd);
    return OpenError(error == EWOULDBLOCK ? EBUSY : error, device);
  }
  if (!isatty(fd) || !SetLine(fd)) {
    int error = errno == 0 ? ENOTTY : errno;
    close(fd);
    return OpenError(error == EINVAL ? ENOTTY : error, device);
  }
  return std::unique_ptr<SerialPort>(std::make_unique<PosixSerialPort>(fd, device));
}

std::vector<std::string> SerialDevicesPresent() {
  std::vector<std::string> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/dev/serial/by-id", error))
    found.push_back(entry.path().string());
  std::vector<std::string> ttys;
  for (const auto& entry : fs::directory_iterator("/dev", error)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with("ttyUSB") || name.starts_with("ttyACM")) ttys.push_back("/dev/" + name);
    // The kernel makes ttyS0..ttyS31 whether or not there is a UART; list only those
    // that answer as serial ports.
    if (name.starts_with("ttyS") && IsWorkingPort(entry.path().string()))
      ttys.push_back("/dev/" + name);
  }
  std::sort(ttys.begin(), ttys.end());
  found.insert(found.end(), ttys.begin(), ttys.end());
  return found;
}

bool IsWorkingPort(const std::string& device) {
  int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  termios line{};
  bool working = fd >= 0 && tcgetattr(fd, &line) == 0;
  if (fd >= 0) close(fd);
  return working;
}

std::string ChooseComDevice(bool com2, const std::string& configured,
                            const std::string& adapterFolder) {
  if (com2 || configured != kDefaultCom1 || IsWorkingPort(configured)) return configured;
  std::vector<std::string> adapters;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(adapterFolder, error))
    adapters.push_back(entry.path().string());
  return adapters.size() == 1 ? adapters.front() : configured;
}

}  // namespace platform
