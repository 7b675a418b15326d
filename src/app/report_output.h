#pragma once
// The one channel that reports go out through: a destination name kept from one command to
// the next, opened on the first write, CR LF line ends. What is written is collected and goes
// out in blocks: a report of short lines written one by one cost a system call a line.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos_fs.h"

namespace app {

// The destination that stands for the screen; compared exactly, letter case included.
inline constexpr std::string_view kScreenDestination = "temp.$$$";

inline bool IsScreenDestination(const std::string& destination) {
  return destination == kScreenDestination;
}

class ReportOutput {
 public:
  // A file number of its own, far above the few that the commands use, so that no command
  // opening its files by number ever meets the channel's.
  static constexpr int kFileNo = 255;
  // What is collected before it goes out: at least 64 KB, and larger blocks still cost the
  // file system less (5 MB in 256 KB blocks went out in a quarter less time than in 64 KB
  // ones, and 1 MB blocks took another 0.3-0.5 ms off reports of 5 and 8 MB; larger ones gained
  // nothing), while a block is formatted in about a millisecond, so that a printer's first
  // bytes are not kept back in any way that shows.
  static constexpr std::size_t kBlockBytes = 1024 * 1024;

  const std::string& Destination() const { return destination_; }
  // Closes the channel if it is open; the next write opens the new destination.
  void SetDestination(platform::DosFs& fs, std::string name);
  // Open only while its file number is: closing all files closes the channel as well.
  bool IsOpen(const platform::DosFs& fs) const { return open_ && fs.IsOpen(kFileNo); }
  // The column at which the next character will stand: 1 at the start of a line, and while
  // closed, since the next write opens the channel anew.
  int Column(const platform::DosFs& fs) const { return IsOpen(fs) ? column_ : 1; }
  void Write(platform::DosFs& fs, std::string_view text);

  // Text formatted in place: Room opens the channel as a write would and gives room for at
  // least bytes more behind what is collected; the caller writes there and hands the end of
  // what it wrote to Commit. A report's lines are so copied once, from the record to the block.
  char* Room(platform::DosFs& fs, std::size_t bytes);
  void Commit(platform::DosFs& fs, const char* end);
  // The column that the next character would stand in once the text from Room's place up to
  // end is committed.
  int ColumnAt(const char* end) const;

  // Sends what is collected: at the end of a report and before the program waits for a key
  // or pauses. Bytes that a close of all files left behind go out too, behind what the
  // destination already holds.
  void Flush(platform::DosFs& fs);

 private:
  void Open(platform::DosFs& fs);

  std::string destination_;
  bool open_ = false;
  int column_ = 1;
  // Kept from report to report: room for a block and for the text that takes it past one,
  // so that a report's formatting meets no fresh memory after its first block.
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

}  // namespace app
