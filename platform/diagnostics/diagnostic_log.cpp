/*
 * Writes log lines to one stream, chosen from the environment when the log is first used.
 * LogEnabled and Log share a single function-local Sink, and a null stream in it means that the
 * log stays off for the rest of the process.
 */
#include "diagnostic_log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace diagnostics {
namespace {

class Sink {
 public:
  Sink() {
    const char* where = std::getenv("QOVWMV_LOG");
    if (!where || !*where) return;
    if (std::strcmp(where, "stderr") == 0 || std::strcmp(where, "-") == 0) {
      // owned_ stays false, so the destructor does not close the process's standard error.
      out_ = stderr;
    } else {
      out_ = std::fopen(where, "ae");
      owned_ = out_ != nullptr;
    }
  }
  ~Sink() {
    if (owned_) std::fclose(out_);
  }
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  bool on() const { return out_ != nullptr; }

  void Write(std::string_view area, std::string_view message) {
    if (!out_) return;
    std::string line = "qovwmv: ";
    line.append(area).append(": ").append(message).append("\n");
    // The line is built before locking, so threads wait only for the write and the flush.
    std::lock_guard<std::mutex> guard(mutex_);
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fflush(out_);
  }

 private:
  std::FILE* out_ = nullptr;
  bool owned_ = false;
  std::mutex mutex_;
};

Sink& TheSink() {
  static Sink sink;
  return sink;
}

}  // namespace

bool LogEnabled() { return TheSink().on(); }

void Log(std::string_view area, std::string_view message) { TheSink().Write(area, message); }

}  // namespace diagnostics
