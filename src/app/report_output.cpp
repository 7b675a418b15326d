#include "app/report_output.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace app {

namespace {
// No name means the first printer port, opened as a device.
constexpr const char* kFirstPrinter = "LPT1:";
}  // namespace

void ReportOutput::SetDestination(platform::DosFs& fs, std::string name) {
  // What is still collected belongs to the old destination.
  Flush(fs);
  const bool wasOpen = IsOpen(fs);
  open_ = false;
  destination_ = std::move(name);
  // A printer command that failed says so only now, when it ends.
  if (wasOpen) fs.Close(kFileNo);
}

void ReportOutput::Open(platform::DosFs& fs) {
  open_ = false;
  // Every reopening appends: what an earlier part of the run wrote stays.
  // The report for the screen is this copy's own file, which no other copy shares.
  fs.OpenAppend(kFileNo, destination_.empty() ? platform::FileName(kFirstPrinter)
                         : IsScreenDestination(destination_)
                             ? platform::FileName::Private(destination_)
                             : platform::FileName(destination_));
  open_ = true;
  column_ = 1;
}

void ReportOutput::Write(platform::DosFs& fs, std::string_view text) {
  char* at = Room(fs, text.size());
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  Commit(fs, at + text.size());
}

char* ReportOutput::Room(platform::DosFs& fs, std::size_t bytes) {
  // Opened at once, so that a destination that cannot be written says so at the first line.
  if (!IsOpen(fs)) Open(fs);
  if (!buffer_ || capacity_ - size_ < bytes) {
    const std::size_t capacity = std::max(2 * kBlockBytes, size_ + bytes);
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(grown.get(), buffer_.get(), size_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
  }
  return buffer_.get() + size_;
}

int ReportOutput::ColumnAt(const char* end) const {
  const char* start = buffer_.get() + size_;
  const char* at = end;
  // Back eight bytes at a time while none of them is a line feed (a word with a zero byte
  // once the line feeds are made zeros): a tab looks back over a whole line.
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  while (at - start >= 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, at - 8, sizeof word);
    word ^= '\n' * kOnes;
    if (((word - kOnes) & ~word & kHighBits) != 0) break;
    at -= 8;
  }
  for (; at != start; --at) {
    if (at[-1] == '\n') return 1 + static_cast<int>(end - at);
  }
  return column_ + static_cast<int>(end - start);
}

void ReportOutput::Commit(platform::DosFs& fs, const char* end) {
  column_ = ColumnAt(end);
  size_ = static_cast<std::size_t>(end - buffer_.get());
  if (size_ >= kBlockBytes) Flush(fs);
}

void ReportOutput::Flush(platform::DosFs& fs) {
  if (size_ == 0) return;
  if (!IsOpen(fs)) Open(fs);
  // Bytes that failed to go out are not sent again behind later ones.
  struct Emptied {
    std::size_t& size;
    ~Emptied() { size = 0; }
  } emptied{size_};
  fs.Write(kFileNo, std::string_view(buffer_.get(), size_));
}

}  // namespace app
