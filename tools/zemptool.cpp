// zemptool: command-line helpers of the ZEMP tools. Subcommands:
//   lzh   LZH archives with the programs' own coder (see lzh_command.h)
//   pack, list, append-payload, demo-collection   packets (see packet_commands.h)
#include <cstdio>
#include <string>
#include <vector>

#include "lzh_command.h"
#include "packet_commands.h"

namespace {

// The whole usage, for -h and --help (standard output) and for a command it does not know.
void PrintUsage(std::FILE* to) {
  std::fputs("usage: zemptool COMMAND ARGUMENT...\n"
             "Helper commands for publishers of ZEMP updates and for tests.\n",
             to);
  std::fputs(zemp::kLzhCommandUsage, to);
  std::fputs(zemp::kPacketCommandsUsage, to);
  std::fputs("\nExit status:\n"
             "  0    done\n"
             "  1    the command failed (the reason is on standard error)\n"
             "  2    unknown command or wrong arguments\n",
             to);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 1 ? 2 : 1), argv + argc);
  const std::string sub = argc > 1 ? argv[1] : "";
  if ((sub == "-h" || sub == "--help") && argc == 2) {
    PrintUsage(stdout);
    return 0;
  }
  if (sub == "lzh") return zemp::RunLzhCommand(args);
  if (sub == "pack") return zemp::PackCommand(args);
  if (sub == "list") return zemp::ListCommand(args);
  if (sub == "append-payload") return zemp::AppendPayloadCommand(args);
  if (sub == "demo-collection") return zemp::DemoCollectionCommand(args);
  PrintUsage(stderr);
  return 2;
}
