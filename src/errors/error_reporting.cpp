#include "errors/error_reporting.h"

#include "errors/error_reporting_steps.h"
#include "platform/dos_error.h"

namespace zemp {

void StartErrorReporting() {
  StartDosErrors();
  StartErrorContext();
  StartRuntimeErrorHook();
  StartOpenFiles();
}

ErrorReportingScope::ErrorReportingScope() { StartErrorReporting(); }

// Starting afresh once more closes what the holder left open and drops its handlers.
ErrorReportingScope::~ErrorReportingScope() { StartErrorReporting(); }

}  // namespace zemp
