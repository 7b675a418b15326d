// Start-up with a hostile command tail. The input is the tail, as the host gives the
// arguments (UTF-8, or bytes that are none), then the key script behind kSeparator; without
// one the program is left at once with Esc and Enter. Whatever the tail names, the program
// settles a data path with a drive and a closing backslash, and touches nothing outside
// its drives.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/data_path.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch.h"
#include "platform/code_page.h"
#include "platform/key.h"
#include "shell/startup.h"

namespace fuzz {

int FuzzCommandTail(const std::uint8_t* data, std::size_t size) {
  const auto parts = Split(data, size, 2);
  // An argument cannot hold a zero byte; the tail is what main hands over.
  std::string hostTail;
  for (char c : parts[0].value_or(""))
    if (c != '\0') hostTail.push_back(c);
  const std::string tail = platform::HostPathToCodePage(hostTail);

  const Scratch& scratch = Scratch::Fresh();
  Session session(scratch);
  if (parts[1]) {
    AddKeys(session.terminal, *parts[1]);
  } else {
    session.terminal.Add({platform::keys::kEsc, platform::keys::kEnter});
  }
  RunToEnd(session, [&] {
    const std::string path = data::DataPathFromTail(session.app.fs, tail);
    Check(path.size() >= 3 && path[1] == ':' && path.back() == '\\',
          "a data path without its drive or closing backslash");
    shell::RunBrindlow(session.app, tail);
  });
  Check(session.host.Refusals() == 0, "start-up reached outside its drives");
  return 0;
}

}  // namespace fuzz
