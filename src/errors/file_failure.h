#pragma once
// The typed failure of a checked file operation (open_files.h): the DOS code, the error source
// ("OpenUntypefile - " and the name) and the action text in force. The operation hands it to the
// failure handler, which the program's run installs at start-up as it installs the message
// box: the handler shows the error box and ends the run (ProgramExit). Without a handler, or when
// the handler returns, the failure is thrown as FileFailureError, so that a run never goes on past
// a failed open, create or close.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace zemp {

struct FileFailure {
  std::uint16_t code = 0;  // the DOS code of the failure
  std::string source;      // "Error Source" of the box
  std::string action;      // "Action To Take" of the box
};

class FileFailureError : public std::runtime_error {
 public:
  explicit FileFailureError(FileFailure failure)
      : std::runtime_error(failure.source + ": DOS error " + std::to_string(failure.code)),
        failure_(std::move(failure)) {}
  const FileFailure& Failure() const { return failure_; }

 private:
  FileFailure failure_;
};

// The handler is kept with the open-file table (open_files.h), whose operations report through it.
using FileFailureHandler = std::function<void(const FileFailure& failure)>;

}  // namespace zemp
