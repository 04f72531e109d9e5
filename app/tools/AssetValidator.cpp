/*
 * Runs a fixed series of checks over the resources folder and collects one text line for each
 * thing found wrong, changing none of the content. Run first has the packer build the index and
 * groups its paths by folder; if that fails nothing else is checked, because the later checks take
 * their template paths from those groups. Each check then reads JSON documents, follows "@"
 * references inside them and adds to the shared problem list. Bodies also fills the table of layer
 * names that the bumper check reads, so it has to come earlier. What one check finds does not stop
 * the next.
 */
#include "app/tools/AssetValidator.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "app/tools/packer/ResourcePacker.h"
#include "gameplay/SlidingBasket.h"
#include "gameplay/SpinningBar.h"
#include "platform/base/Files.h"
#include "platform/core/Json.h"
#include "rewards/PimReward.h"

namespace ss::tools {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Holds the state of one validation. An instance is good for a single Run, since Run moves the
// result out and the folder lists would be filled a second time by another Index.
class Validator {
 public:
  explicit Validator(const ValidateOptions& options) : options_(options) {}

  ValidateResult Run() {
    // Problems the packer reported are already in result_ here, so an early return still tells the
    // caller why.
    if (!Index()) return std::move(result_);
    // A positive option wins; 0 or less falls back to the config. The same count goes to Theme,
    // Bodies, Bumpers and CrackedMats, so they all cover the same folders.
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
    // Must run before Bumpers: it fills layerNames_, and with that map empty LayerName answers ""
    // for every object.
    Bodies(themes);
    Bumpers(themes);
    CrackedMats(themes);
    return std::move(result_);
  }

 private:
  void Problem(const std::string& line) { result_.problems.push_back(line); }

  // Gives nothing both for a file that is missing and for one that does not parse, so callers
  // cannot tell the two apart. Paths are relative to the resources folder and carry no extension.
  // The parse is told not to throw, hence the is_discarded test.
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
    // Errors are passed on even when the packer says ok; a result that is not ok ends the whole
    // run.
    for (const auto& error : packed.errors) Problem("resource index: " + error);
    if (!packed.ok) return false;
    // This parse throws on bad text, unlike the one in Read, so it relies on the packer giving
    // valid JSON whenever ok is true.
    json index = json::parse(packed.text);
    for (const json& file : index["files"])
      folders_[file["dire"].get<std::string>()].push_back(file["path"].get<std::string>());
    return true;
  }

  // An unknown folder gets an empty list inserted, so the reference is valid either way. The key
  // must match the index's "dire" text exactly, trailing slash included.
  const std::vector<std::string>& Entries(const std::string& folder) { return folders_[folder]; }

  void NotEmpty(const std::string& folder) {
    if (Entries(folder).empty())
      Problem(folder + " holds no template; add at least one (the factory picks index mod count)");
  }

  // Takes the largest themes.y over all gameplay entries: values 2, 5 and 3 give 5. With no
  // config, no list, or nothing above 0 the answer is 3.
  int ThemesFromConfig() {
    int most = 0;
    if (auto config = Read("Configs/PimConfig")) {
      // Indexing a non-const object adds a null for a missing key, so an absent list fails
      // is_array instead of throwing. The entries below are const, where indexing a missing key is
      // not allowed, so contains has to be asked first.
      const json& list = (*config)["dynamicData"]["gameplay"];
      if (list.is_array())
        for (const json& gameplay : list)
          if (gameplay.contains("themes") && gameplay["themes"].contains("y") &&
              gameplay["themes"]["y"].is_number_integer())
            most = std::max(most, gameplay["themes"]["y"].get<int>());
    }
    return most > 0 ? most : 3;
  }

  // Looks at the record's own components, not at its children's, and returns the first of that
  // type. The pointer leads into the record and is valid no longer than the record is.
  static const json* Component(const json& record, const std::string& type) {
    if (!record.is_object() || !record.contains("components")) return nullptr;
    for (const json& c : record["components"])
      if (c.is_object() && c.value("type", "") == type) return &c;
    return nullptr;
  }

  // The object path of "@A/B" (or "@A/B:Type"): "A/B"; none for what is no such reference.
  static std::optional<std::string> RefPath(const json& ref) {
    if (!ref.is_string()) return std::nullopt;
    std::string path = ref.get<std::string>();
    if (path.empty() || path[0] != '@') return std::nullopt;
    // The text starts at 1, past the "@", so the length is the colon's position less one: in
    // "@A/B:Type" the colon is at 4, which leaves the 3 characters "A/B". A bare "@" gives an
    // empty path, the template's root.
    return path.substr(
        1, path.find(':') == std::string::npos ? std::string::npos : path.find(':') - 1);
  }

  // Whether "@A/B" (or "@A/B:Type") names an object of the record's tree.
  static bool Names(const json& record, const json& ref) {
    // Follows the path one name at a time from the root: "@Podium/First/Place" steps through three
    // levels and fails at the first name not found. A bare "@" has no names to follow and so
    // succeeds. Empty names, as in "A//B", are skipped.
    const std::optional<std::string> path = RefPath(ref);
    if (!path) return false;
    const json* node = &record;
    std::istringstream parts(*path);
    for (std::string name; std::getline(parts, name, '/');) {
      if (name.empty()) continue;
      const json* found = nullptr;
      // The loop does not stop at a match, so among siblings of the same name the last one is
      // followed.
      if (node->contains("children"))
        for (const json& child : (*node)["children"])
          if (child.value("name", "") == name) found = &child;
      if (!found) return false;
      node = found;
    }
    return true;
  }

  // Reads a template and returns its root's component, or null after reporting either an
  // unreadable file or a missing component. Callers that go on to use the result need just the
  // null check.
  const json* NeedsComponent(const std::string& path, const std::string& type) {
    auto record = Read(path);
    if (!record) {
      Problem(path + ": cannot be read as JSON");
      return nullptr;
    }
    // The document is kept in records_ because the returned pointer leads into it; a local copy
    // would be gone on return. Reading the same path again replaces the document and ends the life
    // of earlier pointers.
    records_[path] = std::move(*record);
    const json* c = Component(records_[path], type);
    if (!c) Problem(path + ": has no " + type + " component");
    return c;
  }

  // Checks one theme folder in two parts: the templates the index lists, then the End template,
  // which is found on disk by its path.
  void Theme(int t) {
    const std::string folder = "Game/Segments/Theme_" + std::to_string(t) + "/";
    NotEmpty(folder);
    for (const auto& path : Entries(folder)) {
      const json* segment = NeedsComponent(path, "Segment");
      if (!segment) continue;
      if (segment->value("isEnd", false))
        Problem(path + ": an ordinary segment template says isEnd; only " + folder + "End may");
      // An ordinary segment needs all three anchors. One left out arrives here as null, which
      // Names rejects, so it is reported like a wrong name.
      for (const char* anchor : {"next", "trampoline", "basket"})
        if (!Names(records_[path], segment->value(anchor, json())))
          Problem(path + ": its Segment's " + anchor + " names no object of the template");
      MovingParts(path, records_[path], *segment);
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
    // Without rankPlaces the list is empty and the count stays 0, which is reported for any
    // positive number of racers.
    const json places = segment->value("rankPlaces", json::array());
    int named = 0;
    // Counts the places that resolve, not the entries: with two entries of which one is misspelt,
    // named is 1, and 1 < 2 racers is a problem.
    for (const json& place : places) named += Names(records_[end], place) ? 1 : 0;
    if (named < options_.racers)
      Problem(end + ": has " + std::to_string(named) + " podium places for up to " +
              std::to_string(options_.racers) + " racers; add rankPlaces that name objects");
  }

  // The path of names from the template's root to each object, as "@A/B" names them.
  static void Walk(const json& node, const std::string& at,
                   const std::function<void(const json&, const std::string&)>& visit) {
    if (!node.is_object()) return;
    visit(node, at);
    // The root's own name is left out of the path, so a child "Baskets" is visited as "Baskets"
    // and its child "Left" as "Baskets/Left". That is the form RefPath returns, and MovingParts
    // compares the two.
    if (node.contains("children") && node["children"].is_array())
      for (const json& child : node["children"])
        Walk(child, (at.empty() ? "" : at + "/") + child.value("name", ""), visit);
  }

  // A field of another type, such as a number in quotes, also reads as the fallback.
  static double Number(const json& record, const char* field, double fallback) {
    return record.contains(field) && record[field].is_number() ? record[field].get<double>()
                                                               : fallback;
  }

  // Half of this value limits how far a sliding basket may move. It is 2 when the config is
  // missing or holds no number there.
  float PlayersDistance() {
    if (auto config = Read("Configs/PimConfig")) {
      const json& data = (*config)["staticData"];
      if (data.is_object() && data.contains("playersDistance") &&
          data["playersDistance"].is_number())
        return data["playersDistance"].get<float>();
    }
    return 2;
  }

  // The parts that move on the game clock. A sliding basket moves the lanes' baskets, so it
  // sits on the object the Segment names as their parent, slides a period longer than nothing,
  // and never so far that a basket comes under the next lane's ball. A spinning bar turns its
  // own object, which needs a solid box (its shape) and a kinematic body, and a speed.
  void MovingParts(const std::string& path, const json& record, const json& segment) {
    // Empty both for "@", the root, and for no reference at all; Theme has already reported the
    // second case.
    const std::string baskets = RefPath(segment.value("basket", json())).value_or("");
    Walk(record, "", [&](const json& node, const std::string& at) {
      const std::string where = at.empty() ? "(root)" : at;
      if (const json* slide = Component(node, "SlidingBasket")) {
        if (at != baskets)
          Problem(path + ": " + where +
                  " has a SlidingBasket but is not the baskets' parent its Segment names");
        const SlidingBasket defaults;  // what a field left out reads as
        // Fields left out take the game's own defaults, so a template is judged by the values it
        // would play with.
        const double amplitude = Number(*slide, "amplitude", defaults.amplitude);
        if (Number(*slide, "period", defaults.period) <= 0 || amplitude <= 0 ||
            Number(*slide, "reach", defaults.reach) <= 0)
          Problem(path + ": " + where +
                  ": its SlidingBasket needs a period, an amplitude and a reach above 0");
        // With lanes 2 apart the limit is 1: an amplitude of 1 passes and 1.2 is reported.
        if (amplitude > PlayersDistance() / 2)
          Problem(path + ": " + where + ": its SlidingBasket slides " + std::to_string(amplitude) +
                  ", past half the lanes' distance: a basket would come under the next lane's "
                  "ball");
      }
      if (const json* bar = Component(node, "SpinningBar")) {
        // Component searches this one node, so a box or a body on a parent or child does not
        // count.
        const json* box = Component(node, "BoxCollider");
        if (!box || box->value("isTrigger", false))
          Problem(path + ": " + where +
                  ": its SpinningBar needs a solid box collider on the same object (its shape)");
        const json* body = Component(node, "Rigidbody");
        if (!body || !body->value("isKinematic", false))
          Problem(path + ": " + where +
                  ": its SpinningBar needs a kinematic Rigidbody on the same object to move by");
        // Exactly 0 is reported; a negative speed passes.
        if (Number(*bar, "speed", SpinningBar().speed) == 0)
          Problem(path + ": " + where + ": its SpinningBar has speed 0 and never turns");
      }
    });
  }

  void Level(const std::string& path) {
    auto record = Read(path);
    if (!record) {
      Problem(path + ": cannot be read as JSON");
      return;
    }
    // A level without segments gives an empty list and no problem.
    const json segments = record->value("segments", json::array());
    for (size_t i = 0; i < segments.size(); ++i) {
      const json& pair = segments[i];
      // A pair may be written as an array or as an object. [2, -1] gives x = 2 and y = -1 and is
      // reported, as is {"x": 2, "y": -1}. A missing part reads as 0, so it passes.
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
    // An unreadable flag file ends up here with an empty sprite and gets the same message. The
    // empty test is needed because joining an empty name to the folder gives the folder itself,
    // which exists. The sprite carries its own extension, so none is added.
    if (sprite.empty() || !fs::exists(options_.resources / sprite))
      Problem(path + ": its sprite \"" + sprite + "\" names no picture in the resources");
  }

  void Factory() {
    auto factory = Read("Configs/PimFactory");
    if (!factory) {
      Problem("Configs/PimFactory is missing or not JSON");
      return;
    }
    // A missing playerNames reads as an empty array and is reported with the same line.
    const json names = factory->value("playerNames", json::array());
    if (!names.is_array() || names.empty())
      Problem("Configs/PimFactory: playerNames is empty; rivals would have no names");
    const std::string hud = factory->value("hudPrefab", "");
    if (hud.empty() || !fs::exists(options_.resources / (hud + ".json")))
      Problem("Configs/PimFactory: hudPrefab \"" + hud + "\" names no template");
  }

  // The reward tables, by the same rules the game logs when it reads them.
  void RewardTables() {
    // Reads the text directly because FromJson takes text, not a parsed document. A missing file
    // and a file that will not load get separate messages, and Validate runs on tables that
    // loaded.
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
    // Returning here leaves layerNames_ empty for the bumper check as well.
    if (!settings || !(*settings)["layers"].is_array()) {
      Problem("Configs/PhysicsSettings is missing or has no layers; template layers go unchecked");
      return;
    }
    const json& names = (*settings)["layers"];
    // A layer's number is its position in the array. Entries that are not strings are skipped but
    // still take up a number: ["Default", null, "Ball"] maps 0 and 2.
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i].is_string()) layerNames_[static_cast<int>(i)] = names[i].get<std::string>();
    std::vector<std::string> templates;
    for (const char* folder :
         {"Game/Players/", "Game/Balls/", "Game/Trampolines/", "Game/Baskets/"})
      for (const auto& path : Entries(folder)) templates.push_back(path);
    for (int t = 0; t < themes; ++t) {
      const std::string folder = "Game/Segments/Theme_" + std::to_string(t) + "/";
      for (const auto& path : Entries(folder)) templates.push_back(path);
      // End is added by its path, as in Theme, so its podium and ground are checked too.
      if (fs::exists(options_.resources / (folder + "End.json")))
        templates.push_back(folder + "End");
    }
    for (const auto& path : templates)
      if (auto record = Read(path)) Body(path, *record, "");
    // Looks at the layer of the ball's top object; its children may be on other layers.
    for (const auto& path : Entries("Game/Balls/"))
      if (auto record = Read(path); record && LayerName(*record) != "Ball")
        Problem(path + ": a ball template must be on the Ball layer");
  }

  std::string LayerName(const json& node) const {
    // An object without a layer counts as layer 0. A number with no name gives "", which matches
    // none of the layer rules in Body.
    auto it = layerNames_.find(node.value("layer", 0));
    return it == layerNames_.end() ? "" : it->second;
  }

  void Body(const std::string& path, const json& node, const std::string& where) {
    if (!node.is_object()) return;
    // Unlike the paths from Walk and EachNode, this one begins with the root's own name, for
    // example "End/Podium/First/Block".
    const std::string here =
        where.empty() ? node.value("name", "(root)") : where + "/" + node.value("name", "");
    const std::string layer = LayerName(node);
    // Both can be true at once: a solid box with a trigger sphere meets the trigger rule and the
    // solid rule alike.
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
    // Each child is judged by its own layer and its own components; nothing is taken over from the
    // parent.
    if (node.contains("children") && node["children"].is_array())
      for (const json& child : node["children"]) Body(path, child, here);
  }

  // Every node of a template with its path from the top ("Bumpers/LeftFront"), top first.
  static void EachNode(const json& node, const std::string& where,
                       const std::function<void(const json&, const std::string&)>& visit) {
    if (!node.is_object()) return;
    visit(node, where);
    if (node.contains("children") && node["children"].is_array())
      for (const json& child : node["children"]) {
        // value throws on anything but an object, so such a child gets an empty name here and the
        // call below returns at once.
        const std::string name = child.is_object() ? child.value("name", "") : "";
        EachNode(child, where.empty() ? name : where + "/" + name, visit);
      }
  }

  // Every component of that type in the segment templates of every theme folder (End left
  // out), with its template, its node and where it is as a problem names it: "path: kind
  // Node/Path" ("(root)" at the top).
  using ComponentVisit = std::function<void(const json& record, const json& node,
                                            const json* component, const std::string& where)>;
  // Runs visit once for each object that has the component, at most once per object since
  // Component returns the first match. The document lives for one turn of the loop, so visit must
  // not keep the references or the pointer.
  void EachSegmentComponent(int themes, const std::string& type, const std::string& kind,
                            const ComponentVisit& visit) {
    for (int t = 0; t < themes; ++t)
      for (const auto& path : Entries("Game/Segments/Theme_" + std::to_string(t) + "/")) {
        auto record = Read(path);
        // Skipped without a word because Theme has already reported unreadable templates of the
        // same folders.
        if (!record) continue;
        EachNode(*record, "", [&](const json& node, const std::string& at) {
          if (const json* component = Component(node, type))
            visit(*record, node, component,
                  path + ": " + kind + " " + (at.empty() ? "(root)" : at));
        });
      }
  }

  // Whether Configs/PhysicsSettings lets balls pass through objects of that layer.
  bool PassesThroughBalls(const std::string& layer) {
    // The pair may name the ball first or second, so both orders are compared. Without settings or
    // an ignore list the answer is false, and no bumper is reported for its layer.
    auto settings = Read("Configs/PhysicsSettings");
    if (!settings || !(*settings)["ignore"].is_array()) return false;
    for (const json& pair : (*settings)["ignore"])
      if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string() &&
          ((pair[0] == "Ball" && pair[1] == layer) || (pair[1] == "Ball" && pair[0] == layer)))
        return true;
    return false;
  }

  // A bumper kicks the balls that touch its head: the head needs a solid sphere collider (the
  // kick is worked out from its centre), a kick that pushes outwards, and a layer the balls
  // meet; its animator, when named, must be an object of the template.
  void Bumpers(int themes) {
    EachSegmentComponent(
        themes, "Bumper", "bumper",
        [&](const json& record, const json& node, const json* bumper, const std::string& here) {
          const json* sphere = Component(node, "SphereCollider");
          if (!sphere || sphere->value("isTrigger", false) || Component(node, "BoxCollider"))
            Problem(here + " needs one solid SphereCollider on its own object, round its centre");
          // The default is a json value so that a kick of any type comes back as it stands; with a
          // plain number as default, a string would throw. A bumper without a kick reads 4.0 and
          // passes.
          const json kick = bumper->value("kick", json(4.0));
          if (!kick.is_number() || kick.get<double>() <= 0)
            Problem(here + " has kick " + kick.dump() + "; it must push balls away (above 0)");
          const std::string layer = LayerName(node);
          if (PassesThroughBalls(layer))
            Problem(here + " is on the " + layer +
                    " layer, which balls pass through; put it on Obstacle");
          // Absent and null both mean no animator. Any other value is looked up from the
          // template's root, not from the bumper.
          if (bumper->contains("animator") && !(*bumper)["animator"].is_null() &&
              !Names(record, (*bumper)["animator"]))
            Problem(here + ": its animator names no object of the template");
        });
  }

  // Cracked mats break the lanes' trampolines of their own segment: the component sits beside
  // the Segment, carries a racer at least one hop, and names a crack of the template and a
  // break effect that exists, when it names them.
  void CrackedMats(int themes) {
    EachSegmentComponent(
        themes, "CrackedMat", "cracked mats",
        [&](const json& record, const json& node, const json* mats, const std::string& here) {
          // Compares addresses: EachNode passes the document itself as its first node, so equal
          // addresses mean the component is on the top object.
          if (&node != &record || !Component(node, "Segment"))
            Problem(here + " must sit beside the template's Segment, at its top");
          const json hops = mats->value("hops", json(1));
          // The type test comes first because get would throw on a string. 0 and 2.5 are both
          // reported; leaving hops out counts as 1.
          if (!hops.is_number_integer() || hops.get<int>() < 1)
            Problem(here + " carry " + hops.dump() + " hops; a mat carries a racer at least one");
          if (mats->contains("crack") && !(*mats)["crack"].is_null() &&
              !Names(record, (*mats)["crack"]))
            Problem(here + ": its crack names no object of the template");
          // An empty or absent effect is allowed; a named one is a template path without its
          // extension.
          const std::string effect = mats->value("breakEffect", "");
          if (!effect.empty() && !fs::exists(options_.resources / (effect + ".json")))
            Problem(here + ": its breakEffect \"" + effect + "\" names no template");
        });
  }

  // A reference, not a copy: the options must outlive the validator.
  const ValidateOptions& options_;
  std::map<int, std::string> layerNames_;
  ValidateResult result_;
  // Template paths by folder, filled once by Index; Entries may add empty lists.
  std::map<std::string, std::vector<std::string>> folders_;
  // Documents read by NeedsComponent, by path. Adding to a std::map does not move its other
  // elements, so component pointers stay good while further templates are read.
  std::map<std::string, json> records_;
};

}  // namespace

// The validator is a temporary that lives until Run has returned, and the caller's options outlive
// it.
ValidateResult ValidateAssets(const ValidateOptions& options) {
  return Validator(options).Run();
}

}  // namespace ss::tools
