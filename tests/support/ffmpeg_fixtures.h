// Runs Debian's ffmpeg and ffprobe command-line tools for tests: media fixtures are made at test
// time in a temporary directory (no media is kept in the repository), and ffprobe's compact
// output ("section|key=value|...") is parsed into records. Every argument is quoted for the
// shell, so paths with spaces or quotes are safe.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace ffmpeg_fixtures {

// A fresh directory under $TMPDIR (or /tmp), removed with its contents at destruction.
class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qov_fixtures_XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data())) path_ = buffer.data();
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Empty when the directory could not be made.
  const std::string& path() const { return path_; }
  // The path of a file in the directory.
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// One argument for /bin/sh: in single quotes, each ' written as '\''.
inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

// Runs the program argv[0] (found on PATH) with its arguments. Its standard output goes to
// `output` when given, else to the file `stdoutPath` when given, else nowhere; its standard error
// is discarded. Returns the exit status, or -1 when it could not be run.
inline int Run(const std::vector<std::string>& argv, std::string* output = nullptr,
               const std::string& stdoutPath = "") {
  std::string command;
  for (const std::string& arg : argv) command += ShellQuote(arg) + " ";
  command += "2>/dev/null";
  if (!output) command += " >" + (stdoutPath.empty() ? std::string("/dev/null") : ShellQuote(stdoutPath));
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    if (output) output->append(buffer, n);
  int status = ::pclose(pipe);
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// True when the tool answers -version.
inline bool HaveTool(const std::string& name) { return Run({name, "-version"}) == 0; }

// Runs `ffmpeg -hide_banner -loglevel error -y ARGS OUT`; true when it succeeded and left a
// non-empty file.
inline bool MakeMedia(const std::vector<std::string>& args, const std::string& outPath) {
  std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back(outPath);
  std::error_code ec;
  return Run(argv) == 0 && std::filesystem::file_size(outPath, ec) > 0 && !ec;
}

// The same, with ffmpeg writing the container FORMAT to its standard output (a pipe, so that it
// cannot seek back), which the shell writes on to OUT.
inline bool MakeMediaThroughPipe(const std::vector<std::string>& args, const std::string& format,
                                 const std::string& outPath) {
  std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.insert(argv.end(), {"-f", format, "pipe:1"});
  // Through cat, so that ffmpeg's output is a pipe even though the shell redirects to a file.
  std::string command;
  for (const std::string& arg : argv) command += ShellQuote(arg) + " ";
  command += "2>/dev/null | cat >" + ShellQuote(outPath);
  int status = std::system(command.c_str());
  std::error_code ec;
  return status == 0 && std::filesystem::file_size(outPath, ec) > 0 && !ec;
}

// One line of ffprobe's compact output: the section name and its key=value fields.
struct ProbeRecord {
  std::string section;
  std::map<std::string, std::string> fields;

  // The field's text; empty when absent.
  std::string Get(const std::string& key) const {
    auto it = fields.find(key);
    return it == fields.end() ? std::string() : it->second;
  }
  // True when the field is present and not "N/A".
  bool Has(const std::string& key) const {
    auto it = fields.find(key);
    return it != fields.end() && it->second != "N/A" && !it->second.empty();
  }
  long long Int(const std::string& key, long long fallback = -1) const {
    return Has(key) ? std::strtoll(Get(key).c_str(), nullptr, 0) : fallback;
  }
  double Double(const std::string& key, double fallback = -1) const {
    return Has(key) ? std::strtod(Get(key).c_str(), nullptr) : fallback;
  }
};

// Splits compact output into records. Fields of nested sections (side data) land in the record
// of the line they are on.
inline std::vector<ProbeRecord> ParseCompact(const std::string& text) {
  std::vector<ProbeRecord> records;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    ProbeRecord record;
    size_t pos = 0;
    bool first = true;
    while (pos <= line.size()) {
      size_t bar = line.find('|', pos);
      if (bar == std::string::npos) bar = line.size();
      std::string item = line.substr(pos, bar - pos);
      pos = bar + 1;
      size_t eq = item.find('=');
      if (first) record.section = item;
      else if (eq != std::string::npos) record.fields.emplace(item.substr(0, eq), item.substr(eq + 1));
      first = false;
    }
    records.push_back(std::move(record));
  }
  return records;
}

// Runs `ffprobe -v error OPTIONS -of compact PATH` and parses what it prints; empty on failure.
inline std::vector<ProbeRecord> Probe(const std::string& path, const std::vector<std::string>& options) {
  std::vector<std::string> argv = {"ffprobe", "-v", "error"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.insert(argv.end(), {"-of", "compact", path});
  std::string output;
  if (Run(argv, &output) != 0) return {};
  return ParseCompact(output);
}

inline std::vector<ProbeRecord> ProbeStreams(const std::string& path) { return Probe(path, {"-show_streams"}); }
inline std::vector<ProbeRecord> ProbePackets(const std::string& path) { return Probe(path, {"-show_packets"}); }
inline ProbeRecord ProbeFormat(const std::string& path) {
  std::vector<ProbeRecord> records = Probe(path, {"-show_format"});
  return records.empty() ? ProbeRecord{} : records.front();
}

}  // namespace ffmpeg_fixtures
