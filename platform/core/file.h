#pragma once
// Reading data files named by GBK paths: read whole, once, as raw bytes (no
// newline translation), without restricting what other handles may do.
// Only what can be a saved page is read: a regular file of at most
// kMaxDataFileSize bytes, or a pipe or FIFO that sends no more than that (a
// FIFO is waited for until its writer comes, as any reader waits). A
// device, a directory or a larger file is refused without being read.
#include <cstddef>
#include <string_view>

#include "platform/core/text.h"

constexpr std::size_t kMaxDataFileSize = std::size_t{1} << 30;  // 1 GiB

enum class FileError {
  None,
  CannotOpen,       // missing, no permission, a name without a file-system form
  IsFolder,
  IsDevice,         // a device (NUL, CON, a disk), a socket
  InUse,            // another program holds it open and shares no reading (Windows)
  TooLarge,         // more than kMaxDataFileSize bytes
  ReadFailed,
};

struct FileBytes {
  FileError error = FileError::None;
  ByteArray bytes;  // empty unless error is None
  bool Read() const { return error == FileError::None; }
};

// A path that a file dialog handed over opens the name chosen there, also
// one that GBK cannot hold (chosen_names.h).
FileBytes ReadDataFile(const Text& gbkPath);

// The same for a file named as the system names it, with no GBK form
// needed (a command-line argument): the path's bytes on Linux, its UTF-8
// form on Windows, where the file is opened by its UTF-16 form, a path of
// any length.
FileBytes ReadSystemFile(std::string_view systemName);

// Standard input, read the same way (whatever kind of file it is, but a
// directory), up to the same size.
FileBytes ReadStandardInput();
