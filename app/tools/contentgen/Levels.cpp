// The campaign levels and the challenges, from the level description (Campaign.txt beside
// this file; see its head for the format). A line that does not read stops the tool with
// its line number, so a typo never ships as a shorter track.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Content.h"
#include "gameplay/LevelConfig.h"

namespace contentgen {

namespace {

[[noreturn]] void Refuse(const fs::path& file, int line, const std::string& why) {
  std::fprintf(stderr, "contentgen: %s:%d: %s\n", file.string().c_str(), line, why.c_str());
  std::exit(1);
}

struct Track {
  int number = 0;
  int reward = 0;
  int rivalWaitChance = 90;
  int rivalAim = 0;
  json segments = json::array();
};

// "0:1 2:0 ..." into segment pairs.
json ReadPairs(std::istringstream& in, const fs::path& file, int line) {
  json pairs = json::array();
  std::string pair;
  while (in >> pair) {
    int x = -1, y = -1;
    char colon = 0, rest = 0;
    if (std::sscanf(pair.c_str(), "%d%c%d%c", &x, &colon, &y, &rest) != 3 || colon != ':' ||
        x < 0 || y < 0)
      Refuse(file, line, "\"" + pair + "\" is not a segment:basket pair");
    pairs.push_back({{"x", x}, {"y", y}});
  }
  if (pairs.empty()) Refuse(file, line, "a track needs at least one segment");
  return pairs;
}

// Track i goes to the asset at index (i + shift) mod the number of tracks. The campaign plays
// the asset at the profile's level (a new profile is at level 1), so "level N" is asset N and
// the last level wraps round to asset 0; a challenge is played by its index from 0.
void Write(const std::string& folder, const char* suffix, const std::vector<Track>& tracks,
           size_t shift) {
  for (size_t i = 0; i < tracks.size(); ++i) {
    const size_t index = (i + shift) % tracks.size();
    char name[32];
    std::snprintf(name, sizeof name, "%02zu_%s", index, suffix);
    Save(folder + name, Rec<ss::LevelConfig>({{"reward", tracks[i].reward},
                                              {"segments", tracks[i].segments},
                                              {"rivalWaitChance", tracks[i].rivalWaitChance},
                                              {"rivalAim", tracks[i].rivalAim}}));
  }
}

}  // namespace

void WriteLevels(const fs::path& description) {
  std::ifstream in(description);
  if (!in) Refuse(description, 0, "cannot read the level description");
  std::vector<Track> levels, challenges;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    if (const auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::istringstream words(text);
    std::string kind;
    if (!(words >> kind)) continue;
    Track track;
    std::string head;
    if (kind == "level") {
      const char* form =
          "a level line reads \"level N: pairs\", with \"rival W\" and \"aim A\" (0 to 100) "
          "before the colon if need be";
      if (!(words >> head) || std::sscanf(head.c_str(), "%d", &track.number) != 1)
        Refuse(description, line, form);
      // Settings up to the word that ends with the colon.
      while (head.back() != ':') {
        std::string key;
        int value = -1;
        if (!(words >> key >> head) || std::sscanf(head.c_str(), "%d", &value) != 1 || value < 0 ||
            value > 100)
          Refuse(description, line, form);
        if (key == "rival")
          track.rivalWaitChance = value;
        else if (key == "aim")
          track.rivalAim = value;
        else
          Refuse(description, line, form);
      }
      levels.push_back(track);
    } else if (kind == "challenge") {
      std::string rewardWord;
      if (!(words >> track.number >> rewardWord >> head) || rewardWord != "reward" ||
          std::sscanf(head.c_str(), "%d:", &track.reward) != 1)
        Refuse(description, line, "a challenge line reads \"challenge N reward R: pairs\"");
      challenges.push_back(track);
    } else {
      Refuse(description, line, "a line starts with \"level\" or \"challenge\"");
    }
    std::vector<Track>& list = kind == "level" ? levels : challenges;
    if (list.back().number != static_cast<int>(list.size()))
      Refuse(description, line,
             kind + " " + std::to_string(list.back().number) + " should be number " +
                 std::to_string(list.size()));
    list.back().segments = ReadPairs(words, description, line);
  }
  if (levels.empty() || challenges.empty())
    Refuse(description, 0, "the description needs levels and challenges");
  Write("Game/Levels/", "Level", levels, 1);
  Write("Game/Challenges/", "Challenge", challenges, 0);
}

}  // namespace contentgen
