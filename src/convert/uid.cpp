#include "convert/uid.h"

#include <cstddef>
#include <cstring>
#include <random>
#include <string>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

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

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define BRINDLOW_SHA_NI 1

// Four of the eighty steps, with the processor's SHA instructions: group G of twenty, its
// message words in m[G % 4], the state in abcd and e[G % 2]. Each group also works the
// schedule for the groups after it; what it works out beyond the last group goes unused.
template <int G>
__attribute__((target("sha,sse4.1,ssse3"))) inline void NiGroup(__m128i& abcd, __m128i (&e)[2],
                                                                __m128i (&m)[4]) {
  constexpr int kIn = G % 2;
  if constexpr (G == 0) {
    e[0] = _mm_add_epi32(e[0], m[0]);
  } else {
    e[kIn] = _mm_sha1nexte_epu32(e[kIn], m[G % 4]);
  }
  e[1 - kIn] = abcd;
  if constexpr (G >= 3) m[(G + 1) % 4] = _mm_sha1msg2_epu32(m[(G + 1) % 4], m[G % 4]);
  abcd = _mm_sha1rnds4_epu32(abcd, e[kIn], G / 5);
  if constexpr (G >= 1) m[(G + 3) % 4] = _mm_sha1msg1_epu32(m[(G + 3) % 4], m[G % 4]);
  if constexpr (G >= 2) m[(G + 2) % 4] = _mm_xor_si128(m[(G + 2) % 4], m[G % 4]);
}

template <int... G>
__attribute__((target("sha,sse4.1,ssse3"))) inline void NiGroups(__m128i& abcd, __m128i (&e)[2],
                                                                 __m128i (&m)[4],
                                                                 std::integer_sequence<int, G...>) {
  (NiGroup<G>(abcd, e, m), ...);
}

// Blocks of 64 bytes into the state, as Sha1Block does them.
__attribute__((target("sha,sse4.1,ssse3"))) void Sha1BlocksNi(std::uint32_t (&h)[5],
                                                              const unsigned char* data,
                                                              std::size_t blocks) {
  const __m128i bigEndian = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h)), 0x1B);
  __m128i eState = _mm_set_epi32(static_cast<int>(h[4]), 0, 0, 0);
  for (; blocks > 0; --blocks, data += 64) {
    const __m128i abcdBefore = abcd;
    __m128i e[2] = {eState, _mm_setzero_si128()};
    __m128i m[4];
    for (int i = 0; i < 4; ++i)
      m[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)),
                              bigEndian);
    NiGroups(abcd, e, m, std::make_integer_sequence<int, 20>());
    // After group 19, which took e[1], e[0] holds what the next E is made from.
    eState = _mm_sha1nexte_epu32(e[0], eState);
    abcd = _mm_add_epi32(abcd, abcdBefore);
  }
  abcd = _mm_shuffle_epi32(abcd, 0x1B);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(h), abcd);
  h[4] = static_cast<std::uint32_t>(_mm_extract_epi32(eState, 3));
}
#endif

void Sha1Blocks(std::uint32_t (&h)[5], const unsigned char* data, std::size_t blocks,
                bool portable) {
#ifdef BRINDLOW_SHA_NI
  // Every card's UID is a digest: the SHA instructions, where there are any, do a block in a
  // fraction of the time.
  // Asked of the processor once: the question is slow, in a virtual machine most of all.
  static const bool kShaInstructions = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
    const bool ssse3AndSse41 = (c & (1u << 9)) != 0 && (c & (1u << 19)) != 0;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
    return ssse3AndSse41 && (b & (1u << 29)) != 0;
  }();
  if (!portable && kShaInstructions) {
    Sha1BlocksNi(h, data, blocks);
    return;
  }
#endif
  (void)portable;
  for (; blocks > 0; --blocks, data += 64) Sha1Block(h, data);
}

std::array<std::uint8_t, 20> Digest(std::string_view bytes, bool portable) {
  std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  // Whole blocks straight from the bytes; only the last one or two, with the padding, are
  // copied, into a buffer on the stack: every card's UID is one of these.
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t whole = bytes.size() / 64 * 64;
  Sha1Blocks(h, data, whole / 64, portable);
  const std::size_t rest = bytes.size() - whole;
  unsigned char tail[128] = {};
  if (rest > 0) std::memcpy(tail, data + whole, rest);
  tail[rest] = 0x80;
  const std::size_t tailSize = rest + 9 <= 64 ? 64 : 128;
  const std::uint64_t bitLength = static_cast<std::uint64_t>(bytes.size()) * 8;
  for (int i = 0; i < 8; ++i)
    tail[tailSize - 1 - static_cast<std::size_t>(i)] =
        static_cast<unsigned char>((bitLength >> (i * 8)) & 0xFF);
  Sha1Blocks(h, tail, tailSize / 64, portable);
  std::array<std::uint8_t, 20> digest{};
  for (int i = 0; i < 20; ++i)
    digest[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
  return digest;
}

}  // namespace

std::array<std::uint8_t, 20> Sha1(std::string_view bytes) {
  return Digest(bytes, false);
}

std::array<std::uint8_t, 20> PortableSha1(std::string_view bytes) {
  return Digest(bytes, true);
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
