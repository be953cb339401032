/*
 * Maps each status code to a short fixed phrase for messages.
 */
#include "asf_status.h"

namespace asf {

// The result is a string literal, so it is never null, needs no freeing and stays valid for the
// whole run of the program.
const char* StatusText(Status status) {
  // There is no default case, so compilers that check switches over enumerations can warn when a
  // new status has no text here.
  switch (status) {
    case Status::kOk: return "success";
    case Status::kEndOfData: return "end of the media data";
    case Status::kFileNotFound: return "file not found";
    case Status::kReadError: return "the file cannot be read";
    case Status::kEmptyFile: return "the file is empty";
    case Status::kNotAsf: return "not an ASF file";
    case Status::kTruncated: return "the file is truncated";
    case Status::kBadObjectSize: return "an object size does not fit";
    case Status::kHeaderTooLarge: return "the header object is too large";
    case Status::kBadHeader: return "the header is damaged";
    case Status::kMissingFileProperties: return "the header has no file properties";
    case Status::kBadStreamProperties: return "a stream properties object is damaged";
    case Status::kNoStreams: return "the header declares no stream";
    case Status::kNoDataObject: return "no data object follows the header";
    case Status::kBadPacketSize: return "the data packet size is unusable";
    case Status::kBadPacket: return "a data packet is damaged";
    case Status::kObjectTooLarge: return "a media object is too large";
    case Status::kNoSuchStream: return "no such stream";
    case Status::kOutOfMemory: return "out of memory";
    case Status::kNotOpen: return "no file is open";
  }
  // Reached only by a value that matches none of the cases, such as an integer cast to Status.
  return "unknown error";
}

}  // namespace asf
