// The text browser on a hostile text file. The input is a header of three bytes, the text
// and the key script, separated by kSeparator. Header: the page size (1 to 22), then two
// bytes that, when the first of them is odd, put the text behind a filler that ends within
// 256 bytes of the 64 KiB boundary where the file layer's blocks meet, so that a line end, a
// Ctrl-Z or a long line of the fuzzer's can straddle it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "fuzz/scratch.h"
#include "screen/browse_text_file.h"

namespace fuzz {

namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;

// Lines of 63 letters and CR LF up to length bytes.
std::string Filler(std::size_t length) {
  std::string text;
  text.reserve(length);
  while (text.size() < length) {
    text.push_back(static_cast<char>('a' + text.size() % 64 % 26));
    if (text.size() % 64 == 62) text += "\r\n";
  }
  text.resize(length);
  return text;
}

}  // namespace

int FuzzBrowse(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int pageSize = 1 + data[0] % 22;
  std::string text;
  if ((data[1] & 1) != 0) text = Filler(kBlockBytes - 128 + data[2]);
  const auto parts = Split(data + 3, size - 3, 2);
  text += parts[0].value_or("");

  const Scratch& scratch = Scratch::Fresh();
  scratch.Write("WORK/SHOWN.TXT", text);
  Session session(scratch);
  if (parts[1]) AddKeys(session.terminal, *parts[1]);
  RunToEnd(session, [&] { screen::BrowseTextFile(session.app.screen, session.app.terminal, session.app.fs, "shown.txt", pageSize); });
  Check(session.host.Refusals() == 0, "the browser reached outside its drives");
  return 0;
}

}  // namespace fuzz
