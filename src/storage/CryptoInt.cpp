#include "storage/CryptoInt.h"

#include <limits>
#include <random>

namespace ss {

namespace {

// Signed overflow is undefined in C++, so the arithmetic is done on the unsigned words.
std::uint32_t U(std::int32_t x) {
  return static_cast<std::uint32_t>(x);
}
std::int32_t S(std::uint32_t x) {
  return static_cast<std::int32_t>(x);
}

}  // namespace

CryptoInt::CryptoInt(int value) : k(DrawKey()), v(Encrypt(value, k)), c(value) {}

int CryptoInt::Value() const {
  std::int32_t plain = Decrypt(v, k);
  return plain == c ? plain : 0;
}

bool CryptoInt::Intact() const {
  return Decrypt(v, k) == c;
}

CryptoInt& CryptoInt::operator++() {
  *this = CryptoInt(S(U(Value()) + 1u));
  return *this;
}

CryptoInt CryptoInt::operator++(int) {
  CryptoInt before = *this;
  ++*this;
  return before;
}

std::string CryptoInt::ToString() const {
  return std::to_string(Value());
}

std::int32_t CryptoInt::Encrypt(std::int32_t value, std::int32_t key) {
  return S(U(key) + (U(value) ^ U(key)));
}

std::int32_t CryptoInt::Decrypt(std::int32_t value, std::int32_t key) {
  return S(U(key) ^ (U(value) - U(key)));
}

std::int32_t CryptoInt::DrawKey() {
  // A generator of its own, seeded from the system: drawing keys must not shift the game's
  // seeded random sequence, and values made in the same clock tick still get different keys.
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::int32_t> draw(std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max() - 1);
  std::int32_t key = 0;
  while (key == 0) key = draw(generator);
  return key;
}

}  // namespace ss
