#include "bench/common/BusyVolume.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/common/EngineRun.h"
#include "platform/FileSystem.h"

namespace korvane::bench {

namespace {
constexpr std::size_t kChunk = 1 << 20;
}  // namespace

BusyVolume::BusyVolume(const std::string& folder, std::uint64_t dirtyBytes)
    : path_(folder + kSeparator + "busy-volume.bin"), dirtyBytes_(dirtyBytes) {
  const std::vector<char> chunk(kChunk, 'b');
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  for (std::uint64_t written = 0; out && written < dirtyBytes_; written += kChunk)
    out.write(chunk.data(), kChunk);
  if (!out) Fail("the busy volume's writer cannot write its file");
  writer_ = std::thread([this] { KeepWriting(); });
}

BusyVolume::~BusyVolume() {
  stop_ = true;
  writer_.join();
  // Its data is dropped with it, unwritten: nothing of it is left for the next run to wait on.
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

void BusyVolume::KeepWriting() {
  // About 100 MB a second, over the same bytes: the dirty data stays as large, never larger.
  const std::vector<char> chunk(kChunk, 'w');
  std::fstream out(path_, std::ios::binary | std::ios::in | std::ios::out);
  for (std::uint64_t offset = 0; !stop_ && out; offset = (offset + kChunk) % dirtyBytes_) {
    out.seekp(static_cast<std::streamoff>(offset));
    out.write(chunk.data(), kChunk);
    out.flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace korvane::bench
