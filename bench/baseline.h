#pragma once
// The floor of every command that rewrites a data file: the file read with one read, written
// whole to a new file with one write, flushed, renamed into the old one's place, and the
// directory flushed. A crash-safe rewrite of the file cannot cost less; every benchmark times
// it beside its own commands, in the same run, and reads them as a ratio to it.
#include <benchmark/benchmark.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bench_app.h"
#include "platform/host.h"

namespace bench {

namespace floor_detail {

inline void Check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error("the floor: " + what);
}

}  // namespace floor_detail

// A file's bytes in memory that nothing filled before the read did.
struct FileBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  std::string_view View() const { return {data.get(), size}; }
};

// The file read with one read.
inline FileBytes ReadOnce(const std::filesystem::path& path) {
  using floor_detail::Check;
  platform::Host& host = platform::TheSystemHost();
  platform::HostResult<int> in = host.Open(path.string(), O_RDONLY, 0);
  Check(in.Ok(), "open " + path.string());
  platform::HostResult<platform::HostStat> stat = host.Fstat(*in);
  Check(stat.Ok(), "stat " + path.string());
  FileBytes bytes;
  bytes.size = static_cast<std::size_t>(stat->sizeBytes);
  bytes.data = std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(bytes.size, 1));
  platform::HostResult<std::size_t> read =
      host.Pread(*in, std::span<char>(bytes.data.get(), bytes.size), 0);
  Check(read.Ok() && *read == bytes.size, "one read of " + path.string());
  host.Close(*in);
  return bytes;
}

// The floor on the host file at path: it ends holding the same bytes.
inline void RewriteOnce(const std::filesystem::path& path) {
  using floor_detail::Check;
  platform::Host& host = platform::TheSystemHost();
  const std::string from = path.string();
  const std::string temp = from + ".floor";

  const FileBytes bytes = ReadOnce(path);

  platform::HostResult<int> out = host.Open(temp, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Check(out.Ok(), "create " + temp);
  platform::HostResult<std::size_t> written = host.Pwrite(*out, bytes.View(), 0);
  Check(written.Ok() && *written == bytes.size, "one write of " + temp);
  Check(host.Fsync(*out) == 0, "flush " + temp);
  host.Close(*out);
  Check(host.Rename(temp, from) == 0, "rename " + temp);

  platform::HostResult<int> dir = host.Open(path.parent_path().string(), O_RDONLY, 0);
  Check(dir.Ok(), "open the directory");
  Check(host.Fsync(*dir) == 0, "flush the directory");
  host.Close(*dir);
}

// Every file under dir put on the disk, so that a command timed next pays for no flush of
// the bytes the benchmark wrote to set it up.
inline void FlushFilesUnder(const std::filesystem::path& dir) {
  using floor_detail::Check;
  platform::Host& host = platform::TheSystemHost();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    platform::HostResult<int> file = host.Open(entry.path().string(), O_RDONLY, 0);
    Check(file.Ok(), "open " + entry.path().string());
    Check(host.Fsync(*file) == 0, "flush " + entry.path().string());
    host.Close(*file);
  }
}

// The same bytes written once to a new file, as a report to a file goes: one write, no
// flush (a report is not flushed), no rename.
inline void WriteOnce(const std::filesystem::path& path, const std::string& bytes) {
  using floor_detail::Check;
  platform::Host& host = platform::TheSystemHost();
  platform::HostResult<int> out = host.Open(path.string(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Check(out.Ok(), "create " + path.string());
  platform::HostResult<std::size_t> written = host.Pwrite(*out, bytes, 0);
  Check(written.Ok() && *written == bytes.size(), "one write of " + path.string());
  host.Close(*out);
}

inline double Seconds(const std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The floor in seconds on a CONTACTS.DAT of n records, the best of a few runs.
inline double BestFloorSeconds(BenchApp& b, int n, int runs = 5) {
  b.WriteData("FLOOR.DAT", testing_support::RecordBytes(testing_support::GenerateContacts(n)));
  double best = 1e9;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    RewriteOnce(b.root / "DATA" / "FLOOR.DAT");
    best = std::min(best, Seconds(start));
  }
  return best;
}

inline void BM_Floor(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BenchApp b;
  b.WriteData("CONTACTS.DAT", testing_support::RecordBytes(testing_support::GenerateContacts(n)));
  for (auto _ : state) RewriteOnce(b.root / "DATA" / "CONTACTS.DAT");
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace bench
