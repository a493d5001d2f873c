// Folders the library cannot write to, also when the tests run as root: a folder made
// read-only, and the thread without the capabilities that let root pass the file modes.
#pragma once

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#include <utility>

// While it lives the thread works without the capabilities that let root write or delete
// where the file modes forbid, so that a read-only folder stops root as it stops any user.
class OhneDateirechte {
 public:
  OhneDateirechte() {
    if (::syscall(SYS_capget, &header_, saved_) != 0) {
      ADD_FAILURE() << "capget failed";
      return;
    }
    __user_cap_data_struct ohne[2] = {saved_[0], saved_[1]};
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
      ohne[cap / 32].effective &= ~(1u << (cap % 32));
    EXPECT_EQ(::syscall(SYS_capset, &header_, ohne), 0) << "capset failed";
  }
  ~OhneDateirechte() { ::syscall(SYS_capset, &header_, saved_); }
  OhneDateirechte(const OhneDateirechte&) = delete;
  OhneDateirechte& operator=(const OhneDateirechte&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
};

// A folder read-only while it lives.
class NurLesen {
 public:
  explicit NurLesen(std::string ordner) : ordner_(std::move(ordner)) {
    EXPECT_EQ(::chmod(ordner_.c_str(), 0555), 0);
  }
  ~NurLesen() { ::chmod(ordner_.c_str(), 0755); }
  NurLesen(const NurLesen&) = delete;
  NurLesen& operator=(const NurLesen&) = delete;

 private:
  std::string ordner_;
};
