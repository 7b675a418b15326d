/*
 * Tests that a command cut short leaves its files whole. Allowed first runs the command unstopped,
 * once per key script, to collect the contents each file may hold and to count the file-changing
 * calls. The two public checks then repeat arrange, Run, next and Expect for each of those calls,
 * the second with a PowerLossHost between the file layer and the crash host. This needs a command
 * that makes the same calls whenever it starts from the arranged files.
 */
#include "support/crash_check.h"

#include <set>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/scripted_terminal.h"
#include "support/power_loss_host.h"
#include "support/temp_dir.h"

namespace testing_support {

bool CrashCheck::Run(const CrashCase& c, const std::vector<platform::Key>& keys, long long n,
                     bool tear, std::string& stoppedAt, platform::Host* on) {
  platform::Screen screen;
  platform::ScriptedTerminal terminal{screen};
  for (platform::Key key : keys) terminal.Add(key);
  platform::FixedClock clock{platform::Date{12, 23, 2026}};
  bool stopped = false;
  {
    // A host passed in replaces host_ directly under the file layer, but host_ must still lie
    // beneath it, since the stop is set and counted there.
    platform::Host& below = on != nullptr ? *on : host_;
    platform::DosFs fs(c.host ? c.host(below) : below, settings_);
    app::App app(screen, terminal, fs, clock);
    app.dataPath = dataPath_;
    // Set after the App is built, so that calls made while building it are not counted. With n = 0
    // the count, which is raised before it is compared, never matches and the command runs to its
    // end.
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

long long CrashCheck::Allowed(const CrashCase& c,
                              std::map<std::string, std::set<Contents>>& allowed) {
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
    // Each script must start from the same files, not from what the one before left.
    c.arrange();
    EXPECT_FALSE(Run(c, endings[e], 0, false, ignored)) << c.name;
    // Only the command's own keys give the call count and finished_; the other scripts just widen
    // the allowed contents.
    if (e == 0) {
      calls = host_.ChangingCalls();
      finished_ = Read(c);
    }
    allow(Read(c));
  }
  EXPECT_GT(calls, 0) << c.name << ": the command changed nothing";
  return calls;
}

void CrashCheck::Expect(const CrashCase& c,
                        const std::map<std::string, std::set<Contents>>& allowed,
                        const std::string& when) {
  const std::map<std::string, Contents> state = Read(c);
  for (const auto& [file, contents] : state) {
    // A missing file counts as a content too and passes only if some allowed state lacks it. Both
    // maps are keyed by c.files, so at() finds every file.
    EXPECT_TRUE(allowed.at(file).contains(contents))
        << c.name << ": " << file << " is neither old nor new after " << when << ", "
        << (contents ? std::to_string(contents->size()) + " bytes" : "missing");
  }
  // The check above takes files one by one, so an old file beside a new one passes it; the rule is
  // what can refuse such a pair.
  if (c.rule) {
    const std::string broken = c.rule(state);
    EXPECT_TRUE(broken.empty()) << c.name << ": after " << when << ", " << broken;
  }
}

void CrashCheck::ExpectOldOrNewAtEveryStop(const CrashCase& c) {
  std::map<std::string, std::set<Contents>> allowed;
  const long long calls = Allowed(c, allowed);
  for (const bool tear : {false, true}) {
    if (tear && !c.torn) continue;
    for (long long n = 1; n <= calls; ++n) {
      c.arrange();
      std::string stoppedAt;
      if (!Run(c, c.keys, n, tear, stoppedAt)) {
        ADD_FAILURE() << c.name << ": did not reach call " << n;
        continue;
      }
      if (c.next) c.next();
      Expect(c, allowed,
             "a stop at call " + std::to_string(n) + " of " + std::to_string(calls) + " (" +
                 stoppedAt + (tear ? ", torn" : "") + ")");
    }
  }
}

void CrashCheck::ExpectOldOrNewAfterPowerLoss(const CrashCase& c) {
  std::map<std::string, std::set<Contents>> allowed;
  const long long calls = Allowed(c, allowed);
  PowerLossHost power(host_, root_, root_.parent_path() / (root_.filename().string() + ".stash"));
  // Finished, the command has flushed all it wrote: a power cut then takes nothing of it.
  c.arrange();
  power.Reset();
  std::string ignored;
  ASSERT_FALSE(Run(c, c.keys, 0, false, ignored, &power)) << c.name;
  power.Lose(PowerLoss::kEverything);
  if (c.next) c.next();
  // Stricter than Expect: contents from before the command do not pass here unless it leaves them
  // unchanged.
  for (const auto& [file, contents] : Read(c)) {
    EXPECT_EQ(contents, finished_.at(file))
        << c.name << ": " << file << " is not as the finished command left it after a power cut";
  }
  for (long long n = 1; n <= calls; ++n) {
    // Each way of losing needs a run of its own; the number of renames is known after the
    // first.
    std::size_t renames = 0;
    // The bound starts at 2 and grows once variant 0 has counted the renames. With 3 renames it
    // becomes 5, and variants 2, 3 and 4 pass the indexes 0, 1 and 2, named 1 to 3 in the message.
    for (std::size_t variant = 0; variant < 2 + renames; ++variant) {
      c.arrange();
      power.Reset();
      std::string stoppedAt;
      if (!Run(c, c.keys, n, false, stoppedAt, &power)) {
        ADD_FAILURE() << c.name << ": did not reach call " << n;
        break;
      }
      if (variant == 0) renames = power.UnflushedRenames();
      const PowerLoss loss = variant == 0   ? PowerLoss::kNothing
                             : variant == 1 ? PowerLoss::kEverything
                                            : PowerLoss::kOneRename;
      power.Lose(loss, variant >= 2 ? variant - 2 : 0);
      if (c.next) c.next();
      const std::string lost = variant == 0 ? "nothing lost"
                               : variant == 1
                                   ? "everything unflushed lost"
                                   : "all lost but unflushed rename " + std::to_string(variant - 1);
      Expect(c, allowed,
             "a power cut at call " + std::to_string(n) + " of " + std::to_string(calls) + " (" +
                 stoppedAt + ", " + lost + ")");
    }
  }
  power.Reset();
}

}  // namespace testing_support
