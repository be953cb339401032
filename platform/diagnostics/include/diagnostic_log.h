// The library's log, for a person finding out why a file does not read: off by default, and
// turned on by the environment variable QOVWMV_LOG, read once per process:
//   QOVWMV_LOG=stderr (or "-")  lines go to standard error;
//   QOVWMV_LOG=PATH             lines are appended to the file PATH (made when missing).
// An empty value, or a file that cannot be opened, leaves the log off. Each line is
// "qovwmv: AREA: MESSAGE" and is written whole, also when several threads log at once.
#pragma once

#include <string_view>

namespace diagnostics {

// True when the log is on; callers test it before building a message.
bool LogEnabled();

// Writes one line when the log is on.
void Log(std::string_view area, std::string_view message);

}  // namespace diagnostics
