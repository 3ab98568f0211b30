#pragma once

#include <chrono>
#include <ctime>

namespace korvane::bench {

// Wall-clock and processor time since construction. Processor time (user and system, all
// threads) does not count the time other programs on the machine take the processor.
class Stopwatch {
 public:
  struct Times {
    double wall = 0;
    double cpu = 0;
  };

  Times Elapsed() const {
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(),
            static_cast<double>(std::clock() - cpu_) / CLOCKS_PER_SEC};
  }

 private:
  std::chrono::steady_clock::time_point wall_ = std::chrono::steady_clock::now();
  std::clock_t cpu_ = std::clock();
};

}  // namespace korvane::bench
