#pragma once
// The print device: a text output channel bound to one of the parallel ports "LPT1" to "LPT3".
// Text goes through a 128-byte buffer, which is sent byte by byte to the port at the end of every
// write and whenever it fills. On the host, port n is the path in the environment variable LPTn
// when it is set (created or appended to), else /dev/lp(n-1).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zemp {

// The printer service: sends one byte to port 0-2 and answers the port's status byte; bit 4
// (16, selected) set means the byte was taken.
using PrinterService = std::function<std::uint8_t(int port, std::uint8_t byte)>;

inline constexpr std::uint8_t kPrinterSelected = 0x10;
inline constexpr std::uint8_t kPrinterReady = 0x90;    // not busy, selected
inline constexpr std::uint8_t kPrinterTimeOut = 0x01;  // what the host answers when it cannot write

// One print device: port 0 ("LPT1") and an empty buffer at first. It owns the host files of its
// ports, closed on a new selection and when it goes.
class Printer {
 public:
  Printer() = default;
  ~Printer() { ClosePorts(); }
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // n of 1 to 3 selects port n - 1, anything else port 0; the buffer starts empty.
  void Select(int n);
  int Port() const { return port_; }  // 0 to 2
  std::string Name() const;           // "LPT1" to "LPT3"

  // One write statement: the text goes to the printer. The answer is 0, or the status of the
  // port when it refused a byte (the bytes not sent stay waiting and go first with the next
  // write).
  int Write(std::string_view text);
  // The text and a line end (CR LF).
  int WriteLine(std::string_view text = {});
  // Bytes waiting in the buffer.
  std::size_t Pending() const { return buffer_.size(); }

  // For tests: replaces the host ports; an empty function restores them.
  void SetService(PrinterService service) { service_ = std::move(service); }

 private:
  std::uint8_t SendByte(std::uint8_t byte);
  int Flush();
  void ClosePorts();

  std::array<int, 3> host_fds_{-1, -1, -1};
  PrinterService service_;
  int port_ = 0;
  std::string buffer_;
};

// The program's print device, process-wide like the console it belongs with; StartUserInterface
// (ui/startup.h) puts it back to port 0 with an empty buffer and its ports closed. The functions
// below act on it.
Printer& ProgramPrinter();
void SelectPrinter(int n);
int PrinterPort();
std::string PrinterName();
int PrinterWrite(std::string_view text);
int PrinterWriteLine(std::string_view text = {});
std::size_t PrinterPending();
void SetPrinterService(PrinterService service);


}  // namespace zemp
