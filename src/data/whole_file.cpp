#include "data/whole_file.h"

#include <algorithm>
#include <vector>

#include "data/journal.h"
#include "platform/dos_error.h"

namespace data {

namespace {

constexpr int kHighestFileNo = 255;
// Names tried in turn where other users' leftovers are in the way.
constexpr int kTempNames = 10;

// TEMPINS.$$$, TEMPINS1.$$$, ...: a name of at most eight letters before the dot.
std::string TempVariant(const std::string& name, int n) {
  if (n == 0) return name;
  const std::size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
  const std::string digit = std::to_string(n);
  if (base.size() + digit.size() > 8) base.resize(8 - digit.size());
  return base + digit + extension;
}

// The bytes of a file held whole, as the one piece of a PieceMaker.
PieceMaker OnePiece(std::string_view bytes) {
  return [bytes](const std::function<void(std::string_view)>& put) { put(bytes); };
}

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

void WriteWholeFile(DataDir& dir, int fileNo, const std::string& tempName, std::string_view bytes,
                    TempFlush flush) {
  WriteWholeFile(dir, fileNo, tempName, OnePiece(bytes), flush);
}

void WriteWholeFile(DataDir& dir, int fileNo, const std::string& tempName, const PieceMaker& make,
                    TempFlush flush) {
  dir.fs.OpenOutput(fileNo, dir.DataFile(tempName));
  try {
    make([&](std::string_view piece) {
      dir.fs.Write(fileNo, piece);
      // The disk writes this piece while the next is made.
      dir.fs.StartFlush(fileNo);
    });
    if (flush == TempFlush::kNow) dir.fs.Flush(fileNo);
  } catch (const platform::DosError&) {
    // A full disk leaves a part of the new file.
    DropTemporary(dir, fileNo, tempName);
    throw;
  }
}

std::string WriteTemporary(DataDir& dir, int fileNo, const std::string& temp,
                           std::string_view bytes, TempFlush flush) {
  return WriteTemporary(dir, fileNo, temp, OnePiece(bytes), flush);
}

std::string WriteTemporary(DataDir& dir, int fileNo, const std::string& temp,
                           const PieceMaker& make, TempFlush flush) {
  for (int n = 0;; ++n) {
    const std::string candidate = TempVariant(temp, n);
    try {
      WriteWholeFile(dir, fileNo, candidate, make, flush);
      return candidate;
    } catch (const platform::DosError& error) {
      // Another user's leftover in a sticky directory, which only its owner may remove.
      const bool inTheWay = error.Number() == platform::dos::kPathFileAccess &&
                            n + 1 < kTempNames && dir.fs.Exists(dir.DataFile(candidate));
      if (!inTheWay) throw;
    }
  }
}

void FlushTemporary(DataDir& dir, int fileNo, const std::string& name) {
  try {
    dir.fs.Flush(fileNo);
  } catch (const platform::DosError&) {
    DropTemporary(dir, fileNo, name);
    throw;
  }
}

void PutFinished(DataDir& dir, int fileNo, const std::string& name, const std::string& target,
                 std::string_view bytes, platform::DirectoryFlush flush) {
  PutFinished(dir, fileNo, name, target, OnePiece(bytes), flush);
}

void PutFinished(DataDir& dir, int fileNo, const std::string& name, const std::string& target,
                 const PieceMaker& make, platform::DirectoryFlush flush) {
  try {
    // The lock stays with the file under its new name.
    dir.fs.Replace(dir.DataFile(name), dir.DataFile(target), flush);
  } catch (const platform::DosError& error) {
    DropTemporary(dir, fileNo, name);
    if (error.Refused() != platform::Refusal::kReplaceRefused) throw;
    // The file stays where it is, with its owner and mode; its content is written in place.
    std::string bytes;
    make([&bytes](std::string_view piece) { bytes.append(piece); });
    CopyInPlaceJournalled(dir, target, bytes);
    dir.fs.OpenRandom(fileNo, dir.DataFile(target), 1);  // held as a new file would be
  }
}

int PutInPlace(DataDir& dir, const std::string& temp, const std::string& target,
               std::string_view bytes) {
  return PutInPlace(dir, temp, target, OnePiece(bytes));
}

int PutInPlace(DataDir& dir, const std::string& temp, const std::string& target,
               const PieceMaker& make) {
  const int tempFile = FreeFileNumber(dir.fs);
  const std::string name = WriteTemporary(dir, tempFile, temp, make);
  PutFinished(dir, tempFile, name, target, make);
  return tempFile;
}

// Renaming the data file away and the finished file in would leave a moment without a data
// file: a stop there starts the next run on a new, empty file, with the user's data hidden in
// the old and the temporary file. The old file gets its second name where links exist, and
// the finished file always takes the data file's place in one step.
bool KeepOld(DataDir& dir, const std::string& dataName, const std::string& oldName) {
  if (dir.fs.Exists(dir.DataFile(oldName))) return false;
  return dir.fs.Link(dir.DataFile(dataName), dir.DataFile(oldName));
}

void ResolveLeftoverOld(DataDir& dir, const std::string& dataName, const std::string& oldName) {
  if (!dir.fs.Exists(dir.DataFile(oldName))) return;
  if (dir.fs.Exists(dir.DataFile(dataName))) {
    // Held, it belongs to another user's merge that is still running, which removes it
    // itself; one that may not be removed is harmless. Neither stops this command.
    const platform::OwnErrorHandler own(dir.fs);
    try {
      dir.fs.Kill(dir.DataFile(oldName));
    } catch (const platform::DosError&) {
      return;
    }
  } else {
    try {
      dir.fs.Rename(dir.DataFile(oldName), dir.DataFile(dataName));
    } catch (const platform::DosError& error) {
      // Another copy put it back first.
      if (error.Number() != platform::dos::kFileNotFound &&
          error.Number() != platform::dos::kFileAlreadyExists)
        throw;
    }
  }
  dir.fs.FlushDirectory(dir.DataFile(dataName));
}

}  // namespace data
