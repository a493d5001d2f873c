// A hash of a short text (its length included), eight bytes at a time, for the tables that
// find keys, column names and texts by a hash.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

[[gnu::always_inline]] inline std::uint64_t TextHash64(std::string_view s) {
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
  std::uint64_t h = s.size() * kMul;
  const char* p = s.data();
  std::size_t n = s.size();
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    h = (h ^ w) * kMul;
    h ^= h >> 29;
  }
  // The last bytes: two four-byte words that may overlap, or the first, middle and last
  // byte of a shorter rest (the length is in the hash already).
  if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, p, sizeof a);
    std::memcpy(&b, p + n - 4, sizeof b);
    h = (h ^ ((static_cast<std::uint64_t>(a) << 32) | b)) * kMul;
  } else if (n > 0) {
    const auto byte = [p](std::size_t k) { return static_cast<std::uint64_t>(static_cast<unsigned char>(p[k])); };
    h = (h ^ ((byte(0) << 16) | (byte(n >> 1) << 8) | byte(n - 1))) * kMul;
  }
  return h ^ (h >> 32);
}
