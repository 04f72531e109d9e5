#include "app/tools/AssetValidator.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "app/tools/packer/ResourcePacker.h"
#include "platform/base/Files.h"
#include "platform/core/Json.h"
#include "rewards/PimReward.h"

namespace ss::tools {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class Validator {
 public:
  explicit Validator(const ValidateOptions& options) : options_(options) {}

  ValidateResult Run() {
    if (!Index()) return std::move(result_);
    const int themes = options_.themes > 0 ? options_.themes : ThemesFromConfig();
    for (const char* folder : {"Game/Players/", "Game/Balls/", "Game/Trampolines/", "Game/Baskets/",
                               "Game/Flags/", "Game/Levels/", "Game/Challenges/"})
      NotEmpty(folder);
    for (int t = 0; t < themes; ++t) Theme(t);
    for (const auto& path : Entries("Game/Trampolines/")) NeedsComponent(path, "Trampoline");
    for (const auto& path : Entries("Game/Levels/")) Level(path);
    for (const auto& path : Entries("Game/Challenges/")) Level(path);
    for (const auto& path : Entries("Game/Flags/")) Flag(path);
    Factory();
    RewardTables();
    Bodies(themes);
    return std::move(result_);
  }

 private:
  void Problem(const std::string& line) { result_.problems.push_back(line); }

  std::optional<json> Read(const std::string& path) {
    auto text = files::ReadFile(options_.resources / (path + ".json"));
    if (!text) return std::nullopt;
    json document = json::parse(*text, nullptr, false, /*ignore_comments=*/true);
    if (document.is_discarded()) return std::nullopt;
    return document;
  }

  // The index the packer would write, by folder.
  bool Index() {
    PackOptions pack;
    pack.resources = options_.resources;
    PackResult packed = PackResources(pack);
    for (const auto& error : packed.errors) Problem("resource index: " + error);
    if (!packed.ok) return false;
    json index = json::parse(packed.text);
    for (const json& file : index["files"])
      folders_[file["dire"].get<std::string>()].push_back(file["path"].get<std::string>());
    return true;
  }

  const std::vector<std::string>& Entries(const std::string& folder) { return folders_[folder]; }

  void NotEmpty(const std::string& folder) {
    if (Entries(folder).empty())
      Problem(folder + " holds no template; add at least one (the factory picks index mod count)");
  }

  int ThemesFromConfig() {
    int most = 0;
    if (auto config = Read("Configs/PimConfig")) {
      const json& list = (*config)["dynamicData"]["gameplay"];
      if (list.is_array())
        for (const json& gameplay : list)
          if (gameplay.contains("themes") && gameplay["themes"].contains("y") &&
              gameplay["themes"]["y"].is_number_integer())
            most = std::max(most, gameplay["themes"]["y"].get<int>());
    }
    return most > 0 ? most : 3;
  }

  static const json* Component(const json& record, const std::string& type) {
    if (!record.is_object() || !record.contains("components")) return nullptr;
    for (const json& c : record["components"])
      if (c.is_object() && c.value("type", "") == type) return &c;
    return nullptr;
  }

  // Whether "@A/B" (or "@A/B:Type") names an object of the record's tree.
  static bool Names(const json& record, const json& ref) {
    if (!ref.is_string()) return false;
    std::string path = ref.get<std::string>();
    if (path.empty() || path[0] != '@') return false;
    path = path.substr(
        1, path.find(':') == std::string::npos ? std::string::npos : path.find(':') - 1);
    const json* node = &record;
    std::istringstream parts(path);
    for (std::string name; std::getline(parts, name, '/');) {
      if (name.empty()) continue;
      const json* found = nullptr;
      if (node->contains("children"))
        for (const json& child : (*node)["children"])
          if (child.value("name", "") == name) found = &child;
      if (!found) return false;
      node = found;
    }
    return true;
  }

  const json* NeedsComponent(const std::string& path, const std::string& type) {
    auto record = Read(path);
    if (!record) {
      Problem(path + ": cannot be read as JSON");
      return nullptr;
    }
    records_[path] = std::move(*record);
    const json* c = Component(records_[path], type);
    if (!c) Problem(path + ": has no " + type + " component");
    return c;
  }

  void Theme(int t) {
    const std::string folder = "Game/Segments/Theme_" + std::to_string(t) + "/";
    NotEmpty(folder);
    for (const auto& path : Entries(folder)) {
      const json* segment = NeedsComponent(path, "Segment");
      if (!segment) continue;
      if (segment->value("isEnd", false))
        Problem(path + ": an ordinary segment template says isEnd; only " + folder + "End may");
      for (const char* anchor : {"next", "trampoline", "basket"})
        if (!Names(records_[path], segment->value(anchor, json())))
          Problem(path + ": its Segment's " + anchor + " names no object of the template");
    }
    const std::string end = folder + "End";
    if (!fs::exists(options_.resources / (end + ".json"))) {
      Problem(end + " is missing: without an end template no racer can finish a level of theme " +
              std::to_string(t));
      return;
    }
    const json* segment = NeedsComponent(end, "Segment");
    if (!segment) return;
    if (!segment->value("isEnd", false)) Problem(end + ": its Segment must say isEnd true");
    const json places = segment->value("rankPlaces", json::array());
    int named = 0;
    for (const json& place : places) named += Names(records_[end], place) ? 1 : 0;
    if (named < options_.racers)
      Problem(end + ": has " + std::to_string(named) + " podium places for up to " +
              std::to_string(options_.racers) + " racers; add rankPlaces that name objects");
  }

  void Level(const std::string& path) {
    auto record = Read(path);
    if (!record) {
      Problem(path + ": cannot be read as JSON");
      return;
    }
    const json segments = record->value("segments", json::array());
    for (size_t i = 0; i < segments.size(); ++i) {
      const json& pair = segments[i];
      auto axis = [&](const char* name, size_t at) -> int {
        if (pair.is_array())
          return pair.size() > at && pair[at].is_number() ? pair[at].get<int>() : 0;
        return pair.is_object() ? pair.value(name, 0) : 0;
      };
      if (axis("x", 0) < 0 || axis("y", 1) < 0)
        Problem(path + ": segment pair " + std::to_string(i) + " has a negative index");
    }
  }

  void Flag(const std::string& path) {
    auto record = Read(path);
    const std::string sprite = record ? record->value("sprite", "") : "";
    if (sprite.empty() || !fs::exists(options_.resources / sprite))
      Problem(path + ": its sprite \"" + sprite + "\" names no picture in the resources");
  }

  void Factory() {
    auto factory = Read("Configs/PimFactory");
    if (!factory) {
      Problem("Configs/PimFactory is missing or not JSON");
      return;
    }
    const json names = factory->value("playerNames", json::array());
    if (!names.is_array() || names.empty())
      Problem("Configs/PimFactory: playerNames is empty; rivals would have no names");
    const std::string hud = factory->value("hudPrefab", "");
    if (hud.empty() || !fs::exists(options_.resources / (hud + ".json")))
      Problem("Configs/PimFactory: hudPrefab \"" + hud + "\" names no template");
  }

  // The reward tables, by the same rules the game logs when it reads them.
  void RewardTables() {
    const fs::path file = options_.resources / "Configs/PimReward.json";
    auto text = files::ReadFile(file);
    if (!text) {
      Problem(
          "Configs/PimReward is missing; chests, daily rewards and the lucky wheel would pay "
          "only their gem fallback");
      return;
    }
    PimReward tables;
    if (!FromJson(std::string_view(*text), tables, "Configs/PimReward")) {
      Problem("Configs/PimReward: cannot be read as reward tables");
      return;
    }
    for (const auto& line : tables.Validate()) Problem("Configs/PimReward: " + line);
  }

  // The physics the rules of play expect of layers: baskets and death zones are trigger
  // volumes; blocks are solid bodies the ball can push; ground, glass and dynamite are solid;
  // a ball template sits on the Ball layer, which dynamite reacts to.
  void Bodies(int themes) {
    auto settings = Read("Configs/PhysicsSettings");
    if (!settings || !(*settings)["layers"].is_array()) {
      Problem("Configs/PhysicsSettings is missing or has no layers; template layers go unchecked");
      return;
    }
    const json& names = (*settings)["layers"];
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i].is_string()) layerNames_[static_cast<int>(i)] = names[i].get<std::string>();
    std::vector<std::string> templates;
    for (const char* folder :
         {"Game/Players/", "Game/Balls/", "Game/Trampolines/", "Game/Baskets/"})
      for (const auto& path : Entries(folder)) templates.push_back(path);
    for (int t = 0; t < themes; ++t) {
      const std::string folder = "Game/Segments/Theme_" + std::to_string(t) + "/";
      for (const auto& path : Entries(folder)) templates.push_back(path);
      if (fs::exists(options_.resources / (folder + "End.json")))
        templates.push_back(folder + "End");
    }
    for (const auto& path : templates)
      if (auto record = Read(path)) Body(path, *record, "");
    for (const auto& path : Entries("Game/Balls/"))
      if (auto record = Read(path); record && LayerName(*record) != "Ball")
        Problem(path + ": a ball template must be on the Ball layer");
  }

  std::string LayerName(const json& node) const {
    auto it = layerNames_.find(node.value("layer", 0));
    return it == layerNames_.end() ? "" : it->second;
  }

  void Body(const std::string& path, const json& node, const std::string& where) {
    if (!node.is_object()) return;
    const std::string here =
        where.empty() ? node.value("name", "(root)") : where + "/" + node.value("name", "");
    const std::string layer = LayerName(node);
    bool trigger = false, solid = false;
    for (const char* type : {"BoxCollider", "SphereCollider"})
      if (const json* c = Component(node, type))
        (c->value("isTrigger", false) ? trigger : solid) = true;
    auto need = [&](bool ok, const std::string& what) {
      if (!ok) Problem(path + ": " + here + " is on the " + layer + " layer and needs " + what);
    };
    if (layer == "Basket" || layer == "DeathZone") need(trigger, "a trigger collider");
    if (layer == "Block")
      need(solid && Component(node, "Rigidbody"), "a solid collider and a Rigidbody");
    if (layer == "Ground" || layer == "Glass" || layer == "Dynamite")
      need(solid, "a solid collider");
    if (node.contains("children") && node["children"].is_array())
      for (const json& child : node["children"]) Body(path, child, here);
  }

  const ValidateOptions& options_;
  std::map<int, std::string> layerNames_;
  ValidateResult result_;
  std::map<std::string, std::vector<std::string>> folders_;
  std::map<std::string, json> records_;
};

}  // namespace

ValidateResult ValidateAssets(const ValidateOptions& options) {
  return Validator(options).Run();
}

}  // namespace ss::tools
