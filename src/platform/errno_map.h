#pragma once
// Host errno values as the DOS error numbers the program knows.
namespace platform {

// The number for an errno where the call itself says nothing more; callers that can tell a
// missing file from a missing directory decide ENOENT themselves.
int DosErrorForErrno(int error);

}  // namespace platform
