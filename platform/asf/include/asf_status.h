// The results of the ASF parser: success, the end of the media data, and one value for each
// way a file can fail to open or to read.
#pragma once

namespace asf {

enum class Status {
  kOk = 0,
  kEndOfData,             // no media object is left (not a failure)
  kFileNotFound,          // the path names no file
  kReadError,             // the file could not be opened or read (not a regular file, I/O error)
  kEmptyFile,             // the file holds no byte
  kNotAsf,                // the file does not begin with the ASF header object
  kTruncated,             // an object or packet ends past the end of the file
  kBadObjectSize,         // an object's size is below its minimum or beyond its parent
  kHeaderTooLarge,        // the header object is larger than this parser accepts
  kBadHeader,             // the header's contents contradict themselves (counts, lengths)
  kMissingFileProperties, // the header has no file properties object
  kBadStreamProperties,   // a stream properties object is malformed or repeats a stream
  kNoStreams,             // the header declares no stream
  kNoDataObject,          // no data object follows the header
  kBadPacketSize,         // the packet size, or a packet's length field, is unknown or out of range
  kBadPacket,             // a data packet is malformed (it is skipped; reading can go on)
  kObjectTooLarge,        // a media object declares more bytes than this parser accepts
  kNoSuchStream,          // the stream number is not in the header
  kOutOfMemory,           // a buffer could not be allocated
  kNotOpen,               // no file is open
};

// A short English description of the status, never null; unknown values give "unknown error".
const char* StatusText(Status status);

// True for every status except kOk and kEndOfData.
constexpr bool IsFailure(Status status) { return status != Status::kOk && status != Status::kEndOfData; }

}  // namespace asf
