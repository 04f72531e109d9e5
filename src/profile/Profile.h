// The one player profile: a static facade over the live Pim::Profile::Data record.
//
// A start-up hook (before the first scene) makes the persistent "Profile" object; as its
// component is created it loads the object file "Profile.Data" and counts the session. Every
// change of a stored value (a level won or skipped, gems earned or spent, an item unlocked)
// raises the record's revision and writes the record once at the end of that frame; it is
// also saved when the app is paused (not on resume) and when it quits. Values outside their
// range are held to it, with a log line, when a record is loaded and when they are set. The
// cloud copy is read, merged and written through PimGooglePlayServiceHelper (LoadFromGoogle,
// SaveToGoogle).
//
// Everything lives in the current Runtime. Nothing throws to callers.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "config/AdRecords.h"
#include "config/PimConfig.h"
#include "platform/core/Component.h"
#include "profile/ProfileData.h"
#include "profile/RewardModel.h"

namespace ss {

class Profile {
 public:
  static constexpr const char* kFileKey = "Profile.Data";
  // The top of the level, challenge, reward-position and item-id ranges: far beyond any play,
  // and far enough below the integer limit that the next level never overflows.
  static constexpr int kMaxProgress = 1'000'000;

  // Makes the "Profile" object with its component, kept across scene loads. A second call
  // in the same Runtime does nothing.
  static void OnRuntimeInitialized();

  // The live record; a new default record before loading. Changes made through it directly
  // are saved at pause and quit only.
  static Pim::Profile::Data& data();
  // Makes `record` the live one, as it is (its revision too), and saves it at the end of the
  // frame.
  static void SetData(Pim::Profile::Data record);
  // Holds each value of `record` to its range (gems and counts at least 0, levels at least 1,
  // none above kMaxProgress or, for gems, score and sessions, the integer limit), logging each
  // one changed with `source` ("stored", "cloud"); true when any was.
  static bool KeepInRange(Pim::Profile::Data& record, std::string_view source);

  static bool IsFirstSession();
  static int Sessions();
  static void SetSessions(int value);
  static int Level();
  static void SetLevel(int value);
  static bool Insta();
  static void SetInsta(bool value);
  static int Challenge();
  static void SetChallenge(int value);
  static int CampaignAwardIndex();
  static void SetCampaignAwardIndex(int value);
  static int DailyAwardIndex();
  static void SetDailyAwardIndex(int value);
  static int LuckySpinAwardIndex();
  static void SetLuckySpinAwardIndex(int value);
  // Changed only by EarnGems and SpendGems.
  static int Gems();
  // The current run's score (not stored); a value above BestScore raises BestScore too.
  static int Score();
  static void SetScore(int value);
  static int BestScore();
  static void SetBestScore(int value);
  static bool CampaignRewardCollected();
  static void SetCampaignRewardCollected(bool value);
  static int BallId();
  static void SetBallId(int value);
  static int CharacterId();
  static void SetCharacterId(int value);
  static int TrampolineId();
  static void SetTrampolineId(int value);
  static int LuckyLevel();
  static void SetLuckyLevel(int value);

  // Adds gems and reports a resource source of currency "gem"; nothing for 0 or less.
  static void EarnGems(int value, const std::string& gate, const std::string& itemId);
  // The ad place's reward, reported with gate "ad" and the place's name.
  static void EarnGems(const AdPlace& adplace);
  // False, changing nothing, for a value below 0 or with fewer gems than `value`; else
  // spends them and reports a resource sink.
  static bool SpendGems(int value, const std::string& gate, const std::string& itemId);

  // A new player: level 1, the three starting items, the group's lucky level and gems.
  static void StartFirstSession();
  // Logs the record as indented JSON: the debug console's "profile display".
  static void Display();
  static constexpr PimConfig::Command kDisplayCommand{"profile", "display",
                                                      " : Display all profile data"};
  static void ResetLevels();
  static void SaveLocal();
  // Reads the object file with the live record as the default.
  static void LoadLocal();
  // Quits the app, deletes every preference and the data and cache folders' contents, then
  // saves a new default record.
  static void Reset();

  // Merges the cloud record, when there is one, into the live record: progress (level,
  // challenge, reward positions, best score, sessions) the furthest of the two, owned items
  // the union, gems and the other values from the copy with the higher revision (the live
  // one on a tie; a first session's record, which holds only a new player's set-up, counts as
  // older than any cloud copy). The merge is logged; a result the cloud does not hold yet is
  // saved to it.
  // Then runs nextTask (always once, on the main thread).
  static void LoadFromGoogle(std::function<void()> nextTask);
  // Writes the live record to the cloud when the sign-in has answered.
  static void SaveToGoogle();

  struct Items {
    // The type's name and the value in decimal: Character0, Ball2.
    static std::string GenerateSku(const RewardModel& reward);
    static bool Exist(const std::string& sku);
    static bool Exist(const RewardModel& reward);
    // False when owned already; else appends it, stamped with the timer clock's seconds.
    static bool Add(const RewardModel& reward);
  };

  // The component of the "Profile" object.
  class ProfileMono : public Component {
   protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
  };
};

}  // namespace ss
