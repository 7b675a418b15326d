#include "data/whole_file.h"

#include <algorithm>
#include <vector>

#include "platform/dos_error.h"

namespace data {

namespace {

constexpr int kHighestFileNo = 255;

// After a failure: the part of a new file is no use, and the old one is whole.
void DropTemporary(DataDir& dir, int fileNo, const std::string& tempName) {
  try {
    if (dir.fs.IsOpen(fileNo)) dir.fs.Close(fileNo);
    dir.fs.Kill(dir.DataFile(tempName));
  } catch (const platform::DosError&) {
    // The first error is the one to report.
  }
}

}  // namespace

int FreeFileNumber(const platform::DosFs& fs) {
  for (int fileNo = kHighestFileNo; fileNo >= 1; --fileNo)
    if (!fs.IsOpen(fileNo)) return fileNo;
  throw platform::DosError(platform::dos::kTooManyFiles, platform::SourceLocation::current(),
                           "no free file number");
}

std::string ReadWholeFile(DataDir& dir, int fileNo, int recordLength) {
  const auto length = static_cast<std::size_t>(dir.fs.Length(fileNo));
  std::string bytes(length, '\0');
  std::vector<char> record(static_cast<std::size_t>(recordLength));
  for (std::size_t offset = 0; offset < length; offset += record.size()) {
    dir.fs.Get(fileNo, static_cast<long long>(offset / record.size()) + 1, record);
    std::copy_n(record.begin(), std::min(record.size(), length - offset), bytes.begin() + offset);
  }
  return bytes;
}

void SetRecordBytes(std::string& bytes, long long recordNo, std::string_view record) {
  const auto offset = static_cast<std::size_t>(recordNo - 1) * record.size();
  if (bytes.size() < offset + record.size()) bytes.resize(offset + record.size(), '\0');
  std::copy(record.begin(), record.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

void WriteWholeFile(DataDir& dir, int fileNo, const std::string& tempName, std::string_view bytes) {
  WriteWholeFile(dir, fileNo, tempName,
                 [bytes](const std::function<void(std::string_view)>& put) { put(bytes); });
}

void WriteWholeFile(DataDir& dir, int fileNo, const std::string& tempName, const PieceMaker& make) {
  dir.fs.OpenOutput(fileNo, dir.DataFile(tempName));
  try {
    make([&](std::string_view piece) { dir.fs.Write(fileNo, piece); });
    dir.fs.Flush(fileNo);
  } catch (const platform::DosError&) {
    // A full disk leaves a part of the new file.
    DropTemporary(dir, fileNo, tempName);
    throw;
  }
}

int PutInPlace(DataDir& dir, const std::string& temp, const std::string& target,
               std::string_view bytes) {
  const int tempFile = FreeFileNumber(dir.fs);
  WriteWholeFile(dir, tempFile, temp, bytes);
  try {
    // The lock stays with the file under its new name; the replace flushes the directory.
    dir.fs.Replace(dir.DataFile(temp), dir.DataFile(target));
  } catch (const platform::DosError&) {
    DropTemporary(dir, tempFile, temp);
    throw;
  }
  return tempFile;
}

// Renaming the data file away and the finished file in would leave a moment without a data
// file: a crash or an error there starts the next run on a new, empty file, with the user's
// data hidden in the old and the temporary file, and the next merge deletes "*.old". The old
// file gets its second name first, and the finished file then takes the data file's place in
// one step. Only where the file system has no hard links do the two renames run.
bool KeepOld(DataDir& dir, const std::string& dataName, const std::string& oldName) {
  return dir.fs.Link(dir.DataFile(dataName), dir.DataFile(oldName));
}

void ReplaceKeepingOld(DataDir& dir, const std::string& finished, const std::string& dataName,
                       const std::string& oldName, bool linked) {
  if (linked) {
    dir.fs.Replace(dir.DataFile(finished), dir.DataFile(dataName));
    return;
  }
  dir.fs.Rename(dir.DataFile(dataName), dir.DataFile(oldName));
  dir.fs.Rename(dir.DataFile(finished), dir.DataFile(dataName));
}

}  // namespace data
