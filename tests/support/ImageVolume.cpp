#include "tests/support/ImageVolume.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/support/ExternalTool.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;
using Kind = ImageVolume::Kind;

constexpr std::uintmax_t kVolumeBytes = 64u << 20;

std::vector<std::string> MakeCommand(Kind kind, const std::string& image) {
  switch (kind) {
    case Kind::kExt4:
    case Kind::kExt4Fuse:
      return {"mkfs.ext4", "-q", "-F", image};
    case Kind::kExt4Casefold:
      return {"mkfs.ext4", "-q", "-F", "-O", "casefold", image};
    case Kind::kVfat:
    case Kind::kVfatFuse:
      return {"mkfs.vfat", image};
    case Kind::kExfat:
    case Kind::kExfatFuse:
      return {"mkfs.exfat", image};
  }
  return {};
}

std::vector<std::string> MountCommand(Kind kind, const std::string& image,
                                      const std::string& root) {
  switch (kind) {
    case Kind::kExfatFuse:
      return {"mount", "-t", "exfat-fuse", "-o", "loop", image, root};
    case Kind::kVfatFuse:
      return {"fusefat", "-o", "rw+", image, root};
    case Kind::kExt4Fuse:
      return {"fuse2fs", image, root};
    default:
      return {"mount", "-o", "loop", image, root};
  }
}

}  // namespace

const char* NameOf(Kind kind) {
  switch (kind) {
    case Kind::kExt4:
      return "ext4";
    case Kind::kExt4Casefold:
      return "ext4_casefold";
    case Kind::kVfat:
      return "vfat";
    case Kind::kExfat:
      return "exfat";
    case Kind::kExfatFuse:
      return "exfat_fuse";
    case Kind::kVfatFuse:
      return "fusefat";
    case Kind::kExt4Fuse:
      return "fuse2fs";
  }
  return "?";
}

ImageVolume::ImageVolume(Kind kind) : root_(dir_ / "root") {
  const std::string image = dir_ / "volume.img", log = dir_ / "tools.log";
  if (geteuid() != 0) {
    whyNot_ = std::string("mounting an image of ") + NameOf(kind) + " needs root";
    return;
  }
  std::ofstream(image).close();
  fs::resize_file(image, kVolumeBytes);
  fs::create_directory(root_);
  const std::vector<std::string> make = MakeCommand(kind, image);
  if (const int code = RunTool(make, log); code != 0) {
    whyNot_ = "cannot make a volume of " + std::string(NameOf(kind)) + " (" + make.front() +
              " exit code " + std::to_string(code) + "): " + ReadBytes(log);
    return;
  }
  mount_ = std::make_unique<LoopMount>(MountCommand(kind, image, root_), root_, log);
  if (!mount_->Mounted())
    whyNot_ = mount_->WhyNot() + " from an image of " + NameOf(kind) + ": " + ReadBytes(log);
}

}  // namespace korvane::test
