// The handle table behind dos::File.  An OpenFile is what DOS calls a system
// file table entry: one open file or device, shared by every handle that
// reaches it (after a force-duplicate); it is closed when the last goes.
#pragma once

#include <memory>
#include <string>

#include "dos/drive.h"

namespace dos::detail {

struct OpenFile {
  std::unique_ptr<Stream> stream;
  OpenMode mode = OpenMode::kInput;
  std::string key;  // "B|<drive key>" for a file; empty for a device
  ~OpenFile() {
    if (stream) (void)stream->Close();
  }
};

struct Handle {
  std::shared_ptr<OpenFile> file;  // empty once closed
};

}  // namespace dos::detail
