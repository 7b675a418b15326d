// The whole program on hostile data files with keys the fuzzer chose. The input is
// CONTACTS.DAT, KEYWORDS.DAT and the key script, separated by kSeparator; a file the input
// does not reach is missing. The run ends where the key script does.
#include <cstddef>
#include <cstdint>

#include "data/contact_record.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch.h"
#include "data/keyword_record.h"
#include "shell/startup.h"

namespace fuzz {

int FuzzProgram(const std::uint8_t* data, std::size_t size) {
  const auto parts = Split(data, size, 3);
  const Scratch& scratch = Scratch::Fresh();
  if (parts[0]) scratch.Write("DATA/CONTACTS.DAT", *parts[0]);
  if (parts[1]) scratch.Write("DATA/KEYWORDS.DAT", *parts[1]);
  Session session(scratch);
  if (parts[2]) AddKeys(session.terminal, *parts[2]);
  RunToEnd(session, [&] { shell::RunBrindlow(session.app, "C:\\DATA"); });
  Check(session.host.Refusals() == 0, "the program reached outside its drives");
  CheckWholeRecords(scratch, "DATA/CONTACTS.DAT", parts[0], data::kContactRecordLength);
  CheckWholeRecords(scratch, "DATA/KEYWORDS.DAT", parts[1], data::kKeywordRecordLength);
  return 0;
}

}  // namespace fuzz
