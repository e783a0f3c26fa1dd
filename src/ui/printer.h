#pragma once
// The print device: a text output channel bound to one of the parallel ports "LPT1" to "LPT3".
// Text goes through a 128-byte buffer, which is sent byte by byte to the port at the end of every
// write and whenever it fills. On the host, port n is the path in the environment variable LPTn
// when it is set (created or appended to), else /dev/lp(n-1).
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

// n of 1 to 3 selects port n - 1, anything else port 0; the buffer starts empty.
void SelectPrinter(int n);
int PrinterPort();         // 0 to 2
std::string PrinterName(); // "LPT1" to "LPT3"

// One write statement: the text goes to the printer. The answer is 0, or the status of the port
// when it refused a byte (the bytes not sent stay waiting and go first with the next write).
int PrinterWrite(std::string_view text);
// The text and a line end (CR LF).
int PrinterWriteLine(std::string_view text = {});
// Bytes waiting in the buffer.
std::size_t PrinterPending();

// For tests: replaces the host ports; an empty function restores them.
void SetPrinterService(PrinterService service);

// Start-up of the module: port 0 ("LPT1"), empty buffer, host ports closed.
void InitPrinter();

}  // namespace zemp
