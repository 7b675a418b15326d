#pragma once
// The printer ports LPT1 to LPT3: a device or file that the report is appended to, or a
// command that reads the report on its standard input. Every failure is a device error, so
// the print command's own handler can say "check your printer". Nothing waits for a printer
// for ever: a device that cannot be opened at once, a write that makes no progress and a
// command that does not end within the timeout are a device timeout (24), and the command is
// stopped with everything it started. A command that is still taking bytes, however slowly,
// is not stuck: the timeout counts from the last byte it took.
#include <memory>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/source_location.h"

namespace platform {

// The port number (1 to 3) a name stands for, or 0: "LPT1", "lpt2:", ...
int PrinterPortOf(std::string_view name);

class PrinterPort {
 public:
  using Where = SourceLocation;

  // setting: from BRINDLOW_LPT<n>; empty means the parallel port device /dev/lp<n-1>.
  static std::unique_ptr<PrinterPort> Open(Host& host, int port, const std::string& setting,
                                           int timeoutMs, Where where);
  ~PrinterPort();
  PrinterPort(const PrinterPort&) = delete;
  PrinterPort& operator=(const PrinterPort&) = delete;

  void Write(std::string_view bytes, Where where);
  // Ends the command and reports its failure; a failure already reported by Write is not
  // reported again.
  void Close(Where where);

 private:
  PrinterPort(Host& host, std::string target, int timeoutMs)
      : host_(host), target_(std::move(target)), timeoutMs_(timeoutMs) {}
  // Closes the pipe or device and waits for the command: what failed, or nothing; timedOut
  // when the command had to be stopped.
  std::string Finish(bool& timedOut);
  // Gives up on the printer: the descriptor closed, the command stopped.
  void Abandon();
  // Whether the pipe holds fewer bytes than at the last look (its reader took some).
  bool TookBytes();
  // The command's failure from its exit status, or nothing.
  std::string Failure(const HostResult<int>& status);

  Host& host_;
  std::string target_;
  int timeoutMs_ = 0;
  int fd_ = -1;
  pid_t pid_ = -1;
  bool failed_ = false;
  long long lastPending_ = -1;  // bytes in the pipe at the last look, -1: not looked yet
};

}  // namespace platform
