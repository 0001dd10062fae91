// Whole writes and checked closes of host file descriptors.
#pragma once

#include <cerrno>
#include <cstdint>
#include <span>
#include <unistd.h>

#include "dos/detail/hosterror.h"

namespace dos::detail {

// Writes all of data (retrying short writes and interrupts).
inline Error WriteAll(int fd, std::span<const std::uint8_t> data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FromErrno(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  return Error::kNone;
}

// Closes fd once (it becomes -1); the host's complaint, if any.
inline Error CloseOnce(int& fd) {
  const int f = fd;
  fd = -1;
  if (f >= 0 && ::close(f) != 0 && errno != EINTR) return FromErrno(errno);
  return Error::kNone;
}

}  // namespace dos::detail
