# Sourced by the other scripts: installs the Debian packages given as arguments that are missing.
ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building Korvane, its tests and its Debian package (dpkg-shlibdeps) needs.
BUILD_PACKAGES=(g++ make cmake libgtest-dev qt6-base-dev libgl-dev fonts-dejavu-core dpkg-dev)

# What building the fuzz targets needs (fuzz/): clang and its libFuzzer and sanitizer runtimes.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)

# What the tests of volumes of their own need (tests/volumes, tests/platform, tests/cli): the tools
# that make ext4, xfs, btrfs, NTFS, FAT and exFAT images, the FUSE drivers that mount NTFS, exFAT,
# FAT and ext4 where the kernel has no driver of its own, mount and setpriv (util-linux), which
# bind folders and run the program as another user, chattr (e2fsprogs), and the tools that give
# files extended attributes and ACLs.
VOLUME_PACKAGES=(e2fsprogs xfsprogs btrfs-progs ntfs-3g dosfstools exfatprogs exfat-fuse fusefat
  fuse2fs mount util-linux attr acl)

# What building Korvane.exe and running the Windows tests under Wine needs: the -posix mingw-w64
# compilers (the -win32 ones lack std::thread), GoogleTest's sources, 64-bit Wine only (these
# machines run no 32-bit code), a virtual display for the dialogs, and zip for the release archive.
WINDOWS_PACKAGES=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686 binutils
  googletest wine wine64 fonts-wine xvfb xauth zip)

# What checking the packages needs: the distribution's checkers, and Git, whose last commit gives
# the packed files their time.
PACKAGE_CHECK_PACKAGES=(lintian appstream desktop-file-utils git)
