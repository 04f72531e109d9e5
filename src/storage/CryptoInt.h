// An integer kept masked in memory and in saved records, beside a check copy.
//
// k is a random non-zero mask key, v = k + (value XOR k) and c = value, all with 32-bit
// wrap-around. A value whose fields disagree (hand-edited, corrupted) reads as 0; so does the
// all-zero value of a default field or of a record that lacks the member. Every change makes a
// new value with a new key. Records store the three words as the members "k", "v" and "c".
#pragma once

#include <cstdint>
#include <string>

namespace ss {

class CryptoInt {
 public:
  std::int32_t k = 0;
  std::int32_t v = 0;
  std::int32_t c = 0;

  CryptoInt() = default;
  CryptoInt(int value);  // NOLINT: counters are assigned plain numbers

  // The plain value, or 0 when the fields break the invariant.
  int Value() const;
  operator int() const { return Value(); }  // NOLINT
  // False when the fields disagree (the value reads as 0 for that reason, not as a stored 0).
  bool Intact() const;

  // Value + 1 (wrapping at the top) under a fresh key; a broken value therefore becomes 1.
  CryptoInt& operator++();
  CryptoInt operator++(int);

  std::string ToString() const;

  template <class V>
  void Fields(V& visit) {
    visit("k", k);
    visit("v", v);
    visit("c", c);
  }

 private:
  static std::int32_t Encrypt(std::int32_t value, std::int32_t key);
  static std::int32_t Decrypt(std::int32_t value, std::int32_t key);
  static std::int32_t DrawKey();
};

}  // namespace ss
