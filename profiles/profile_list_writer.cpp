// The bytes of a profile list file and its replacement on disk.
#include "profile_list_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace qovwmv {

namespace {

void AppendText(std::string& out, std::u16string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char16_t unit = text[at];
    // ASCII goes out as it is, markup characters included, because the texts are XML already and
    // escaping them would destroy their elements.
    if (unit < 0x80) {
      if (unit == u'\n') out += '\r';
      out += static_cast<char>(unit);
      continue;
    }
    char32_t codePoint = unit;
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF) {
      // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
      // = 0x1F600, written as "&#128512;". The extra step of the index keeps the low half from
      // being written again as U+FFFD.
      codePoint = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[at + 1] - 0xDC00);
      ++at;
    } else if (high || low) {
      codePoint = 0xFFFD;
    }
    out += "&#" + std::to_string(static_cast<unsigned long>(codePoint)) + ";";
  }
}

bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    // An interrupted write is repeated. A partial one continues with the remaining bytes, and a
    // result of 0 counts as failure so that the loop cannot spin.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::string ProfileListFileBytes(const std::vector<std::u16string>& texts) {
  std::string out;
  AppendText(out, u"<PRX>\n");
  for (const std::u16string& text : texts) AppendText(out, text);
  AppendText(out, u"\n</PRX>");
  return out;
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes) {
  // A name of this process's own beside the file; created new, so no other file is touched.
  std::string temporary;
  int descriptor = -1;
  for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
    temporary = path + ".new-" + std::to_string(static_cast<long>(::getpid())) + "-" + std::to_string(attempt);
    descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already taken leads to the next suffix, up to 100 of them; any other error would
    // recur, so it ends the attempt.
    if (descriptor < 0 && errno != EEXIST) return false;
  }
  if (descriptor < 0) return false;
  // Flushed before the rename, so that path does not come to name a file whose data has yet to
  // reach the disk.
  const bool written = WriteAll(descriptor, bytes) && ::fsync(descriptor) == 0;
  // Closed even after a failed write, and the result counts because some file systems report write
  // errors only here.
  const bool closed = ::close(descriptor) == 0;
  if (written && closed && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

}  // namespace qovwmv
