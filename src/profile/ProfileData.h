// The player's record: progress, economy, owned items and selected cosmetics. Every number
// is a masked CryptoInt, so a hand-edited value reads as 0. Members are written in
// declaration order; a member missing from a stored text keeps the default below, and members
// are only ever added at the end, so older builds still read a newer record. The local object
// file and the cloud save hold the same record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/CryptoInt.h"

namespace ss::Pim::Profile {

struct Item {
  std::string sku;        // see Profile::Items::GenerateSku
  std::int64_t time = 0;  // when it was added, in countdown-timer clock seconds

  template <class V>
  void Fields(V& v) {
    v("sku", sku);
    v("time", time);
  }
  friend bool operator==(const Item&, const Item&) = default;
};

struct Data {
  // Each default is a fresh value with its own random key.
  CryptoInt sessions = 0;  // app starts, counted at each start
  CryptoInt level = 1;     // current campaign level, from 1
  CryptoInt challenge = 0;
  CryptoInt campaignAwardIndex = 0;
  CryptoInt dailyAwardIndex = 0;
  CryptoInt luckySpinAwardIndex = 0;
  CryptoInt insta = 0;  // 1 once the player followed the game's social page
  std::vector<Item> items;
  CryptoInt gems = 0;
  CryptoInt score = 0;  // best score
  CryptoInt ballId = 0;
  CryptoInt characterId = 0;
  CryptoInt trampolineId = 0;
  CryptoInt luckyLevel = 10;  // level from which the next lucky spin is offered
  bool campaignRewardCollected = true;
  // Counts the saves that changed the record. Records of older builds have none (0); the
  // merge with the cloud copy takes the counters of the copy with the higher revision.
  CryptoInt revision = 0;

  template <class V>
  void Fields(V& v) {
    v("sessions", sessions);
    v("level", level);
    v("challenge", challenge);
    v("campaignAwardIndex", campaignAwardIndex);
    v("dailyAwardIndex", dailyAwardIndex);
    v("luckySpinAwardIndex", luckySpinAwardIndex);
    v("insta", insta);
    v("items", items);
    v("gems", gems);
    v("score", score);
    v("ballId", ballId);
    v("characterId", characterId);
    v("trampolineId", trampolineId);
    v("luckyLevel", luckyLevel);
    v("campaignRewardCollected", campaignRewardCollected);
    v("revision", revision);
  }
};

// What the object file and the cloud save hold: the record as the member "obj".
struct Wrapper {
  Data obj;

  template <class V>
  void Fields(V& v) {
    v("obj", obj);
  }
};

}  // namespace ss::Pim::Profile
