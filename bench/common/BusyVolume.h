#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace korvane::bench {

// Another writer on a volume: a big file in a folder, written without a flush, so that the
// volume holds at least `dirtyBytes` the system has yet to write back; once they are written it
// keeps writing over them, at a modest pace, until it is gone, and then removes its file. On
// POSIX the measured runs are processes of their own, so this writer is another process to them.
class BusyVolume {
 public:
  BusyVolume(const std::string& folder, std::uint64_t dirtyBytes);
  ~BusyVolume();
  BusyVolume(const BusyVolume&) = delete;
  BusyVolume& operator=(const BusyVolume&) = delete;

 private:
  void KeepWriting();

  std::string path_;
  std::uint64_t dirtyBytes_;
  std::atomic<bool> stop_{false};
  std::thread writer_;
};

}  // namespace korvane::bench
