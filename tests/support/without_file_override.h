// Root may read and write any file, so a test of "File access denied" running as root first
// gives up that power, on its own thread, for as long as this object lives.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class TWithoutFileOverride {
 public:
  TWithoutFileOverride() {
    ::syscall(SYS_capget, &Header, Saved);
    __user_cap_data_struct reduced[2] = {Saved[0], Saved[1]};
    reduced[0].effective &= ~(CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH) |
                              CAP_TO_MASK(CAP_FOWNER));
    ::syscall(SYS_capset, &Header, reduced);
  }
  ~TWithoutFileOverride() { ::syscall(SYS_capset, &Header, Saved); }
  TWithoutFileOverride(const TWithoutFileOverride&) = delete;
  TWithoutFileOverride& operator=(const TWithoutFileOverride&) = delete;

 private:
  __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct Saved[2]{};
};
