// brindlow-convert: Brindlow's contacts to and from vCard, CSV and the mail client.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "convert/command.h"
#include "platform/dos_fs.h"
#include "platform/host.h"
#include "platform/remove_on_signal.h"

int main(int argc, char** argv) {
  // A file size limit must be an error with a message, and a failed write loses nothing.
  platform::IgnoreFileSizeSignal();
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    convert::CommandIo io;
    io.readStandardInput = [] {
      std::string bytes;
      char buffer[65536];
      std::size_t n = 0;
      while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) bytes.append(buffer, n);
      return bytes;
    };
    io.writeOutput = [](std::string_view text) {
      std::fwrite(text.data(), 1, text.size(), stdout);
    };
    io.writeError = [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); };
    const int status = convert::RunConvert(args, platform::TheSystemHost(),
                                           platform::FsSettings::FromEnvironment(), io);
    if (std::fflush(stdout) != 0) {
      std::fprintf(stderr, "brindlow-convert: cannot write the output\n");
      return 1;
    }
    return status;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "brindlow-convert: %s\n", error.what());
    return 1;
  }
}
