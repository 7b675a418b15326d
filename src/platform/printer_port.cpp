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

std::string PrinterPort::Finish(bool& timedOut) {
  timedOut = false;
  if (fd_ >= 0) (void)host_.Close(fd_);  // the command sees the end of the report
  fd_ = -1;
  if (pid_ <= 0) return {};
  HostResult<int> status = host_.WaitExit(pid_, timeoutMs_);
  if (!status.Ok() && status.Error() == ETIMEDOUT) {
    host_.StopCommand(pid_);
    pid_ = -1;
    timedOut = true;
    return target_ + ": did not end";
  }
  pid_ = -1;
  if (status.Ok() && *status == 0) return {};
  return target_ + ": " +
         (status.Ok() ? "exit status " + std::to_string(*status) : host_.ErrorText(status.Error()));
}

void PrinterPort::Abandon() {
  if (fd_ >= 0) (void)host_.Close(fd_);
  fd_ = -1;
  if (pid_ > 0) host_.StopCommand(pid_);
  pid_ = -1;
}

void PrinterPort::Write(std::string_view bytes, Where where) {
  if (failed_) throw DosError(dos::kDeviceIoError, where, target_ + ": failed before");
  using Clock = std::chrono::steady_clock;
  // The timeout counts from the last byte that went out, so a slow printer that keeps taking
  // bytes is never cut off.
  Clock::time_point lastProgress = Clock::now();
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
      auto waitedMs =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastProgress)
              .count();
      int leftMs = static_cast<int>(std::max<long long>(0, timeoutMs_ - waitedMs));
      error = leftMs == 0 ? ETIMEDOUT : host_.WaitWritable(fd_, leftMs);
      if (error == 0) continue;
      if (error == ETIMEDOUT) {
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
