// zemptool: command-line helpers of the ZEMP tools. Subcommands:
//   lzh   LZH archives with the programs' own coder (see lzh_command.h)
#include <cstdio>
#include <string>
#include <vector>

#include "lzh_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 1 ? 2 : 1), argv + argc);
  const std::string sub = argc > 1 ? argv[1] : "";
  if (sub == "lzh") return zemp::RunLzhCommand(args);
  std::fputs("usage: zemptool lzh a|x|l ...\n", stderr);
  return 2;
}
