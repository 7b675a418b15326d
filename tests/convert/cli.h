#pragma once
// brindlow-convert's command line run in the test process, on the real host, with its
// standard streams caught.
#include <string>
#include <vector>

#include "convert/command.h"
#include "platform/dos_fs.h"
#include "platform/host.h"

namespace testing_support {

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

inline CliResult RunCli(const std::vector<std::string>& args, const std::string& input = "",
                        int heldFileWaitMs = 60000) {
  CliResult result;
  convert::CommandIo io;
  io.readStandardInput = [&] { return input; };
  io.writeOutput = [&](std::string_view text) { result.out += text; };
  io.writeError = [&](std::string_view text) { result.err += text; };
  io.heldFileWaitMs = heldFileWaitMs;
  result.status = convert::RunConvert(args, platform::TheSystemHost(), platform::FsSettings{}, io);
  return result;
}

}  // namespace testing_support
