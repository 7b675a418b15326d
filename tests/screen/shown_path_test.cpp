/*
 * Checks how a path is cut to a width: the drive and as many whole directories from the end as fit
 * are kept, with dots between. The long path has 33 characters; at width 30
 * "C:\...\DOCUMENTS\CONTACTS\" takes 26, and ALICE would make it 32. If not even the last
 * directory fits, its own end is shown.
 */
#include "screen/shown_path.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(ShownPathTest, LongPathsAreShortenedInTheMiddle) {
  const struct {
    const char* path;
    int width;
    const char* shown;
  } cases[] = {
      {"C:\\DATA\\", 8, "C:\\DATA\\"},
      {"C:\\DATA\\", 40, "C:\\DATA\\"},
      {"C:\\HOME\\ALICE\\DOCUMENTS\\CONTACTS\\", 20, "C:\\...\\CONTACTS\\"},
      {"C:\\HOME\\ALICE\\DOCUMENTS\\CONTACTS\\", 30, "C:\\...\\DOCUMENTS\\CONTACTS\\"},
      {"C:\\HOME\\ALICE\\DOCUMENTS\\CONTACTS\\", 32, "C:\\...\\ALICE\\DOCUMENTS\\CONTACTS\\"},
      {"C:\\HOME\\ALICE\\DOCUMENTS\\CONTACTS\\", 12, "C:\\...TACTS\\"},
      {"D:\\A\\VERYLONGLASTDIRECTORY\\", 16, "D:\\...DIRECTORY\\"},
      {"C:SUB\\DEEPER\\DEEPEST\\", 16, "C:...\\DEEPEST\\"},
      {"C:\\HOME\\ALICE\\", 3, "CE\\"},
  };
  for (const auto& c : cases) {
    const std::string shown = screen::ShownPath(c.path, c.width);
    EXPECT_EQ(shown, c.shown) << c.path << " in " << c.width;
    EXPECT_LE(static_cast<int>(shown.size()), c.width) << c.path;
  }
}

}  // namespace
