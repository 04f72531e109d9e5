#include "profile/Profile.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "analytics/PimAnalytics.h"
#include "config/ConsoleRegistry.h"
#include "platform/core/App.h"
#include "platform/core/FieldIO.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "services/OnlineTimer.h"
#include "storage/PlayerPrefsEx.h"
#include "storage/PlayerPrefsObjects.h"

namespace ss {

[[maybe_unused]] static const bool kRegistered =
    RegisterComponent<Profile::ProfileMono>("Profile.ProfileMono");

[[maybe_unused]] static const bool kHooked =
    (StartupHooks::BeforeSceneLoad(&Profile::OnRuntimeInitialized), true);

namespace {

struct ProfileState {
  Pim::Profile::Data data;
  int score = 0;
  Ref<GameObject> object;
};

ProfileState& CurrentProfileState() {
  return Runtime::Get().State<ProfileState>();
}

Pim::Profile::Data& Record() {
  return CurrentProfileState().data;
}

constexpr const char* kGem = "gem";

// The balance moved by `delta`, held within the integer range instead of wrapping.
void AddGems(std::int64_t delta) {
  std::int64_t sum = std::int64_t{Record().gems.Value()} + delta;
  Record().gems = static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                            std::numeric_limits<int>::max()));
}

}  // namespace

void Profile::OnRuntimeInitialized() {
  auto& state = CurrentProfileState();
  if (state.object) return;
  PimConfig::ABTest::SetProfileLevels({&Profile::Level, &Profile::LuckyLevel});
  state.object = GameObject::Create("Profile");
  state.object->DontDestroyOnLoad();
  state.object->AddComponent<ProfileMono>();
}

void Profile::ProfileMono::Awake() {
  LoadLocal();
  if (!Record().sessions.Intact()) {
    // A tampered count starts the player over as a first session; the old file is kept.
    auto aside = PlayerPrefsEx::SetAside(kFileKey);
    Log::Warning(
        "Profile: the stored field \"sessions\" is damaged; this start counts as a "
        "first session" +
        (aside ? " (the old record is kept as " + *aside + ")" : std::string()));
  }
  ++Record().sessions;
  Log::Info("Profile: session " + std::to_string(Sessions()) + ", level " +
            std::to_string(Level()) + ", gems " + std::to_string(Gems()) + " (" +
            PlayerPrefsEx::ObjectFileName(kFileKey) + ")");
}

void Profile::ProfileMono::OnApplicationPause(bool paused) {
  if (paused) SaveLocal();
}

void Profile::ProfileMono::OnApplicationQuit() {
  SaveLocal();
}

Pim::Profile::Data& Profile::data() {
  return Record();
}

void Profile::SetData(Pim::Profile::Data record) {
  Record() = std::move(record);
}

bool Profile::IsFirstSession() {
  return Record().sessions.Value() == 1;
}

int Profile::Sessions() {
  return Record().sessions;
}
void Profile::SetSessions(int value) {
  Record().sessions = value;
}
int Profile::Level() {
  return Record().level;
}
void Profile::SetLevel(int value) {
  Record().level = value;
}
bool Profile::Insta() {
  return Record().insta.Value() == 1;
}
void Profile::SetInsta(bool value) {
  Record().insta = value ? 1 : 0;
}
int Profile::Challenge() {
  return Record().challenge;
}
void Profile::SetChallenge(int value) {
  Record().challenge = value;
}
int Profile::CampaignAwardIndex() {
  return Record().campaignAwardIndex;
}
void Profile::SetCampaignAwardIndex(int value) {
  Record().campaignAwardIndex = value;
}
int Profile::DailyAwardIndex() {
  return Record().dailyAwardIndex;
}
void Profile::SetDailyAwardIndex(int value) {
  Record().dailyAwardIndex = value;
}
int Profile::LuckySpinAwardIndex() {
  return Record().luckySpinAwardIndex;
}
void Profile::SetLuckySpinAwardIndex(int value) {
  Record().luckySpinAwardIndex = value;
}
int Profile::Gems() {
  return Record().gems;
}
int Profile::Score() {
  return CurrentProfileState().score;
}
void Profile::SetScore(int value) {
  CurrentProfileState().score = value;
  if (value > BestScore()) SetBestScore(value);
}
int Profile::BestScore() {
  return Record().score;
}
void Profile::SetBestScore(int value) {
  Record().score = value;
}
bool Profile::CampaignRewardCollected() {
  return Record().campaignRewardCollected;
}
void Profile::SetCampaignRewardCollected(bool value) {
  Record().campaignRewardCollected = value;
}
int Profile::BallId() {
  return Record().ballId;
}
void Profile::SetBallId(int value) {
  Record().ballId = value;
}
int Profile::CharacterId() {
  return Record().characterId;
}
void Profile::SetCharacterId(int value) {
  Record().characterId = value;
}
int Profile::TrampolineId() {
  return Record().trampolineId;
}
void Profile::SetTrampolineId(int value) {
  Record().trampolineId = value;
}
int Profile::LuckyLevel() {
  return Record().luckyLevel;
}
void Profile::SetLuckyLevel(int value) {
  Record().luckyLevel = value;
}

void Profile::EarnGems(int value, const std::string& gate, const std::string& itemId) {
  if (value <= 0) return;
  AddGems(value);
  PimAnalytics::Resources::Source(kGem, gate, itemId, static_cast<float>(value));
}

void Profile::EarnGems(const PimAd::AdPlace& adplace) {
  EarnGems(adplace.reward, "ad", adplace.name);
}

bool Profile::SpendGems(int value, const std::string& gate, const std::string& itemId) {
  // A negative price would add gems and report a negative sink.
  if (value < 0 || Gems() < value) return false;
  AddGems(-std::int64_t{value});
  PimAnalytics::Resources::Sink(kGem, gate, itemId, static_cast<float>(value));
  return true;
}

void Profile::StartFirstSession() {
  SetLevel(1);
  for (auto type : {RewardModel::RewardType::Character, RewardModel::RewardType::Ball,
                    RewardModel::RewardType::Trampoline})
    Items::Add(RewardModel{type, 0, 0});
  const auto& preset = PimConfig::ProfilePreset();
  SetLuckyLevel(preset.luckyLevelInitial);
  EarnGems(preset.gems, "init", "gems");
}

void Profile::ResetLevels() {
  SetLevel(1);
}

void Profile::SaveLocal() {
  PlayerPrefsEx::SetObject(kFileKey, Record());
}

void Profile::LoadLocal() {
  Record() = PlayerPrefsEx::GetObject(kFileKey, std::move(Record()));
}

void Profile::Reset() {
  App::Quit();
  PlayerPrefs::DeleteAll();
  PlayerPrefsEx::ClearData();
  Record() = Pim::Profile::Data{};
  SaveLocal();
}

void Profile::Display() {
  Log::Info(ToJsonPretty(Record()));
}
SS_CONSOLE_COMMAND_FOR(Profile::kDisplayCommand, Profile::Display);

std::string Profile::Items::GenerateSku(const RewardModel& reward) {
  return RewardModel::TypeName(reward.rewardType) + std::to_string(reward.value);
}

bool Profile::Items::Exist(const std::string& sku) {
  const auto& items = Record().items;
  return std::any_of(items.begin(), items.end(),
                     [&sku](const Pim::Profile::Item& item) { return item.sku == sku; });
}

bool Profile::Items::Exist(const RewardModel& reward) {
  return Exist(GenerateSku(reward));
}

bool Profile::Items::Add(const RewardModel& reward) {
  std::string sku = GenerateSku(reward);
  if (Exist(sku)) return false;
  Record().items.push_back({std::move(sku), Online::Timer::CurrentSeconds()});
  return true;
}

}  // namespace ss
