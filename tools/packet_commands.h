#pragma once
// The packet commands of zemptool, for publishers and tests:
//   pack SNIPPETS-DIR OUT.ZMP [TITLE]        a distribution packet from snippet files
//   list PACKET                              a packet's messages as index lines (plain or compressed)
//   append-payload INSTALLER PACKET OUT      an installer that carries the packet
//   demo-collection SAMPLES-DIR OUT-DIR      topic packets to try the installer on
// Each takes the arguments after its name and returns the exit code (0 done, 1 failed, 2 misuse),
// with messages on standard error.
#include <string>
#include <vector>

namespace zemp {

int PackCommand(const std::vector<std::string>& args);
int ListCommand(const std::vector<std::string>& args);
int AppendPayloadCommand(const std::vector<std::string>& args);
int DemoCollectionCommand(const std::vector<std::string>& args);

// One line of usage per command, for the tool's help text.
extern const char* const kPacketCommandsUsage;

}  // namespace zemp
