/*
 * Handles a data file as one string of bytes: read whole or laid out from records, patched record
 * by record, then exchanged for the file on disk. Record numbers count from 1, offsets into the
 * bytes from 0.
 */
#include "keywords/whole_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "contacts/whole_file.h"

namespace keywords {

namespace {
constexpr int kHighestFileNo = 255;
}  // namespace

int FreeFileNumber(shell::App& app) {
  for (int fileNo = kHighestFileNo; fileNo >= 1; --fileNo)
    if (!app.fs.IsOpen(fileNo)) return fileNo;
  throw platform::DosError(platform::dos::kTooManyFiles, platform::SourceLocation::current(),
                           "no free file number");
}

std::string ReadWholeFile(shell::App& app, int fileNo, int recordLength) {
  const auto length = static_cast<std::size_t>(app.fs.Length(fileNo));
  std::string bytes(length, '\0');
  std::vector<char> record(static_cast<std::size_t>(recordLength));
  for (std::size_t offset = 0; offset < length; offset += record.size()) {
    app.fs.Get(fileNo, static_cast<long long>(offset / record.size()) + 1, record);
    // The last record may be partial: 30 bytes in records of 14 leave 2 for the third pass, and
    // the rest of the buffer is not copied.
    std::copy_n(record.begin(), std::min(record.size(), length - offset), bytes.begin() + offset);
  }
  return bytes;
}

std::string KeywordBytes(const std::vector<KeywordRecord>& records) {
  std::string bytes(records.size() * sizeof(KeywordRecord), '\0');
  // The memory image is the file format, so KeywordRecord must stay trivially copyable and without
  // padding.
  if (!records.empty()) std::memcpy(bytes.data(), records.data(), bytes.size());
  return bytes;
}

void SetRecordBytes(std::string& bytes, long long recordNo, std::string_view record) {
  // The length of record sets the stride, so it must be one whole record: number 3 at 14 bytes
  // starts at offset 28.
  const auto offset = static_cast<std::size_t>(recordNo - 1) * record.size();
  if (bytes.size() < offset + record.size()) bytes.resize(offset + record.size(), '\0');
  std::copy(record.begin(), record.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

int PutInPlace(shell::App& app, const std::string& temp, const std::string& target,
               std::string_view bytes) {
  const int tempFile = FreeFileNumber(app);
  contacts::WriteWholeFile(app, tempFile, temp, bytes);
  try {
    // The lock stays with the file under its new name; the replace flushes the directory.
    app.fs.Replace(app.DataFile(temp), app.DataFile(target));
  } catch (const platform::DosError&) {
    // The old file is still whole, and the new one goes again.
    try {
      app.fs.Close(tempFile);
      app.fs.Kill(app.DataFile(temp));
    } catch (const platform::DosError&) {
    }
    // Passes on the error from the replace; a failure while clearing up was swallowed above so
    // that it cannot hide this one.
    throw;
  }
  return tempFile;
}

}  // namespace keywords
