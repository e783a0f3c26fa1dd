// zemptool: helper commands for publishers and tests, one command per call.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "packet_commands.h"

namespace {

struct ToolCommand {
  const char* name;
  int (*run)(const std::vector<std::string>& args);
};

const ToolCommand kCommands[] = {
    {"pack", zemp::PackCommand},
    {"list", zemp::ListCommand},
    {"append-payload", zemp::AppendPayloadCommand},
    {"demo-collection", zemp::DemoCollectionCommand},
};

int Usage(std::ostream& out, int code) {
  out << "usage: zemptool COMMAND ARGUMENTS...\n" << zemp::kPacketCommandsUsage;
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage(std::cerr, 2);
  const std::string name = argv[1];
  if (name == "--help" || name == "-h") return Usage(std::cout, 0);
  const std::vector<std::string> args(argv + 2, argv + argc);
  for (const ToolCommand& c : kCommands) {
    if (name == c.name) return c.run(args);
  }
  std::cerr << "zemptool: unknown command '" << name << "'\n";
  return Usage(std::cerr, 2);
}
