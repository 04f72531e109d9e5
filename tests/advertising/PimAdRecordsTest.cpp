// The zone and place records: derived properties, the on/off pattern and the JSON form the
// configuration stores them in.
#include <gtest/gtest.h>

#include "TestRuntime.h"
#include "advertising/PimAd.h"
#include "platform/core/Json.h"

namespace ss::test {
namespace {

using Place = PimAd::AdPlace;
using Zone = PimAd::Zone;

// The other three ids are stored with the record but neither turn the zone on nor appear in
// ZoneId.
TEST(PimAdZone, OnlyTheGoogleIdCounts) {
  Zone others;
  others.zoneIran = "iran";
  others.zoneAdMob = "admob";
  others.zoneIOS = "ios";
  EXPECT_TRUE(others.IsOff());
  EXPECT_EQ(others.ZoneId(), "");

  // The copy keeps the other ids, so the google id alone makes the difference.
  Zone google = others;
  google.zoneGoogle = "google";
  EXPECT_FALSE(google.IsOff());
  EXPECT_EQ(google.ZoneId(), "google");
}

TEST(PimAdZone, JsonCarriesTheFourIdsAndNotTheState) {
  Zone zone;
  zone.zoneIran = "a";
  zone.zoneGoogle = "b";
  zone.zoneAdMob = "c";
  zone.zoneIOS = "d";
  // Set to something other than idle, so that a state leaking into the text would show.
  zone.CurrentState = Zone::State::Ready;
  EXPECT_EQ(ToJson(zone), R"({"zoneIran":"a","zoneGoogle":"b","zoneAdMob":"c","zoneIOS":"d"})");

  Zone read;
  ASSERT_TRUE(FromJson(std::string_view(R"({"zoneGoogle":"g","CurrentState":2})"), read));
  EXPECT_EQ(read.zoneGoogle, "g");
  // The CurrentState member in the text is ignored, and the zone keeps the idle state it was built
  // with.
  EXPECT_TRUE(read.IsIdle());
}

// One number serves twice: 3 becomes both the reward and the length of the pattern.
TEST(PimAdPlace, ConstructorTurnsEveryEntryOn) {
  Place place(Place::Type::Interstitial, "win-interst", 3);
  EXPECT_EQ(place.type, Place::Type::Interstitial);
  EXPECT_EQ(place.name, "win-interst");
  EXPECT_EQ(place.reward, 3);
  EXPECT_EQ(place.active, std::vector<bool>({true, true, true}));
  EXPECT_EQ(place.Index, 0);
}

TEST(PimAdPlace, JsonHasTypeAsIntegerNameRewardAndActive) {
  Place place(Place::Type::Interstitial, "win-interst", 3);
  place.active[1] = false;
  // Index is progress at run time, not configuration: 5 is not written here, and the 7 in the text
  // read below is ignored.
  place.Index = 5;
  EXPECT_EQ(ToJson(place),
            R"({"type":1,"name":"win-interst","reward":3,"active":[true,false,true]})");

  Place read(Place::Type::Rewarded, "old", 1);
  ASSERT_TRUE(FromJson(
      std::string_view(R"({"type":2,"name":"banner","reward":0,"active":[false],"Index":7})"),
      read));
  EXPECT_EQ(read.type, Place::Type::Banner);
  EXPECT_EQ(read.name, "banner");
  EXPECT_EQ(read.reward, 0);
  // The list in the text replaces the old pattern instead of being added to it.
  EXPECT_EQ(read.active, std::vector<bool>({false}));
  EXPECT_EQ(read.Index, 0);
}

TEST(PimAdPlace, MissingMembersKeepTheirValues) {
  Place read(Place::Type::Interstitial, "lose-interst", 3);
  // Differs from the constructor's 3, so a reward rebuilt from the constructor's number would not
  // pass for one that was kept.
  read.reward = 9;
  ASSERT_TRUE(FromJson(std::string_view(R"({"active":[false,true]})"), read));
  EXPECT_EQ(read.type, Place::Type::Interstitial);
  EXPECT_EQ(read.name, "lose-interst");
  EXPECT_EQ(read.reward, 9);
  EXPECT_EQ(read.active, std::vector<bool>({false, true}));
}

// The entry read is Index modulo the pattern length: with three entries, Index 3 and 6 read entry
// 0 again, which is off.
TEST(PimAdPlace, IsActiveReadsThePatternCyclically) {
  Place place(Place::Type::Rewarded, "p", 0);
  place.active = {false, true, true};
  const bool expected[] = {false, true, true, false, true, true, false};
  for (int i = 0; i < 7; ++i) {
    place.Index = i;
    EXPECT_EQ(place.IsActive(), expected[i]) << "Index " << i;
  }
  // Set by hand only; it must still read inside the pattern.
  place.Index = -1;
  // In C++ -1 % 3 is -1, so a plain remainder would point outside the pattern. Entries 1 and 2 are
  // both on, so true only rules out entry 0.
  EXPECT_TRUE(place.IsActive());
}

// A pattern is empty either from a count of 0 or from default construction; both must answer false
// without taking a remainder by zero.
TEST(PimAdPlace, AnEmptyPatternIsNeverActive) {
  Place sized(Place::Type::Rewarded, "p", 0);
  Place plain;
  for (Place* place : {&sized, &plain}) {
    for (int i = 0; i < 3; ++i) {
      place->Index = i;
      EXPECT_FALSE(place->IsActive());
    }
  }
}

}  // namespace
}  // namespace ss::test
