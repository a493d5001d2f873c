// Room for texts that keep their place until the room goes: taken from the front of pieces
// that never move, of at least `Stueck` bytes each (or of the one longer text), so that many
// short texts take a few pieces instead of room of their own each.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

template <std::size_t Stueck>
class Textablage {
 public:
  // Room for `n` bytes.
  char* Platz(std::size_t n) {
    if (n > rest_) {
      const std::size_t g = n > Stueck ? n : Stueck;
      stuecke_.push_back(std::make_unique_for_overwrite<char[]>(g));
      frei_ = stuecke_.back().get();
      rest_ = g;
    }
    char* p = frei_;
    frei_ += n;
    rest_ -= n;
    return p;
  }

 private:
  std::vector<std::unique_ptr<char[]>> stuecke_;
  char* frei_ = nullptr;
  std::size_t rest_ = 0;
};
