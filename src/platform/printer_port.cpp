#include "platform/printer_port.h"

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
                                               Where where) {
  std::string lptName = "LPT" + std::to_string(port);
  if (!setting.empty() && setting.front() == '|') {
    std::string command = setting.substr(1);
    std::unique_ptr<PrinterPort> printer(new PrinterPort(host, setting));
    HostResult<HostChild> child = host.StartWithInput(command);
    if (!child.Ok()) {
      throw DosError(dos::kDeviceFault, where,
                     lptName + ": cannot start " + command + ": " + host.ErrorText(child.Error()));
    }
    printer->fd_ = child->inputFd;
    printer->pid_ = child->pid;
    return printer;
  }
  // A device must exist already; a file named in the setting is created when missing.
  std::string path = setting.empty() ? "/dev/lp" + std::to_string(port - 1) : setting;
  int flags = O_WRONLY | O_APPEND | O_CLOEXEC | (setting.empty() ? 0 : O_CREAT);
  HostResult<int> fd = host.Open(path, flags, 0666);
  if (!fd.Ok()) {
    throw DosError(dos::kDeviceFault, where,
                   lptName + ": " + path + ": " + host.ErrorText(fd.Error()));
  }
  std::unique_ptr<PrinterPort> printer(new PrinterPort(host, path));
  printer->fd_ = *fd;
  return printer;
}

PrinterPort::~PrinterPort() {
  (void)Finish();
}

std::string PrinterPort::Finish() {
  if (fd_ >= 0) (void)host_.Close(fd_);  // the command sees the end of the report
  fd_ = -1;
  if (pid_ <= 0) return {};
  HostResult<int> status = host_.WaitExit(pid_);
  pid_ = -1;
  if (status.Ok() && *status == 0) return {};
  return target_ + ": " +
         (status.Ok() ? "exit status " + std::to_string(*status) : host_.ErrorText(status.Error()));
}

void PrinterPort::Write(std::string_view bytes, Where where) {
  if (failed_) throw DosError(dos::kDeviceIoError, where, target_ + ": failed before");
  std::size_t done = 0;
  while (done < bytes.size()) {
    HostResult<std::size_t> n =
        host_.Write(fd_, std::span(bytes.data() + done, bytes.size() - done));
    if (!n.Ok() || *n == 0) {
      failed_ = true;
      throw DosError(dos::kDeviceIoError, where,
                     target_ + ": " + (n.Ok() ? "wrote nothing" : host_.ErrorText(n.Error())));
    }
    done += *n;
  }
}

void PrinterPort::Close(Where where) {
  std::string failure = Finish();
  if (!failure.empty() && !failed_) {
    failed_ = true;
    throw DosError(dos::kDeviceFault, where, failure);
  }
}

}  // namespace platform
