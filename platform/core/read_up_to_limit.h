#pragma once
// The read loop of the data-file readers, whatever the system's read call.
#include <algorithm>
#include <cstddef>

#include "platform/core/file.h"

// Reads until the end, or until more than the limit has come. expected is
// a size to make room for at once (a regular file's), 0 when unknown.
// readSome(buffer, room) gives the bytes it read, 0 at the end, or a
// negative number when the read failed.
template <class ReadSome>
FileBytes ReadUpToLimit(std::size_t expected, ReadSome readSome) {
  FileBytes result;
  ByteArray& bytes = result.bytes;
  bytes.resize(expected + 1);  // one more, to see a file that grew past its size
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (bytes.size() > kMaxDataFileSize) break;
      bytes.resize(std::min(kMaxDataFileSize + 1, std::max<std::size_t>(bytes.size() * 2, 65536)));
    }
    const long long got = readSome(bytes.data() + used, bytes.size() - used);
    if (got < 0) return {FileError::ReadFailed, {}};
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  if (used > kMaxDataFileSize) return {FileError::TooLarge, {}};
  bytes.resize(used);  // the room left over is not given back: that would copy the page
  return result;
}
