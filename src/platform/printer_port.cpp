#include "platform/printer_port.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/code_page.h"
#include "platform/dos_error.h"

namespace platform {

int PrinterPortOf(std::string_view name) {
  std::string upper = UpperCase(name);
  if (!upper.empty() && upper.back() == ':') upper.pop_back();
  if (upper.size() == 4 && upper.starts_with("LPT") && upper[3] >= '1' && upper[3] <= '3') {
    return upper[3] - '0';
  }
  return 0;
}

std::unique_ptr<PrinterPort> PrinterPort::Open(Host& host, int port, const std::string& setting,
                                               int timeoutMs, Where where) {
  std::string lptName = "LPT" + std::to_string(port);
  if (!setting.empty() && setting.front() == '|') {
    std::string command = setting.substr(1);
    std::unique_ptr<PrinterPort> printer(new PrinterPort(host, setting, timeoutMs));
    HostResult<HostChild> child = host.StartWithInput(command);
    if (!child.Ok()) {
      throw DosError(dos::kDeviceFault, where,
                     lptName + ": cannot start " + command + ": " + host.ErrorText(child.Error()));
    }
    printer->fd_ = child->inputFd;
    printer->pid_ = child->pid;
    return printer;
  }
  // A device must exist already; a file named in the setting is created when missing. Never
  // waiting: a FIFO without a reader, or a device that is busy, is a printer that is not there.
  std::string path = setting.empty() ? "/dev/lp" + std::to_string(port - 1) : setting;
  int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK | (setting.empty() ? 0 : O_CREAT);
  HostResult<int> fd = host.Open(path, flags, 0666);
  if (!fd.Ok()) {
    int error = fd.Error();
    bool wouldWait = error == ENXIO || error == EAGAIN || error == EWOULDBLOCK;
    throw DosError(wouldWait ? dos::kDeviceTimeout : dos::kDeviceFault, where,
                   lptName + ": " + path + ": " + host.ErrorText(error));
  }
  std::unique_ptr<PrinterPort> printer(new PrinterPort(host, path, timeoutMs));
  printer->fd_ = *fd;
  return printer;
}

PrinterPort::~PrinterPort() {
  bool timedOut = false;
  (void)Finish(timedOut);
}

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks whether the reader has taken more of the pipe's content.
constexpr int kSliceMs = 100;

long long MsSince(Clock::time_point then) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - then).count();
}

}  // namespace

bool PrinterPort::TookBytes() {
  HostResult<long long> pending = host_.PipePending(fd_);
  if (!pending.Ok()) return false;  // a device: no way to tell
  const bool took = lastPending_ >= 0 && *pending < lastPending_;
  lastPending_ = *pending;
  return took;
}

std::string PrinterPort::Failure(const HostResult<int>& status) {
  if (status.Ok() && *status == 0) return {};
  return target_ + ": " +
         (status.Ok() ? "exit status " + std::to_string(*status) : host_.ErrorText(status.Error()));
}

std::string PrinterPort::Finish(bool& timedOut) {
  timedOut = false;
  // A command still reading what the pipe holds is not stuck: the timeout counts from the
  // last byte that it took, while the report is in the pipe and after its end.
  Clock::time_point lastTaken = Clock::now();
  if (fd_ >= 0 && pid_ > 0) {
    lastPending_ = -1;
    (void)TookBytes();
    while (lastPending_ > 0) {
      HostResult<int> status = host_.WaitExit(pid_, kSliceMs);
      if (status.Ok() || status.Error() != ETIMEDOUT) {
        (void)host_.Close(fd_);
        fd_ = -1;
        pid_ = -1;
        return Failure(status);
      }
      if (TookBytes()) lastTaken = Clock::now();
      if (MsSince(lastTaken) >= timeoutMs_) break;
    }
  }
  if (fd_ >= 0) (void)host_.Close(fd_);  // the command sees the end of the report
  fd_ = -1;
  if (pid_ <= 0) return {};
  const int leftMs = static_cast<int>(std::max<long long>(0, timeoutMs_ - MsSince(lastTaken)));
  HostResult<int> status = host_.WaitExit(pid_, leftMs);
  if (!status.Ok() && status.Error() == ETIMEDOUT) {
    host_.StopCommand(pid_);
    pid_ = -1;
    timedOut = true;
    return target_ + ": did not end";
  }
  pid_ = -1;
  return Failure(status);
}

void PrinterPort::Abandon() {
  if (fd_ >= 0) (void)host_.Close(fd_);
  fd_ = -1;
  if (pid_ > 0) host_.StopCommand(pid_);
  pid_ = -1;
}

void PrinterPort::Write(std::string_view bytes, Where where) {
  if (failed_) throw DosError(dos::kDeviceIoError, where, target_ + ": failed before");
  // The timeout counts from the last byte that went out or that the reader took from the
  // pipe, so a slow printer that keeps taking bytes is never cut off.
  Clock::time_point lastProgress = Clock::now();
  lastPending_ = -1;
  std::size_t done = 0;
  while (done < bytes.size()) {
    HostResult<std::size_t> n =
        host_.Write(fd_, std::span(bytes.data() + done, bytes.size() - done));
    if (n.Ok() && *n > 0) {
      done += *n;
      lastProgress = Clock::now();
      continue;
    }
    int error = n.Ok() ? 0 : n.Error();
    if (error == EAGAIN || error == EWOULDBLOCK) {
      int leftMs = static_cast<int>(std::max<long long>(0, timeoutMs_ - MsSince(lastProgress)));
      error = leftMs == 0 ? ETIMEDOUT : host_.WaitWritable(fd_, std::min(leftMs, kSliceMs));
      if (error == 0) continue;
      // The pipe has no room for a whole write yet, but its reader is taking bytes.
      if (error == ETIMEDOUT) {
        if (TookBytes()) lastProgress = Clock::now();
        if (MsSince(lastProgress) < timeoutMs_) continue;
        failed_ = true;
        Abandon();
        throw DosError(dos::kDeviceTimeout, where, target_ + ": takes nothing more");
      }
    }
    failed_ = true;
    throw DosError(dos::kDeviceIoError, where,
                   target_ + ": " + (error == 0 ? "wrote nothing" : host_.ErrorText(error)));
  }
}

void PrinterPort::Close(Where where) {
  bool timedOut = false;
  std::string failure = Finish(timedOut);
  if (!failure.empty() && !failed_) {
    failed_ = true;
    throw DosError(timedOut ? dos::kDeviceTimeout : dos::kDeviceFault, where, failure);
  }
}

}  // namespace platform
