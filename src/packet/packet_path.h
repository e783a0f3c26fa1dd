#pragma once
// A topic packet's path as the packet store takes it: the path as given, qualified once where it
// enters (the fully qualified DOS form, DosFullPath), so that every later step keys the packet by
// that one spelling without qualifying it again, and two spellings of one packet never get two
// working copies. Files are still opened under the path as given.
#include <string>
#include <string_view>
#include <utility>

namespace zemp {

class PacketPath {
 public:
  // Qualifies path (implicit, so that a path given as text is qualified where it enters).
  PacketPath(std::string_view path);  // NOLINT(google-explicit-constructor)
  PacketPath(const std::string& path) : PacketPath(std::string_view(path)) {}
  PacketPath(const char* path) : PacketPath(std::string_view(path)) {}

  // The name in the directory dir, qualified as JoinPath qualifies it: given and full alike.
  static PacketPath InDirectory(std::string_view dir, std::string_view name);

  // The path as given, for opening the file and for the messages that name it.
  const std::string& Given() const { return given_; }
  // The fully qualified form, the packet's key in the store.
  const std::string& Full() const { return full_; }

 private:
  PacketPath(std::string given, std::string full)
      : given_(std::move(given)), full_(std::move(full)) {}

  std::string given_;
  std::string full_;
};

}  // namespace zemp
