// Where the help texts are found when the current directory has none: beside the binary, in
// an installation's share/brindlow, or in the source tree the binary was built from.
#include "platform/installed_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

TEST(InstalledTextsTest, TheFirstPlaceThatHoldsTheManualWins) {
  TempDir root;
  const std::string base = root.Path().string();
  const std::string binary = base + "/opt/bw/bin/brindlow";
  const std::string installed = base + "/usr/share/brindlow";
  const std::string source = base + "/src/brindlow";
  const std::vector<std::string> candidates =
      platform::TextsDirectoryCandidates(binary, installed, source);
  ASSERT_EQ(candidates,
            (std::vector<std::string>{base + "/opt/bw/bin", base + "/opt/bw/share/brindlow",
                                      installed, source}));

  // Each row puts the manual in some of the places; the answer is the first of them.
  const struct {
    std::vector<std::string> holding;
    std::string found;
  } cases[] = {
      {{}, ""},
      {{source}, source},
      {{installed, source}, installed},
      {{base + "/opt/bw/share/brindlow", installed, source}, base + "/opt/bw/share/brindlow"},
      {{base + "/opt/bw/bin", installed}, base + "/opt/bw/bin"},
  };
  for (const auto& c : cases) {
    TempDir place;
    const std::string moved = place.Path().string();
    std::vector<std::string> here;
    for (const std::string& candidate : candidates)
      here.push_back(moved + candidate.substr(base.size()));
    for (const std::string& directory : c.holding)
      place.Write(directory.substr(base.size() + 1) + "/BRINDLOW.MAN", "manual\r\n");
    const std::string expected = c.found.empty() ? "" : moved + c.found.substr(base.size());
    EXPECT_EQ(platform::FirstTextsDirectory(here), expected) << c.holding.size() << " places";
  }
}

TEST(InstalledTextsTest, ADirectoryNamedLikeTheManualIsNoManualAndEmptyPlacesAreLeftOut) {
  TempDir root;
  root.MakeDirectory("bin/BRINDLOW.MAN");
  root.Write("share/brindlow/BRINDLOW.MAN", "manual\r\n");
  const std::string base = root.Path().string();
  EXPECT_EQ(platform::FirstTextsDirectory(
                platform::TextsDirectoryCandidates(base + "/bin/brindlow", "", "")),
            base + "/share/brindlow");
  EXPECT_EQ(platform::TextsDirectoryCandidates("", "", "").size(), 0u);
  EXPECT_EQ(platform::TextsDirectoryCandidates("", "/usr/share/brindlow", ""),
            std::vector<std::string>{"/usr/share/brindlow"});
}

}  // namespace
