// zemptool: command-line helpers of the ZEMP tools. Subcommands:
//   lzh   LZH archives with the programs' own coder (see lzh_command.h)
//   pack, list, append-payload, demo-collection   packets (see packet_commands.h)
//   show, grep, export   reading packets (see read_commands.h)
#include <cstdio>
#include <string>
#include <vector>

#include "lzh_command.h"
#include "packet_commands.h"
#include "read_commands.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 1 ? 2 : 1), argv + argc);
  const std::string sub = argc > 1 ? argv[1] : "";
  if (sub == "lzh") return zemp::RunLzhCommand(args);
  if (sub == "pack") return zemp::PackCommand(args);
  if (sub == "list") return zemp::ListCommand(args);
  if (sub == "append-payload") return zemp::AppendPayloadCommand(args);
  if (sub == "demo-collection") return zemp::DemoCollectionCommand(args);
  if (sub == "show") return zemp::ShowCommand(args);
  if (sub == "grep") return zemp::GrepCommand(args);
  if (sub == "export") return zemp::ExportCommand(args);
  std::fputs("usage: zemptool lzh a|x|l ...\n", stderr);
  std::fputs(zemp::kPacketCommandsUsage, stderr);
  std::fputs(zemp::kReadCommandsUsage, stderr);
  return 2;
}
