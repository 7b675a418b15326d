#pragma once
// A failed file, drive or device operation, as the DOS error number the program knows.
#include <exception>
#include <string>

#include "platform/source_location.h"

namespace platform {

// Why a file was refused that stands where a data file should be: not a fault of the program
// but something the user can put right, so it gets a message of its own.
enum class Refusal {
  kNone,
  kNotRegular,       // a FIFO, a device, a directory or a socket
  kForeignLink,      // a symbolic link of another user
  kForeignHardLink,  // a second name of another user's file
  kReplaceRefused,   // the directory lets this user write the file, not replace it
};

class DosError : public std::exception {
 public:
  DosError(int number, SourceLocation where, std::string detail = {})
      : number_(number), where_(where), detail_(std::move(detail)) {}

  int Number() const { return number_; }
  // Where the program asked for the operation that failed.
  const SourceLocation& Where() const { return where_; }
  // What the host said, for diagnostics only; never shown instead of the error text.
  const std::string& Detail() const { return detail_; }
  // The file the operation was on, as DOS shows its name (C:\DATA\CONTACTS.DAT); empty for
  // an operation on no file.
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Refusal Refused() const { return refusal_; }
  // What the file is, in words for the message ("a named pipe (FIFO)").
  const std::string& WhatItIs() const { return whatItIs_; }
  DosError& SetRefusal(Refusal refusal, std::string whatItIs) {
    refusal_ = refusal;
    whatItIs_ = std::move(whatItIs);
    return *this;
  }
  const char* what() const noexcept override { return "DOS error"; }

 private:
  int number_;
  SourceLocation where_;
  std::string detail_;
  std::string name_;
  Refusal refusal_ = Refusal::kNone;
  std::string whatItIs_;
};

// Error numbers that the platform layer raises.
namespace dos {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kBadRecordLength = 59;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadRecordNumber = 63;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kRenameAcrossDisks = 74;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace dos

}  // namespace platform
