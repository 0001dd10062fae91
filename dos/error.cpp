// DOS error numbers: descriptions and the translation of host errors.
#include "dos/error.h"

#include <cerrno>

#include "dos/detail/hosterror.h"

namespace dos {

std::string_view Describe(Error e) {
  switch (e) {
    case Error::kNone: return "no error";
    case Error::kBadFileNumber: return "bad file name or number";
    case Error::kFileNotFound: return "file not found";
    case Error::kBadFileMode: return "bad file mode";
    case Error::kFileAlreadyOpen: return "file already open";
    case Error::kDeviceIo: return "device I/O error";
    case Error::kFileExists: return "file already exists";
    case Error::kDiskFull: return "disk full";
    case Error::kBadFileName: return "bad file name";
    case Error::kTooManyFiles: return "too many files";
    case Error::kDeviceUnavailable: return "device unavailable";
    case Error::kPermissionDenied: return "permission denied (write-protected)";
    case Error::kDiskNotReady: return "disk not ready";
    case Error::kDiskMedia: return "disk media error";
    case Error::kRenameAcrossDisks: return "rename across disks";
    case Error::kPathFileAccess: return "path/file access error";
    case Error::kPathNotFound: return "path not found";
  }
  return "unknown error";
}

namespace detail {

Error FromErrno(int err, Target target) {
  switch (err) {
    case 0: return Error::kNone;
    case ENOENT: return Error::kFileNotFound;
    case ENOTDIR: return Error::kPathNotFound;
    case ENAMETOOLONG: return Error::kBadFileName;
    case EEXIST:
    case ENOTEMPTY: return Error::kFileExists;
    case EACCES:
    case EPERM: return target == Target::kDirectory ? Error::kPermissionDenied : Error::kPathFileAccess;
    case EROFS: return Error::kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return Error::kDiskFull;
    case EMFILE:
    case ENFILE: return Error::kTooManyFiles;
    case EIO: return Error::kDiskMedia;
    case ENOMEDIUM: return Error::kDiskNotReady;
    case ENXIO:
    case ENODEV: return Error::kDeviceUnavailable;
    case EXDEV: return Error::kRenameAcrossDisks;
    case EPIPE: return Error::kDeviceIo;
    case EBADF: return Error::kBadFileNumber;
    default: return Error::kPathFileAccess;  // EISDIR, ELOOP, ETXTBSY, EBUSY, ...
  }
}

}  // namespace detail

}  // namespace dos
