#include "app/report_output.h"

#include <algorithm>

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
  Write(fs, std::span<const std::string_view>(&text, 1), text.size(), {});
}

void ReportOutput::Write(platform::DosFs& fs, std::span<const std::string_view> parts,
                         std::size_t width, std::string_view lineEnd) {
  // Opened at once, so that a destination that cannot be written says so at the first line.
  if (!IsOpen(fs)) Open(fs);
  if (pending_.capacity() < 2 * kBlockBytes) pending_.reserve(2 * kBlockBytes);
  const std::size_t start = pending_.size();
  std::size_t room = width;
  for (std::string_view part : parts) {
    const std::size_t taken = std::min(part.size(), room);
    pending_.append(part.substr(0, taken));
    room -= taken;
    if (room == 0) break;
  }
  pending_.append(lineEnd);
  const std::string_view text = std::string_view(pending_).substr(start);
  // A line that ends its line needs no look inside it.
  const auto lineStop = lineEnd.ends_with('\n') ? text.size() - 1 : text.rfind('\n');
  if (lineStop == std::string_view::npos) {
    column_ += static_cast<int>(text.size());
  } else {
    column_ = 1 + static_cast<int>(text.size() - lineStop - 1);
  }
  if (pending_.size() >= kBlockBytes) Flush(fs);
}

void ReportOutput::Flush(platform::DosFs& fs) {
  if (pending_.empty()) return;
  if (!IsOpen(fs)) Open(fs);
  // Bytes that failed to go out are not sent again behind later ones. The one buffer is kept
  // from block to block, with room for the line that takes it past a block.
  struct Emptied {
    std::string& bytes;
    ~Emptied() { bytes.clear(); }
  } emptied{pending_};
  fs.Write(kFileNo, pending_);
}

}  // namespace app
