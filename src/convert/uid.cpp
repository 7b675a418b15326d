#include "convert/uid.h"

#include <cstddef>
#include <cstring>
#include <random>
#include <string>

namespace convert {

namespace {

std::uint32_t Rotate(std::uint32_t x, int n) {
  return (x << n) | (x >> (32 - n));
}

// Brindlow's own namespace for the names of its contacts.
constexpr std::array<std::uint8_t, 16> kNamespace = {
    0x3b, 0x6f, 0x1d, 0x52, 0x8e, 0x47, 0x4c, 0x0a, 0x9d, 0x21, 0x5e, 0xb4, 0x70, 0xc3, 0x18, 0x6a};

}  // namespace

namespace {

// One step: the five words stay where they are and the callers name them in turn, which
// saves moving four of them at every step.
template <typename F>
inline void Step(std::uint32_t a, std::uint32_t& b, std::uint32_t c, std::uint32_t d,
                 std::uint32_t& e, F f, std::uint32_t k, std::uint32_t w) {
  e += Rotate(a, 5) + f(b, c, d) + k + w;
  b = Rotate(b, 30);
}

// Twenty steps of one round, five at a time.
template <typename F>
inline void Round(std::uint32_t (&v)[5], const std::uint32_t* w, F f, std::uint32_t k) {
  std::uint32_t& a = v[0];
  std::uint32_t& b = v[1];
  std::uint32_t& c = v[2];
  std::uint32_t& d = v[3];
  std::uint32_t& e = v[4];
  for (int t = 0; t < 20; t += 5) {
    Step(a, b, c, d, e, f, k, w[t]);
    Step(e, a, b, c, d, f, k, w[t + 1]);
    Step(d, e, a, b, c, f, k, w[t + 2]);
    Step(c, d, e, a, b, f, k, w[t + 3]);
    Step(b, c, d, e, a, f, k, w[t + 4]);
  }
}

// One 64-byte block into the state; the words are read from the bytes as they stand.
void Sha1Block(std::uint32_t (&h)[5], const unsigned char* block) {
  std::uint32_t w[80];
  for (int t = 0; t < 16; ++t)
    w[t] = static_cast<std::uint32_t>(block[t * 4]) << 24 |
           static_cast<std::uint32_t>(block[t * 4 + 1]) << 16 |
           static_cast<std::uint32_t>(block[t * 4 + 2]) << 8 |
           static_cast<std::uint32_t>(block[t * 4 + 3]);
  for (int t = 16; t < 80; ++t) w[t] = Rotate(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
  std::uint32_t v[5] = {h[0], h[1], h[2], h[3], h[4]};
  const auto choose = [](std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return d ^ (b & (c ^ d));
  };
  const auto parity = [](std::uint32_t b, std::uint32_t c, std::uint32_t d) { return b ^ c ^ d; };
  const auto majority = [](std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return (b & c) | (d & (b | c));
  };
  Round(v, w, choose, 0x5A827999);
  Round(v, w + 20, parity, 0x6ED9EBA1);
  Round(v, w + 40, majority, 0x8F1BBCDC);
  Round(v, w + 60, parity, 0xCA62C1D6);
  for (int i = 0; i < 5; ++i) h[i] += v[i];
}

}  // namespace

std::array<std::uint8_t, 20> Sha1(std::string_view bytes) {
  std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  // Whole blocks straight from the bytes; only the last one or two, with the padding, are
  // copied, into a buffer on the stack: every card's UID is one of these.
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t whole = bytes.size() / 64 * 64;
  for (std::size_t at = 0; at < whole; at += 64) Sha1Block(h, data + at);
  const std::size_t rest = bytes.size() - whole;
  unsigned char tail[128] = {};
  if (rest > 0) std::memcpy(tail, data + whole, rest);
  tail[rest] = 0x80;
  const std::size_t tailSize = rest + 9 <= 64 ? 64 : 128;
  const std::uint64_t bitLength = static_cast<std::uint64_t>(bytes.size()) * 8;
  for (int i = 0; i < 8; ++i)
    tail[tailSize - 1 - static_cast<std::size_t>(i)] =
        static_cast<unsigned char>((bitLength >> (i * 8)) & 0xFF);
  for (std::size_t at = 0; at < tailSize; at += 64) Sha1Block(h, tail + at);
  std::array<std::uint8_t, 20> digest{};
  for (int i = 0; i < 20; ++i)
    digest[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
  return digest;
}

namespace {

std::string UuidText(const std::uint8_t* digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(kHex[digest[i] >> 4]);
    text.push_back(kHex[digest[i] & 0x0F]);
  }
  return text;
}

// The UUID of a name whose namespace and bytes stand one after the other in input.
std::string UuidOf(std::string_view input) {
  std::array<std::uint8_t, 20> digest = Sha1(input);
  digest[6] = static_cast<std::uint8_t>((digest[6] & 0x0F) | 0x50);  // version 5
  digest[8] = static_cast<std::uint8_t>((digest[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return UuidText(digest.data());
}

}  // namespace

std::string NameBasedUuid(std::string_view name) {
  std::string input(reinterpret_cast<const char*>(kNamespace.data()), kNamespace.size());
  input += name;
  return UuidOf(input);
}

std::string RandomUuid() {
  std::random_device source;
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    const unsigned word = source();
    for (std::size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
  }
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return UuidText(bytes.data());
}

std::string RecordUuid(const data::ContactRecord& record, int repeat) {
  // The category and the three names stand together at the front of the record; with the
  // namespace in front and a repeat's number behind, on the stack, as every card needs one.
  constexpr std::size_t kNames = offsetof(data::ContactRecord, phone);
  char input[kNamespace.size() + kNames + 16];
  std::memcpy(input, kNamespace.data(), kNamespace.size());
  std::memcpy(input + kNamespace.size(), &record, kNames);
  std::size_t size = kNamespace.size() + kNames;
  if (repeat > 1) {
    const std::string number = "#" + std::to_string(repeat);
    std::memcpy(input + size, number.data(), number.size());
    size += number.size();
  }
  return UuidOf(std::string_view(input, size));
}

}  // namespace convert
