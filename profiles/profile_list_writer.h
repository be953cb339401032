// Writing a profile list file: its bytes from the profile texts, and the file replaced whole,
// so that a save that fails leaves the list already on disk as it was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qovwmv {

// "<PRX>", CR LF, the texts one after the other, CR LF, "</PRX>": each LF stored as CR LF (a CR
// already there is kept, so a text's CR LF becomes CR CR LF), each character outside ASCII as an
// XML character reference ("&#233;"; an unpaired surrogate as "&#65533;"). No byte-order
// mark, no declaration, no NUL. An empty list is the fifteen bytes of the frame.
std::string ProfileListFileBytes(const std::vector<std::u16string>& texts);

// Writes the bytes into a new file beside path and renames it over path once it is complete
// and flushed. False, with path untouched and the new file removed, when the folder does not
// exist or cannot be written, or a step fails.
bool ReplaceFileContents(const std::string& path, std::string_view bytes);

}  // namespace qovwmv
