/*
 * Buffers printer text and sends it byte by byte, to a test service when one is set, else to a
 * host file per port. That file is opened on the first byte and kept open until Select or
 * destruction. Write flushes whenever the buffer reaches 128 bytes and once at its end. The free
 * functions all act on the one namespace-level Printer.
 */
#include "ui/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/process.h"
#include "ui/startup_steps.h"

namespace zemp {

namespace {
constexpr std::size_t kBufferSize = 128;

// Port 0 looks up LPT1. When it is set, that path is opened for appending and created if missing;
// otherwise /dev/lp0 must already exist. The result is -1 on failure.
int OpenHostPort(int port) {
  const std::string variable = "LPT" + std::to_string(port + 1);
  const std::string path = GetEnv(variable);
  if (!path.empty()) return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  const std::string device = "/dev/lp" + std::to_string(port);
  return ::open(device.c_str(), O_WRONLY | O_CLOEXEC);
}

Printer program_printer;
}  // namespace

void Printer::ClosePorts() {
  for (int& fd : host_fds_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

std::uint8_t Printer::SendByte(std::uint8_t byte) {
  if (service_) return service_(port_, byte);
  int& fd = host_fds_[static_cast<std::size_t>(port_)];
  if (fd < 0) fd = OpenHostPort(port_);
  // A failed open leaves fd at -1, so the next byte tries again. The time-out status lacks the
  // selected bit, which stops Flush.
  if (fd < 0) return kPrinterTimeOut;
  ssize_t written;
  do {
    written = ::write(fd, &byte, 1);
  } while (written < 0 && errno == EINTR);
  return written == 1 ? kPrinterReady : kPrinterTimeOut;
}

// Sends the waiting bytes in order; on a refusal the rest stays waiting.
int Printer::Flush() {
  std::size_t sent = 0;
  int result = 0;
  // Example: with buffer "abc" and 'b' refused, 'a' is sent, "bc" stays waiting and the port
  // status is returned.
  for (; sent < buffer_.size(); ++sent) {
    const std::uint8_t status = SendByte(static_cast<std::uint8_t>(buffer_[sent]));
    if ((status & kPrinterSelected) == 0) {
      result = status;
      break;
    }
  }
  buffer_.erase(0, sent);
  return result;
}

void Printer::Select(int n) {
  port_ = n >= 1 && n <= 3 ? n - 1 : 0;
  // Waiting bytes are dropped, not sent to the new port.
  buffer_.clear();
  ClosePorts();
}

std::string Printer::Name() const { return "LPT" + std::to_string(port_ + 1); }

int Printer::Write(std::string_view text) {
  for (char c : text) {
    if (buffer_.size() == kBufferSize) {
      // A refusal returns at once; only bytes already in the buffer stay waiting.
      if (const int status = Flush(); status != 0) return status;
    }
    buffer_ += c;
  }
  return Flush();
}

int Printer::WriteLine(std::string_view text) { return Write(std::string(text) + "\r\n"); }

Printer& ProgramPrinter() { return program_printer; }
void SelectPrinter(int n) { program_printer.Select(n); }
int PrinterPort() { return program_printer.Port(); }
std::string PrinterName() { return program_printer.Name(); }
int PrinterWrite(std::string_view text) { return program_printer.Write(text); }
int PrinterWriteLine(std::string_view text) { return program_printer.WriteLine(text); }
std::size_t PrinterPending() { return program_printer.Pending(); }
void SetPrinterService(PrinterService s) { program_printer.SetService(std::move(s)); }

void InitPrinter() { program_printer.Select(1); }

}  // namespace zemp
