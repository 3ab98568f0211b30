/*
 * Makes a small volume in an image file and mounts it, so that tests can run on a file system of a
 * chosen kind. RecipeOf holds all that differs between kinds; the constructor follows the recipe
 * through tool check, image, format and mount. It stops at the first step that fails, leaving the
 * reason in whyNot_ and the kind of failure in state_. The LoopMount it keeps unmounts the volume
 * when the object goes.
 */
#include "tests/support/ImageVolume.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/support/ExternalTool.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;
using Kind = ImageVolume::Kind;

// How the tests make and mount a volume of one kind.
struct Recipe {
  const char* name;
  std::vector<std::string> make;   // makes it on the image file, given last
  std::vector<std::string> mount;  // mounts the image, given next to last, on the mount point
  std::uintmax_t imageBytes;       // no less than the make command accepts
  std::vector<std::string> tools;  // the programs it needs (scripts/ensure-packages.sh installs
                                   // them), the mount helper of a FUSE one included
};

// Through a loop device, with the type's driver: the kernel's, or a FUSE helper such as
// mount.ntfs-3g.
std::vector<std::string> MountThroughLoop(const std::string& type) {
  // The constructor appends the image and the mount point, which gives for example: mount -t ext4
  // -o loop volume.img root, with full paths.
  return {"mount", "-t", type, "-o", "loop"};
}

Recipe RecipeOf(Kind kind) {
  switch (kind) {
    case Kind::kExt4:
      return {
          "ext4", {"mkfs.ext4", "-q", "-F"}, MountThroughLoop("ext4"), 128u << 20, {"mkfs.ext4"}};
    // The feature only allows case folding; a folder still has to be marked before its names
    // ignore case.
    case Kind::kExt4Casefold:
      return {"ext4_casefold",
              {"mkfs.ext4", "-q", "-F", "-O", "casefold"},
              MountThroughLoop("ext4"),
              64u << 20,
              {"mkfs.ext4"}};
    case Kind::kXfs:
      return {"xfs", {"mkfs.xfs", "-q", "-f"}, MountThroughLoop("xfs"), 300u << 20, {"mkfs.xfs"}};
    case Kind::kBtrfs:
      return {"btrfs",
              {"mkfs.btrfs", "-q", "-f"},
              MountThroughLoop("btrfs"),
              128u << 20,
              {"mkfs.btrfs"}};
    case Kind::kVfat:
      return {"vfat", {"mkfs.vfat"}, MountThroughLoop("vfat"), 64u << 20, {"mkfs.vfat"}};
    case Kind::kExfat:
      return {"exfat", {"mkfs.exfat"}, MountThroughLoop("exfat"), 64u << 20, {"mkfs.exfat"}};
    case Kind::kNtfs:
      return {"ntfs",
              {"mkntfs", "-F", "-Q", "-q"},
              MountThroughLoop("ntfs-3g"),
              128u << 20,
              {"mkntfs", "mount.ntfs-3g"}};
    case Kind::kExfatFuse:
      return {"exfat_fuse",
              {"mkfs.exfat"},
              MountThroughLoop("exfat-fuse"),
              128u << 20,
              {"mkfs.exfat", "mount.exfat-fuse"}};
    // This helper takes the image file itself, so no loop device is involved.
    case Kind::kVfatFuse:
      return {
          "fusefat", {"mkfs.vfat"}, {"fusefat", "-o", "rw+"}, 64u << 20, {"mkfs.vfat", "fusefat"}};
    case Kind::kExt4Fuse:
      return {
          "fuse2fs", {"mkfs.ext4", "-q", "-F"}, {"fuse2fs"}, 64u << 20, {"mkfs.ext4", "fuse2fs"}};
  }
  // Reached only by a value that is no enumerator; the switch has no default, so a compiler can
  // warn when a new kind lacks its case.
  return {"?", {}, {}, 0, {}};
}

// Looks for an executable entry in each PATH folder in turn. An unset PATH finds nothing, and
// empty parts, which a shell would take as the current folder, are skipped.
bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path == nullptr ? "" : path);
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

}  // namespace

const char* NameOf(Kind kind) { return RecipeOf(kind).name; }

ImageVolume::ImageVolume(Kind kind) : root_(dir_ / "root") {
  const Recipe recipe = RecipeOf(kind);
  const std::string image = dir_ / "volume.img", log = dir_ / "tools.log";
  // state_ still has its initial kCannotMount here, so lacking root is not reported as a missing
  // package.
  if (geteuid() != 0) {
    whyNot_ = std::string("mounting an image of ") + recipe.name + " needs root";
    return;
  }
  // Set ahead of the steps it covers, so that each early return up to the mount reports
  // kCannotMake.
  state_ = State::kCannotMake;
  // Checked before anything is made: a missing mount helper would otherwise show up only as a
  // failed mount, and be reported as kCannotMount.
  for (const std::string& tool : recipe.tools) {
    if (!OnPath(tool)) {
      whyNot_ = std::string("cannot make a volume of ") + recipe.name + ": no " + tool +
                " (scripts/ensure-packages.sh lists its package in VOLUME_PACKAGES)";
      return;
    }
  }
  // resize_file needs an existing file. Growing it usually leaves a hole, so even the 300 MiB
  // image takes little disk space until it is written to.
  std::ofstream(image).close();
  fs::resize_file(image, recipe.imageBytes);
  fs::create_directory(root_);
  std::vector<std::string> make = recipe.make;
  make.push_back(image);
  if (const int code = RunTool(make, log); code != 0) {
    whyNot_ = std::string("cannot make a volume of ") + recipe.name + " (" + make.front() +
              " exit code " + std::to_string(code) + "): " + ReadBytes(log);
    return;
  }
  std::vector<std::string> mount = recipe.mount;
  // The order matters: mount commands expect the image first, then the mount point.
  mount.insert(mount.end(), {image, root_});
  mount_ = std::make_unique<LoopMount>(mount, root_, log);
  if (!mount_->Mounted()) {
    state_ = State::kCannotMount;
    whyNot_ = mount_->WhyNot() + " from an image of " + recipe.name + ": " + ReadBytes(log);
    return;
  }
  state_ = State::kMounted;
}

}  // namespace korvane::test
