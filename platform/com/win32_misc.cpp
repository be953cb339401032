// MulDiv and the Windows directory.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include "qovcom/win32.h"

#ifndef QOV_DATA_DIR
#define QOV_DATA_DIR "/usr/local/share/qovwmv"
#endif

// Works on magnitudes and puts the sign back last: for -7 * 1 / 2 the quotient is (7 + 1) / 2 = 4,
// and the result is -4.
INT MulDiv(INT nNumber, INT nNumerator, INT nDenominator) {
  if (nDenominator == 0) return -1;
  const int64_t product = int64_t{nNumber} * nNumerator;
  const bool negative = (product < 0) != (nDenominator < 0);
  // Negating as unsigned is defined for every value; the product itself stays within 2^62 and
  // fits.
  const uint64_t magnitude = product < 0 ? 0 - static_cast<uint64_t>(product) : product;
  const uint64_t divisor = nDenominator < 0 ? 0 - static_cast<uint64_t>(int64_t{nDenominator})
                                            : static_cast<uint64_t>(nDenominator);
  // Adding half the divisor before dividing rounds halves away from zero.
  const uint64_t quotient = (magnitude + divisor / 2) / divisor;
  // A negative result may reach -2^31, a positive one 2^31 - 1. Beyond that the answer is -1,
  // which a caller cannot tell from a true -1.
  const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
  if (quotient > limit) return -1;
  return negative ? static_cast<INT>(0 - static_cast<int64_t>(quotient)) : static_cast<INT>(quotient);
}

std::string GetWindowsDirectoryUtf8() {
  const char* fromEnvironment = std::getenv("WINDIR");
  if (fromEnvironment && *fromEnvironment) return fromEnvironment;
#ifdef QOV_BUILD_WINDOWS_DIR
  // Run from the build tree before an install: the build's own folder stands in.
  std::error_code error;
  // With the error_code form a failed lookup counts as "not a directory" instead of throwing.
  if (!std::filesystem::is_directory(QOV_DATA_DIR, error)) return QOV_BUILD_WINDOWS_DIR;
#endif
  return QOV_DATA_DIR;
}

UINT GetWindowsDirectoryA(char* lpBuffer, UINT uSize) {
  const std::string directory = GetWindowsDirectoryUtf8();
  if (directory.size() >= std::numeric_limits<UINT>::max()) return 0;
  const auto length = static_cast<UINT>(directory.size());
  // For a 7-character path, uSize 7 writes nothing and returns 8, the size needed with the
  // terminator; uSize 8 copies it and returns 7.
  if (!lpBuffer || uSize <= length) return length + 1;
  std::memcpy(lpBuffer, directory.c_str(), directory.size() + 1);
  return length;
}
