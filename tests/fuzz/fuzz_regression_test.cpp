// Every fuzz target's seed corpus and the inputs it once crashed on (regressions/<target>/),
// fed to the same entry function that the fuzzer drives. Under the sanitizer build this is
// the fuzzer's own check, on the inputs that matter.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace fuzz {
#define BRINDLOW_FUZZ_TARGET(name, entry) int entry(const std::uint8_t* data, std::size_t size);
#include "fuzz_targets.inc"
#undef BRINDLOW_FUZZ_TARGET
}  // namespace fuzz

namespace {

namespace fs = std::filesystem;

struct Target {
  const char* name;
  int (*entry)(const std::uint8_t*, std::size_t);
};

const std::vector<Target>& Targets() {
  static const std::vector<Target> targets = {
#define BRINDLOW_FUZZ_TARGET(name, entry) {#name, &fuzz::entry},
#include "fuzz_targets.inc"
#undef BRINDLOW_FUZZ_TARGET
  };
  return targets;
}

std::vector<fs::path> FilesIn(const fs::path& directory) {
  std::vector<fs::path> files;
  if (!fs::is_directory(directory)) return files;
  for (const auto& entry : fs::directory_iterator(directory))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

class FuzzRegressionTest : public testing::TestWithParam<Target> {};

TEST_P(FuzzRegressionTest, SeedsAndKeptCrashesRunThrough) {
  const Target& target = GetParam();
  const fs::path root(BRINDLOW_FUZZ_SOURCE_DIR);
  std::vector<fs::path> files = FilesIn(root / "corpus" / target.name);
  EXPECT_FALSE(files.empty()) << "no seed corpus for " << target.name;
  for (const fs::path& kept : FilesIn(root / "regressions" / target.name)) files.push_back(kept);
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const std::string bytes = testing_support::ReadFile(file);
    EXPECT_EQ(target.entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressionTest, testing::ValuesIn(Targets()),
                         [](const testing::TestParamInfo<Target>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
