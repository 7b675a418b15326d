/*
 * Runs one file copy through DosFs and words the outcome as a single line. Names that lead to the
 * same host file are turned away before the copy starts. When the copy throws a DosError, its
 * number picks the message, and the drives of both names are worked out so that the message can
 * name the one at fault.
 */
#include "platform/file_copy.h"

#include <cctype>

#include "platform/code_page.h"
#include "platform/dos_error.h"

namespace platform {
namespace {

constexpr std::size_t kMaxLineChars = 65;
const std::string kCopied = "        1 file(s) copied";

// Cuts rather than wraps, so the result stays one line: after the 17 characters of "File not found
// - ", 48 are left for the name.
std::string Fit(std::string line) {
  if (line.size() > kMaxLineChars) line.resize(kMaxLineChars);
  return line;
}

// The cast matters: isalpha is undefined for a negative char, which a byte above 127 can be.
bool HasDrive(const std::string& name) {
  return name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
}

char DriveOf(DosFs& fs, const std::string& name) {
  if (HasDrive(name)) return static_cast<char>(UpperCase(static_cast<std::uint8_t>(name[0])));
  return fs.CurrentDirectory()[0];
}

// A drive listed with an empty directory counts as unmapped.
bool IsMapped(DosFs& fs, char drive) {
  auto found = fs.Settings().drives.find(drive);
  return found != fs.Settings().drives.end() && !found->second.empty();
}

}  // namespace

std::vector<std::string> CopyCommand(DosFs& fs, const FileName& from, const FileName& to) {
  std::string source = from.Text();
  std::string target = to.Text();
  try {
    // Host paths are compared, not the names as typed, so different spellings of one file are
    // still caught.
    if (fs.Exists(from) && fs.Exists(to) && fs.HostPath(from) == fs.HostPath(to)) {
      return {Fit("File cannot be copied onto itself")};
    }
  } catch (const DosError&) {
    // The copy itself says what is wrong.
  }
  try {
    fs.Copy(from, to);
    return {kCopied};
  } catch (const DosError& error) {
    char sourceDrive = DriveOf(fs, source);
    char targetDrive = DriveOf(fs, target);
    std::string reason;
    switch (error.Number()) {
      case dos::kFileNotFound:
        reason = "File not found - " + source;
        break;
      case dos::kDeviceUnavailable: {
        // The source is blamed first: with both drives unmapped, the message names the source's,
        // and the target's only once the source is mapped.
        char drive = IsMapped(fs, sourceDrive) ? targetDrive : sourceDrive;
        reason =
            std::string("Invalid drive - set BRINDLOW_DRIVE_") + drive + " to map " + drive + ":";
        break;
      }
      // The error number does not tell which side was not ready, so the source is resolved again:
      // only if that fails with the same number is it a reading failure, otherwise the target
      // drive is named.
      case dos::kDiskNotReady: {
        bool reading = false;
        try {
          (void)fs.HostPath(from);
        } catch (const DosError& sourceError) {
          reading = sourceError.Number() == dos::kDiskNotReady;
        }
        if (reading) {
          reason = std::string("Not ready reading drive ") + sourceDrive;
        } else {
          reason = std::string("Not ready writing drive ") + targetDrive;
        }
        break;
      }
      case dos::kDiskFull:
        // No half-written copy is left behind: the copy removed its part, and an earlier
        // file of the target's name stays as it was.
        reason = "Insufficient disk space";
        break;
      case dos::kPathNotFound:
        reason = "Path not found";
        break;
      case dos::kPathFileAccess:
        reason = "Access denied";
        break;
      case dos::kPermissionDenied:
        reason = "Sharing violation";
        break;
      case dos::kBadFileName:
        reason = "Invalid filename or path";
        break;
      case dos::kTooManyFiles:
        reason = "Too many open files";
        break;
      case dos::kDeviceTimeout:
      case dos::kDeviceFault:
      case dos::kDeviceIoError:
        reason = std::string("Write fault error writing device ") + targetDrive;
        break;
      default:
        reason = "File creation error";
        break;
    }
    return {Fit(reason)};
  }
}

}  // namespace platform
