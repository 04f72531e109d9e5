// The economy of the balancing report: what a player of each skill earns while playing the
// report's levels in order, with the game's own reward tables and selectors over a fresh
// profile.
//
// Each level is played until it is won: with a win rate w out of R runs that is R / w runs,
// of which all but one are lost, each as long as the report's runs (menus and screens
// included) and paying what they paid; a level no run won is skipped with the lose screen's
// ad after kTriesBeforeSkip lost runs. Between levels the player takes what the menu
// offers, as the game offers it: the campaign chest when the profile reaches level 4, 7,
// 10, ... (claimed by its ad), both spins of the lucky wheel from the lucky level on (the
// second by its ad), and the daily reward a minute into the first session and then once a
// day, a day being kPlayMinutesPerDay of play. The player never spends: an item is
// "affordable" at the first level at which the gems saved reach its price.
#pragma once

#include <string>
#include <vector>

#include "autoplay/Balance.h"

namespace ss {

struct Economy {
  static constexpr int kTriesBeforeSkip = 3;
  static constexpr double kPlayMinutesPerDay = 20;
  static constexpr int kLongRunSpins = 800;

  struct Level {
    int level = 0;
    double gems[3] = {};       // gems earned on the level and at the menu after it
    double totalGems[3] = {};  // saved since the start, the new player's gems included
    double hours[3] = {};      // play time since the start
  };
  struct Item {
    std::string code;      // "Ball4"
    int cost = 0;          // its price in gems (the campaign chest's where it is offered there)
    std::string tables;    // the tables that hold it: "chest, daily, wheel"
    int givenAtLevel = 0;  // the level after which the good player got it; 0: never
    int affordableAtLevel = 0;  // the first level after which the good player could buy it
  };

  std::vector<Level> levels;
  std::vector<Item> items;
  int startGems = 0;                            // a new player's gems
  int spins[3] = {}, emptySpins[3] = {};        // wheel spins over the levels, and those of nothing
  int longRunSpins = 0, longRunEmptySpins = 0;  // spins with every item owned
  double GemsPerLevel(int skill) const;
  double GemsPerHour(int skill) const;
};

// The economy of these levels (in the report's order) with the shipped tables; made in a
// game of its own with temporary folders.
Economy SimulateEconomy(const std::vector<LevelSummary>& levels);

}  // namespace ss
