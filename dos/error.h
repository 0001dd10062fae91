// File error numbers of the DOS layer and the result type of its services.
//
// Every failure of a DOS service comes back as one of these numbers; host
// errors (errno) are turned into them at one place (detail/hosterror.h) and
// never reach a caller.  The numbers are the ones the programs know from
// their file-error traps:
//
//   52 bad file name or number     53 file not found       54 bad file mode
//   55 file already open           57 device I/O error     58 file already exists
//   61 disk full                   64 bad file name        67 too many files
//   68 device unavailable          70 permission denied (write-protected)
//   71 disk not ready              72 disk media error     74 rename across disks
//   75 path/file access error      76 path not found
#pragma once

#include <cassert>
#include <string_view>
#include <utility>
#include <variant>

namespace dos {

enum class Error : int {
  kNone = 0,
  kBadFileNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDeviceIo = 57,
  kFileExists = 58,
  kDiskFull = 61,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMedia = 72,
  kRenameAcrossDisks = 74,
  kPathFileAccess = 75,
  kPathNotFound = 76,
};

constexpr int Code(Error e) { return static_cast<int>(e); }

// A short English description, for diagnostics and test messages.
std::string_view Describe(Error e);

// The value of a service, or the error that prevented it.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(Error e) : v_(e) { assert(e != Error::kNone); }

  bool ok() const { return std::holds_alternative<T>(v_); }
  explicit operator bool() const { return ok(); }
  Error error() const { return ok() ? Error::kNone : std::get<Error>(v_); }

  T& value() & { return std::get<T>(v_); }
  const T& value() const& { return std::get<T>(v_); }
  T&& value() && { return std::get<T>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

 private:
  std::variant<T, Error> v_;
};

}  // namespace dos
