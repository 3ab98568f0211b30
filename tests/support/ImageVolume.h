#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "tests/support/LoopMount.h"
#include "tests/support/TempDir.h"

namespace korvane::test {

// A volume of its own, made in an image file in a fresh temporary folder and mounted there for
// the object's life. Needs root, the kind's tools and its driver; check Result() and skip or fail.
class ImageVolume {
 public:
  enum class Kind {
    kExt4,          // the kernel's ext4
    kExt4Casefold,  // the kernel's ext4, with folders that can be marked to fold case
    kXfs,           // the kernel's xfs
    kBtrfs,         // the kernel's btrfs
    kVfat,          // the kernel's vfat
    kExfat,         // the kernel's exFAT
    kNtfs,          // NTFS through ntfs-3g
    kExfatFuse,     // exFAT through exfat-fuse
    kVfatFuse,      // FAT through fusefat
    kExt4Fuse,      // ext4 through fuse2fs
  };

  enum class State {
    kMounted,
    kCannotMake,   // a tool is missing or failed: the machine lacks a package
    kCannotMount,  // the machine cannot mount it (not root, no loop device or no FUSE here)
  };

  explicit ImageVolume(Kind kind);
  ImageVolume(const ImageVolume&) = delete;
  ImageVolume& operator=(const ImageVolume&) = delete;

  State Result() const { return state_; }
  bool Mounted() const { return state_ == State::kMounted; }
  // Why it is not mounted, with what its tools said, for the skip or failure message.
  const std::string& WhyNot() const { return whyNot_; }
  // The mount point.
  const std::string& Path() const { return root_; }
  // Path() + "/" + relative.
  std::string operator/(const std::string& relative) const { return root_ + "/" + relative; }

 private:
  TempDir dir_;  // declared first, so that it goes after the volume is unmounted
  std::string root_;
  std::unique_ptr<LoopMount> mount_;
  State state_ = State::kCannotMount;
  std::string whyNot_;
};

// A name for messages and test names: letters, digits and '_' only.
const char* NameOf(ImageVolume::Kind kind);
inline void PrintTo(ImageVolume::Kind kind, std::ostream* out) { *out << NameOf(kind); }

}  // namespace korvane::test
