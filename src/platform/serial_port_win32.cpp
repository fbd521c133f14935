// Windows: the analyzer's serial port is "COMn" (any n), opened as "\\.\COMn" at 9600
// baud, 8 data bits, no parity, 2 stop bits, without flow control; reads never wait,
// and a wait sleeps in short steps until the bytes are in.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/options.h"
#include "platform/serial_port.h"
#include "platform/wide_text.h"

namespace platform {
namespace {

// One byte at 9600 baud with a start bit, 8 data bits and 2 stop bits, in milliseconds.
constexpr double kByteMilliseconds = 11.0 * 1000 / 9600;

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// "COM5" and "com5" as "\\.\COM5"; a name already in that form, or any other path,
// as it is.
std::wstring DeviceName(const std::string& device) {
  if (device.starts_with("\\\\")) return WideText(device);
  return L"\\\\.\\" + WideText(device);
}

class WindowsSerialPort : public SerialPort {
 public:
  WindowsSerialPort(HANDLE h, std::string device) : h_(h), device_(std::move(device)) {}
  ~WindowsSerialPort() override { CloseHandle(h_); }
  WindowsSerialPort(const WindowsSerialPort&) = delete;
  WindowsSerialPort& operator=(const WindowsSerialPort&) = delete;

  bool Write(std::string_view bytes) override {
    while (!bytes.empty() && failure_.empty()) {
      DWORD n = 0;
      if (!WriteFile(h_, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr)) {
        Fail(Reason(GetLastError()));
      } else if (n == 0) {
        Fail("it accepts no more output");
      }
      bytes.remove_prefix(std::min<size_t>(n, bytes.size()));
    }
    return failure_.empty();
  }

  int BytesWaiting() override {
    if (!failure_.empty()) return 0;
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(h_, &errors, &status)) {
      Fail(Reason(GetLastError()));
      return 0;
    }
    return static_cast<int>(std::min<DWORD>(status.cbInQue, 1 << 30));
  }

  std::string Read(size_t most) override {
    std::string bytes;
    if (!failure_.empty() || most == 0) return bytes;
    bytes.resize(most);
    DWORD n = 0;
    if (!ReadFile(h_, bytes.data(), static_cast<DWORD>(most), &n, nullptr)) {
      Fail(Reason(GetLastError()));
      n = 0;
    }
    bytes.resize(n);
    return bytes;
  }

  void WaitForBytes(int count, int milliseconds) override {
    const double deadline = SteadySeconds() + milliseconds / 1000.0;
    int before = -1;
    for (;;) {
      int waiting = BytesWaiting();
      if (!failure_.empty() || waiting >= count) return;
      const double left = deadline - SteadySeconds();
      if (left <= 0) return;
      // About as long as the rest takes on the wire, at least a few milliseconds once
      // nothing came since the last look, so a stalled line costs no processor time.
      double rest = (count - waiting) * kByteMilliseconds;
      if (waiting == before || waiting == 0) rest = std::max(rest, 5.0);
      before = waiting;
      const double pause = std::min(rest, left * 1000);
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(pause));
    }
  }

  std::string failure() const override { return failure_; }

 private:
  static std::string Reason(DWORD error) {
    if (error == ERROR_BAD_COMMAND || error == ERROR_DEVICE_NOT_CONNECTED ||
        error == ERROR_ACCESS_DENIED || error == ERROR_OPERATION_ABORTED)
      return "it was disconnected";
    return WindowsReason(error);
  }
  void Fail(const std::string& why) {
    if (failure_.empty()) failure_ = device_ + " stopped working: " + why;
  }

  HANDLE h_;
  std::string device_;
  std::string failure_;
};

std::string DevicesText() {
  std::vector<std::string> present = SerialDevicesPresent();
  if (present.empty()) return "This computer has no serial port.";
  std::string text = "Serial ports here:";
  for (const std::string& device : present) text += " " + device;
  return text + ".";
}

PortOpenError OpenError(DWORD error, const std::string& device) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_UNIT:
    case ERROR_DEV_NOT_EXIST:
      return {PortOpenError::Kind::kNoDevice,
              "There is no serial port " + device + ". " + DevicesText() +
                  " Device Manager (Ports (COM & LPT)) shows which COM port a USB adapter has."};
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
      return {PortOpenError::Kind::kBusy,
              device + " is busy: another program is using it. Close that program and try again."};
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
      return {PortOpenError::Kind::kNotSerial, device + " is not a serial port."};
    default:
      return {PortOpenError::Kind::kOther,
              "Cannot open " + device + ": " + WindowsReason(error) + "."};
  }
}

// 9600 baud, 8 data bits, no parity, 2 stop bits; no flow control in either direction,
// modem lines ignored; a read takes what is there and returns at once; a write that
// the port does not take within 2 seconds fails.
bool SetLine(HANDLE h) {
  DCB line{};
  line.DCBlength = sizeof line;
  if (!GetCommState(h, &line)) return false;
  line.BaudRate = CBR_9600;
  line.ByteSize = 8;
  line.Parity = NOPARITY;
  line.StopBits = TWOSTOPBITS;
  line.fBinary = TRUE;
  line.fParity = FALSE;
  line.fOutxCtsFlow = FALSE;
  line.fOutxDsrFlow = FALSE;
  line.fDtrControl = DTR_CONTROL_ENABLE;
  line.fDsrSensitivity = FALSE;
  line.fOutX = FALSE;
  line.fInX = FALSE;
  line.fNull = FALSE;
  line.fRtsControl = RTS_CONTROL_ENABLE;
  line.fAbortOnError = FALSE;
  if (!SetCommState(h, &line)) return false;
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutMultiplier = 0;
  timeouts.ReadTotalTimeoutConstant = 0;
  timeouts.WriteTotalTimeoutMultiplier = 0;
  timeouts.WriteTotalTimeoutConstant = 2000;
  return SetCommTimeouts(h, &timeouts) != 0;
}

}  // namespace

SteadyClock::SteadyClock(double rate) : rate_(rate > 0 ? rate : 1.0), start_(SteadySeconds()) {}

double SteadyClock::Now() {
  return (SteadySeconds() - start_) * rate_;
}

std::variant<std::unique_ptr<SerialPort>, PortOpenError> OpenSerialPort(const std::string& device) {
  // A serial port is opened by one program at a time: the system refuses a second.
  HANDLE h = CreateFileW(DeviceName(device).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return OpenError(GetLastError(), device);
  if (GetFileType(h) != FILE_TYPE_CHAR || !SetLine(h)) {
    DWORD error = GetLastError();
    CloseHandle(h);
    return OpenError(error == ERROR_SUCCESS ? ERROR_NOT_SUPPORTED : error, device);
  }
  PurgeComm(h, PURGE_RXCLEAR | PURGE_TXCLEAR);
  return std::unique_ptr<SerialPort>(std::make_unique<WindowsSerialPort>(h, device));
}

std::vector<std::string> SerialDevicesPresent() {
  std::vector<std::string> found;
  wchar_t target[1024];
  for (int n = 1; n <= 256; ++n) {
    std::wstring name = L"COM" + std::to_wstring(n);
    if (QueryDosDeviceW(name.c_str(), target, 1024) != 0) found.push_back(Utf8Text(name));
  }
  return found;
}

bool IsWorkingPort(const std::string& device) {
  HANDLE h = CreateFileW(DeviceName(device).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DCB line{};
  line.DCBlength = sizeof line;
  bool working = GetCommState(h, &line) != 0;
  CloseHandle(h);
  return working;
}

// COM1 and COM2 are what they are set to (a USB adapter's port is named in Device
// Manager and set with RK77_COM1 or --com1).
std::string ChooseComDevice(bool, const std::string& configured, const std::string&) {
  return configured;
}

}  // namespace platform
