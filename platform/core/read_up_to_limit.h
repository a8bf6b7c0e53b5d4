#pragma once
// The read loop of the data-file readers, whatever the system's read call.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/file.h"

// Reads until the end, or until more than the limit has come. expected is
// a size to make room for at once (a regular file's), 0 when unknown.
// readSome(buffer, room) gives the bytes it read, 0 at the end, or a
// negative number when the read failed.
//
// What does not fit the first room (a pipe, a file that grew) goes into
// blocks of growing size, joined once at the end, each freed as soon as it
// is copied: a page of unknown size costs its size and one block, never the
// twice its size that a doubling buffer costs while it moves.
template <class ReadSome>
FileBytes ReadUpToLimit(std::size_t expected, ReadSome readSome) {
  constexpr std::size_t kFirstRoom = std::size_t{64} << 10;
  constexpr std::size_t kLargestBlock = std::size_t{64} << 20;
  struct Block {
    std::unique_ptr<char[]> bytes;  // not filled in advance: pages are taken as written
    std::size_t used = 0;
  };

  FileBytes result;
  ByteArray& bytes = result.bytes;
  // One more than expected, to see a file that grew past its size.
  bytes.resize(expected > 0 ? expected + 1 : kFirstRoom);
  std::size_t used = 0;
  std::vector<Block> blocks;
  std::size_t total = 0;
  char* room = bytes.data();
  std::size_t roomSize = bytes.size();
  while (total <= kMaxDataFileSize) {
    if (roomSize == 0) {
      const std::size_t size = std::min(kLargestBlock, std::max(kFirstRoom, total));
      blocks.push_back({std::unique_ptr<char[]>(new char[size]), 0});
      room = blocks.back().bytes.get();
      roomSize = size;
    }
    const long long got = readSome(room, roomSize);
    if (got < 0) return {FileError::ReadFailed, {}};
    if (got == 0) break;
    const auto n = static_cast<std::size_t>(got);
    room += n;
    roomSize -= n;
    total += n;
    (blocks.empty() ? used : blocks.back().used) += n;
  }
  if (total > kMaxDataFileSize) return {FileError::TooLarge, {}};
  bytes.resize(used);  // the room left over is not given back: that would copy the page
  if (!blocks.empty()) {
    bytes.reserve(total);
    for (Block& block : blocks) {
      bytes.append(block.bytes.get(), block.used);
      block.bytes.reset();
    }
  }
  return result;
}
