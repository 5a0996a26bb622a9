#pragma once
// FullDisk: for as long as it lives, no file of this process may grow past a
// few bytes (RLIMIT_FSIZE; the signal it raises is ignored), so every write
// of real size fails as on a full disk, whoever runs the test (root too).
#include <signal.h>
#include <sys/resource.h>

namespace testsupport {

class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes = 8) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    previous_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, previous_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit old_ {};
  sighandler_t previous_ = SIG_DFL;
};

}  // namespace testsupport
