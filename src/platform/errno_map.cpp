#include "platform/errno_map.h"

#include <cerrno>

#include "platform/dos_error.h"

namespace platform {
namespace {

struct ErrnoRow {
  int error;
  int number;
};

// Anything not listed is a device I/O error: the host failed in a way DOS never named.
constexpr ErrnoRow kErrnoTable[] = {
    {ENOENT, dos::kFileNotFound},
    {ENOTDIR, dos::kPathNotFound},
    {EACCES, dos::kPathFileAccess},
    {EPERM, dos::kPathFileAccess},
    {EROFS, dos::kPathFileAccess},
    {EISDIR, dos::kPathFileAccess},
    {ETXTBSY, dos::kPathFileAccess},
    {ELOOP, dos::kPathFileAccess},  // a symbolic link where none may be followed
    {EBUSY, dos::kPathFileAccess},
    {ENOSPC, dos::kDiskFull},
    {EDQUOT, dos::kDiskFull},
    {EFBIG, dos::kDiskFull},
    {EMFILE, dos::kTooManyFiles},
    {ENFILE, dos::kTooManyFiles},
    {ENAMETOOLONG, dos::kBadFileName},
    {EILSEQ, dos::kBadFileName},
    {EINVAL, dos::kBadFileName},
    {EIO, dos::kDeviceIoError},
    {EXDEV, dos::kRenameAcrossDisks},
    {EEXIST, dos::kFileAlreadyExists},
    {ENOTEMPTY, dos::kFileAlreadyExists},
    {EAGAIN, dos::kPermissionDenied},  // a lock held by another open file
    {ENOMEDIUM, dos::kDiskNotReady},
    {ENXIO, dos::kDiskNotReady},
    {ENODEV, dos::kDiskNotReady},
    {ENOMEM, 7},  // Out of memory
};

}  // namespace

int DosErrorForErrno(int error) {
  for (const ErrnoRow& row : kErrnoTable) {
    if (row.error == error) return row.number;
  }
  return dos::kDeviceIoError;
}

}  // namespace platform
