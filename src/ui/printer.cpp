#include "ui/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/process.h"

namespace zemp {

namespace {
constexpr std::size_t kBufferSize = 128;

// Open descriptors of the host's ports, closed at start-up, on a new selection and at exit.
class HostPorts {
 public:
  ~HostPorts() { CloseAll(); }
  void CloseAll() {
    for (int& fd : fds_) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  }
  std::uint8_t Send(int port, std::uint8_t byte) {
    int& fd = fds_[static_cast<std::size_t>(port)];
    if (fd < 0) fd = Open(port);
    if (fd < 0) return kPrinterTimeOut;
    ssize_t written;
    do {
      written = ::write(fd, &byte, 1);
    } while (written < 0 && errno == EINTR);
    return written == 1 ? kPrinterReady : kPrinterTimeOut;
  }

 private:
  static int Open(int port) {
    const std::string variable = "LPT" + std::to_string(port + 1);
    const std::string path = GetEnv(variable);
    if (!path.empty()) return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    const std::string device = "/dev/lp" + std::to_string(port);
    return ::open(device.c_str(), O_WRONLY | O_CLOEXEC);
  }
  std::array<int, 3> fds_{-1, -1, -1};
};

HostPorts host_ports;
PrinterService service;
int port = 0;
std::string buffer;

std::uint8_t SendByte(std::uint8_t byte) {
  return service ? service(port, byte) : host_ports.Send(port, byte);
}

// Sends the waiting bytes in order; on a refusal the rest stays waiting.
int Flush() {
  std::size_t sent = 0;
  int result = 0;
  for (; sent < buffer.size(); ++sent) {
    const std::uint8_t status = SendByte(static_cast<std::uint8_t>(buffer[sent]));
    if ((status & kPrinterSelected) == 0) {
      result = status;
      break;
    }
  }
  buffer.erase(0, sent);
  return result;
}
}  // namespace

void SelectPrinter(int n) {
  port = n >= 1 && n <= 3 ? n - 1 : 0;
  buffer.clear();
  host_ports.CloseAll();
}

int PrinterPort() { return port; }
std::string PrinterName() { return "LPT" + std::to_string(port + 1); }

int PrinterWrite(std::string_view text) {
  for (char c : text) {
    if (buffer.size() == kBufferSize) {
      if (const int status = Flush(); status != 0) return status;
    }
    buffer += c;
  }
  return Flush();
}

int PrinterWriteLine(std::string_view text) { return PrinterWrite(std::string(text) + "\r\n"); }

std::size_t PrinterPending() { return buffer.size(); }

void SetPrinterService(PrinterService s) { service = std::move(s); }

void InitPrinter() { SelectPrinter(1); }

}  // namespace zemp
