/*
 * Gives the programs their own executable path and their environment, each taken from the host
 * unless a test override is set. The overrides live in namespace-level optionals. ProcessOverrides
 * saves them on construction and puts them back on destruction, so guards nest like a stack. The
 * Override functions throw unless at least one guard is alive.
 */
#include "platform/process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/dos_path.h"
#include "platform/text_case.h"

extern char** environ;

namespace zemp {
namespace {

// The test overrides, owned by the live ProcessOverrides objects (guards counts them).
std::optional<std::string> own_path_override;
std::optional<std::map<std::string, std::string>> environment_override;
int guards = 0;

void RequireGuard() {
  if (guards == 0) throw std::logic_error("process override without a live ProcessOverrides");
}

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperCaseChar(a[i]) != UpperCaseChar(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string OwnHostPath() {
  if (own_path_override) return *own_path_override;
  std::vector<char> buf(256);
  for (;;) {
    // readlink adds no terminating zero and cuts a long result to the buffer size. A result that
    // fills the buffer may therefore be cut short, so the buffer doubles until the result fits
    // with room to spare.
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buf.size()) return std::string(buf.data(), n);
    buf.resize(buf.size() * 2);
  }
}

std::string OwnDosPath() {
  const std::string host = OwnHostPath();
  return host.empty() ? std::string() : HostToDosPath(host);
}

std::string GetEnv(std::string_view name) {
  if (name.empty()) return {};
  if (environment_override) {
    // The exact name is tried first; only then does the first case-insensitive match in the map's
    // key order count.
    if (auto it = environment_override->find(std::string(name)); it != environment_override->end()) {
      return it->second;
    }
    for (const auto& [key, value] : *environment_override) {
      if (SameNoCase(key, name)) return value;
    }
    return {};
  }
  // getenv finds the exact name; the scan of environ then allows a match that differs in case,
  // taking the first in environment order.
  if (const char* v = getenv(std::string(name).c_str())) return v;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string_view entry = *e;
    const auto eq = entry.find('=');
    if (eq != std::string_view::npos && SameNoCase(entry.substr(0, eq), name)) {
      return std::string(entry.substr(eq + 1));
    }
  }
  return {};
}

std::string HomeDosDir() {
  const std::string home = GetEnv("HOME");
  struct stat st;
  // Only an absolute path that names an existing directory is taken.
  if (home.empty() || home[0] != '/' || stat(home.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return {};
  }
  std::string dos;
  // The real place, so that a drive walk that does not follow links can recognise it.
  if (char* real = realpath(home.c_str(), nullptr)) {
    dos = HostToDosPath(real);
    std::free(real);
  }
  // When realpath fails or the resolved place lies outside the drive root, the path as given is
  // converted instead.
  return dos.empty() ? HostToDosPath(home) : dos;
}

void OverrideOwnHostPath(std::string host_path) {
  RequireGuard();
  own_path_override = std::move(host_path);
}

void OverrideEnvironment(std::map<std::string, std::string> variables) {
  RequireGuard();
  environment_override = std::move(variables);
}

ProcessOverrides::ProcessOverrides() : own_path_(own_path_override), environment_(environment_override) {
  ++guards;
}

ProcessOverrides::~ProcessOverrides() {
  // Restores the values saved at construction, so an inner guard's overrides end with it.
  own_path_override = std::move(own_path_);
  environment_override = std::move(environment_);
  --guards;
}

}  // namespace zemp
