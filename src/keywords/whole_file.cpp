#include "keywords/whole_file.h"

#include <algorithm>
#include <vector>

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
    std::copy_n(record.begin(), std::min(record.size(), length - offset), bytes.begin() + offset);
  }
  return bytes;
}

void SetRecordBytes(std::string& bytes, long long recordNo, std::string_view record) {
  const auto offset = static_cast<std::size_t>(recordNo - 1) * record.size();
  if (bytes.size() < offset + record.size()) bytes.resize(offset + record.size(), '\0');
  std::copy(record.begin(), record.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

int PutInPlace(shell::App& app, const std::string& temp, const std::string& target,
               std::string_view bytes) {
  const int tempFile = FreeFileNumber(app);
  app.fs.OpenOutput(tempFile, app.DataFile(temp));
  try {
    if (!bytes.empty()) app.fs.Write(tempFile, bytes);
    app.fs.Flush(tempFile);
    // The lock stays with the file under its new name.
    app.fs.Replace(app.DataFile(temp), app.DataFile(target));
  } catch (const platform::DosError&) {
    // A half-written copy is of no use to anyone; the old file is still whole.
    app.fs.Close(tempFile);
    try {
      app.fs.Kill(app.DataFile(temp));
    } catch (const platform::DosError&) {
    }
    throw;
  }
  app.fs.FlushDirectory(app.DataFile(target));
  return tempFile;
}

}  // namespace keywords
