// Waiting, with a limit, for what another process or thread does.
#pragma once

#include <chrono>
#include <thread>

// Whether `done` answers true within `limit`, asked every 10 ms.
template <typename F>
bool WaitUntil(F&& done, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}
