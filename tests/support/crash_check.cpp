#include "support/crash_check.h"

#include <set>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/scripted_terminal.h"
#include "support/temp_dir.h"

namespace testing_support {

bool CrashCheck::Run(const CrashCase& c, const std::vector<platform::Key>& keys, long long n,
                     bool tear, std::string& stoppedAt) {
  platform::Screen screen;
  platform::ScriptedTerminal terminal{screen};
  for (platform::Key key : keys) terminal.Add(key);
  platform::FixedClock clock{platform::Date{12, 23, 2026}};
  bool stopped = false;
  {
    platform::DosFs fs(host_, settings_);
    app::App app(screen, terminal, fs, clock);
    app.dataPath = dataPath_;
    host_.StopAt(n, tear);
    try {
      c.command(app);
    } catch (const HostStopped& stop) {
      stopped = true;
      stoppedAt = stop.what;
    }
    // The file layer and the App go away as the process would, after the stop.
  }
  host_.CloseAll();
  return stopped;
}

std::map<std::string, CrashCheck::Contents> CrashCheck::Read(const CrashCase& c) const {
  std::map<std::string, Contents> state;
  for (const std::string& file : c.files) state[file] = ReadFileIfAny(root_ / file);
  return state;
}

void CrashCheck::ExpectOldOrNewAtEveryStop(const CrashCase& c) {
  std::map<std::string, std::set<Contents>> allowed;
  auto allow = [&](const std::map<std::string, Contents>& state) {
    for (const auto& [file, contents] : state) allowed[file].insert(contents);
  };
  c.arrange();
  allow(Read(c));
  std::string ignored;
  long long calls = 0;
  std::vector<std::vector<platform::Key>> endings = {c.keys};
  endings.insert(endings.end(), c.otherEndings.begin(), c.otherEndings.end());
  for (std::size_t e = 0; e < endings.size(); ++e) {
    c.arrange();
    ASSERT_FALSE(Run(c, endings[e], 0, false, ignored)) << c.name;
    if (e == 0) calls = host_.ChangingCalls();
    allow(Read(c));
  }
  ASSERT_GT(calls, 0) << c.name << ": the command changed nothing";
  for (const bool tear : {false, true}) {
    if (tear && !c.torn) continue;
    for (long long n = 1; n <= calls; ++n) {
      c.arrange();
      std::string stoppedAt;
      if (!Run(c, c.keys, n, tear, stoppedAt)) {
        ADD_FAILURE() << c.name << ": did not reach call " << n;
        continue;
      }
      for (const auto& [file, contents] : Read(c)) {
        EXPECT_TRUE(allowed[file].contains(contents))
            << c.name << ": " << file << " is neither old nor new after a stop at call " << n
            << " of " << calls << " (" << stoppedAt << (tear ? ", torn" : "") << "), "
            << (contents ? std::to_string(contents->size()) + " bytes" : "missing");
      }
    }
  }
}

}  // namespace testing_support
