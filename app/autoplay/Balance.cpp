#include "autoplay/Balance.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "gameplay/PimFactory.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/PngFile.h"
#include "platform/core/Runtime.h"
#include "storage/ResourceEx.h"

namespace ss {

namespace {

constexpr PlayerBot::Skill kSkills[] = {PlayerBot::Skill::Perfect, PlayerBot::Skill::Good,
                                        PlayerBot::Skill::Poor};

int CampaignLevels() {
  char pattern[] = "/tmp/springshot-balance-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  if (!made) return 0;
  int count = 0;
  {
    RuntimeOptions options;
    options.dataDir = std::string(made) + "/data";
    options.cacheDir = std::string(made) + "/cache";
    Runtime runtime(options);
    count = static_cast<int>(ResourceEx::LoadAll(PimFactory::kLevels, false).size());
  }
  std::error_code ec;
  std::filesystem::remove_all(made, ec);
  return count;
}

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const double at = share * static_cast<double>(values.size() - 1);
  const size_t low = static_cast<size_t>(std::floor(at));
  const size_t high = std::min(low + 1, values.size() - 1);
  return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

// The worker of one level: every skill and seed, one line a run on `fd`.
void PlayLevel(int level, const BalanceOptions& options, int fd) {
  FlowRunDriver driver;
  for (PlayerBot::Skill skill : kSkills) {
    for (int seed = 1; seed <= options.runs; ++seed) {
      RunSetup setup;
      setup.level = level;
      setup.skill = skill;
      setup.seed = static_cast<std::uint32_t>(seed);
      setup.timeLimit = options.timeLimit;
      const RunResult r = PlayFresh(driver, setup);
      char line[128];
      const int n =
          std::snprintf(line, sizeof line, "%d %d %d %.4f %d %d\n", static_cast<int>(skill),
                        r.finished ? 1 : 0, r.won ? 1 : 0, r.seconds, r.throws, r.dunks);
      for (int done = 0; done < n;) {
        const ssize_t w = ::write(fd, line + done, static_cast<size_t>(n - done));
        if (w <= 0) return;
        done += static_cast<int>(w);
      }
    }
  }
}

LevelSummary Summarise(int level, const std::string& lines) {
  LevelSummary summary;
  summary.level = level;
  std::vector<double> seconds[3];
  std::istringstream in(lines);
  int skill, finished, won, throws, dunks;
  double s;
  while (in >> skill >> finished >> won >> s >> throws >> dunks) {
    if (skill < 0 || skill > 2) continue;
    LevelSummary::Skill& k = summary.skills[skill];
    ++k.runs;
    k.finished += finished;
    k.won += won;
    k.throws += throws;
    k.dunks += dunks;
    seconds[skill].push_back(s);
  }
  for (int i = 0; i < 3; ++i) {
    summary.skills[i].median = Percentile(seconds[i], 0.5);
    summary.skills[i].p90 = Percentile(seconds[i], 0.9);
  }
  return summary;
}

std::string Percent(int part, int whole) {
  if (whole <= 0) return "-";
  char text[16];
  std::snprintf(text, sizeof text, "%.0f%%", 100.0 * part / whole);
  return text;
}

std::string Seconds(double s) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", s);
  return text;
}

// A chart without text: per level a bar of the good player's median race length (0 to 90 s,
// grey lines at the 15 and 45 s targets) and the win rates of the three skills as lines
// (0 to 100 %): perfect green, good blue, poor red.
std::vector<unsigned char> Chart(const std::vector<LevelSummary>& levels, int& width, int& height) {
  const int step = 16, left = 20, top = 20, plot = 240;
  width = left * 2 + step * static_cast<int>(levels.size());
  height = top * 2 + plot;
  std::vector<unsigned char> px(static_cast<size_t>(width * height * 3), 255);
  auto put = [&](int x, int y, unsigned char r, unsigned char g, unsigned char b) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    unsigned char* p = &px[static_cast<size_t>((y * width + x) * 3)];
    p[0] = r, p[1] = g, p[2] = b;
  };
  auto yOfSeconds = [&](double s) {
    return top + plot - static_cast<int>(std::min(s, 90.0) / 90.0 * plot);
  };
  auto yOfRate = [&](double rate) { return top + plot - static_cast<int>(rate * plot); };
  for (int x = left; x < width - left; ++x) {
    put(x, top + plot, 0, 0, 0);
    put(x, yOfSeconds(15), 170, 170, 170);
    put(x, yOfSeconds(45), 170, 170, 170);
  }
  for (size_t i = 0; i < levels.size(); ++i) {
    const int x0 = left + step * static_cast<int>(i) + 3;
    const int y = yOfSeconds(levels[i].skills[1].median);
    for (int x = x0; x < x0 + step - 6; ++x)
      for (int yy = y; yy < top + plot; ++yy) put(x, yy, 200, 200, 215);
  }
  const unsigned char colours[3][3] = {{30, 150, 60}, {40, 90, 200}, {210, 50, 40}};
  for (int k = 0; k < 3; ++k) {
    int lastX = -1, lastY = -1;
    for (size_t i = 0; i < levels.size(); ++i) {
      const LevelSummary::Skill& s = levels[i].skills[k];
      if (s.runs == 0) continue;
      const int x = left + step * static_cast<int>(i) + step / 2;
      const int y = yOfRate(static_cast<double>(s.won) / s.runs);
      if (lastX >= 0) {
        const int n = std::max(std::abs(x - lastX), std::abs(y - lastY));
        for (int j = 0; j <= n; ++j)
          put(lastX + (x - lastX) * j / std::max(n, 1), lastY + (y - lastY) * j / std::max(n, 1),
              colours[k][0], colours[k][1], colours[k][2]);
      }
      for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
          put(x + dx, y + dy, colours[k][0], colours[k][1], colours[k][2]);
      lastX = x, lastY = y;
    }
  }
  return px;
}

}  // namespace

bool ParseLevelRange(const std::string& text, BalanceOptions& options) {
  // Whole numbers from 1 that fit an int: no sign, no blanks, nothing after them.
  auto number = [](std::string_view digits, int& out) {
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return !digits.empty() && std::isdigit(static_cast<unsigned char>(digits.front())) &&
           ec == std::errc() && end == digits.data() + digits.size() && out >= 1;
  };
  const std::string_view range = text;
  const size_t dash = range.find('-');
  int a = 0, b = 0;
  if (!number(range.substr(0, dash), a)) return false;
  if (dash == std::string_view::npos)
    b = a;
  else if (!number(range.substr(dash + 1), b) || b < a)
    return false;
  options.firstLevel = a;
  options.lastLevel = b;
  return true;
}

bool WriteBalanceReport(const std::vector<LevelSummary>& levels, const BalanceOptions& options) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(options.out, ec);
  std::ostringstream md;
  md << "# Balance report\n\n"
     << "Autoplayed campaign levels " << options.firstLevel << " to " << options.lastLevel << ", "
     << options.runs << " runs per level and skill (seeds 1 to " << options.runs
     << "), made by `springshot --balance`. Race length is game time until the race is decided "
        "(the first racer dunks into its last basket), in seconds; win is the share of runs in "
        "which the player finished before the rival (level 1 has no rival); dunk rate is dunks "
        "per throw. Each run is played through the game's screens from a fresh profile at that "
        "level; a player finishes a level by winning it within "
     << options.timeLimit << " s.\n\n"
     << "![race length and win rate per level](balance.png)\n\n"
     << "Chart: bars are the good player's median race length (0 to 90 s, grey lines at 15 and "
        "45 s); lines are the win rates (0 to 100 %) of the perfect (green), good (blue) and "
        "poor (red) player.\n\n"
     << "| level | perfect median | perfect p90 | perfect win | good median | good p90 | good "
        "win | good dunk rate | poor median | poor win | poor dunk rate |\n"
     << "|---|---|---|---|---|---|---|---|---|---|---|\n";
  std::vector<int> unfinishable;
  for (const LevelSummary& l : levels) {
    const auto& p = l.skills[0];
    const auto& g = l.skills[1];
    const auto& o = l.skills[2];
    md << "| " << l.level << " | " << Seconds(p.median) << " | " << Seconds(p.p90) << " | "
       << Percent(p.won, p.runs) << " | " << Seconds(g.median) << " | " << Seconds(g.p90) << " | "
       << Percent(g.won, g.runs) << " | " << Percent(g.dunks, g.throws) << " | "
       << Seconds(o.median) << " | " << Percent(o.won, o.runs) << " | "
       << Percent(o.dunks, o.throws) << " |\n";
    if (l.unfinishable()) unfinishable.push_back(l.level);
  }
  md << "\nLevels a perfect player cannot finish: ";
  if (unfinishable.empty()) md << "none";
  for (size_t i = 0; i < unfinishable.size(); ++i) md << (i ? ", " : "") << unfinishable[i];
  md << ".\n";

  int width = 0, height = 0;
  const std::vector<unsigned char> pixels = Chart(levels, width, height);
  std::vector<std::uint8_t> rgba;
  rgba.reserve(pixels.size() / 3 * 4);
  for (size_t i = 0; i + 2 < pixels.size(); i += 3)
    rgba.insert(rgba.end(), {pixels[i], pixels[i + 1], pixels[i + 2], 255});
  const fs::path dir(options.out);
  auto failed = [](const fs::path& file, const std::string& error) {
    std::fprintf(stderr, "balance: %s: %s\n", file.string().c_str(), error.c_str());
    return false;
  };
  const std::string text = md.str();
  std::string error;
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  if (!atomic_file::Write(dir / "balance.md", {data, text.size()}, error))
    return failed(dir / "balance.md", error);
  if (!png::Write((dir / "balance.png").string(), rgba, width, height, error))
    return failed(dir / "balance.png", error);
  return true;
}

int RunBalance(const BalanceOptions& requested) {
  BalanceOptions options = requested;
  const int count = CampaignLevels();
  if (options.lastLevel <= 0) options.lastLevel = count;
  if (options.firstLevel < 1 || options.firstLevel > options.lastLevel ||
      options.lastLevel > count) {
    std::fprintf(stderr, "balance: no campaign levels in %d-%d (the campaign has %d)\n",
                 requested.firstLevel, requested.lastLevel, count);
    return 2;
  }
  const int jobs = options.jobs > 0
                       ? options.jobs
                       : std::max(1, static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN)));
  struct Worker {
    int level;
    int fd;
    std::string lines;
  };
  std::map<pid_t, Worker> running;
  std::map<int, std::string> results;
  int next = options.firstLevel;
  const int total = options.lastLevel - options.firstLevel + 1;
  std::fflush(stdout);
  std::fflush(stderr);
  while (next <= options.lastLevel || !running.empty()) {
    while (next <= options.lastLevel && static_cast<int>(running.size()) < jobs) {
      int pipeFds[2];
      if (::pipe(pipeFds) != 0) return 2;
      const pid_t pid = ::fork();
      if (pid < 0) return 2;
      if (pid == 0) {
        ::close(pipeFds[0]);
        Log::SetStderr(false);
        PlayLevel(next, options, pipeFds[1]);
        ::close(pipeFds[1]);
        ::_exit(0);
      }
      ::close(pipeFds[1]);
      running[pid] = {next, pipeFds[0], {}};
      ++next;
    }
    // Read every worker's pipe until it closes, then reap it.
    for (auto it = running.begin(); it != running.end();) {
      char buffer[4096];
      const ssize_t n = ::read(it->second.fd, buffer, sizeof buffer);
      if (n > 0) {
        it->second.lines.append(buffer, static_cast<size_t>(n));
        ++it;
        continue;
      }
      ::close(it->second.fd);
      int status = 0;
      ::waitpid(it->first, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "balance: the worker of level %d failed\n", it->second.level);
      results[it->second.level] = std::move(it->second.lines);
      if (options.progress) {
        std::printf("balance: level %d done (%zu of %d)\n", it->second.level, results.size(),
                    total);
        std::fflush(stdout);
      }
      it = running.erase(it);
    }
  }
  std::vector<LevelSummary> levels;
  std::vector<int> unfinishable;
  for (const auto& [level, lines] : results) {
    levels.push_back(Summarise(level, lines));
    if (levels.back().unfinishable()) unfinishable.push_back(level);
  }
  if (!WriteBalanceReport(levels, options)) {
    std::fprintf(stderr, "balance: cannot write the report into %s\n", options.out.c_str());
    return 2;
  }
  std::printf("balance: report in %s/balance.md and balance.png\n", options.out.c_str());
  for (int level : unfinishable)
    std::fprintf(stderr, "balance: a perfect player cannot finish level %d\n", level);
  return unfinishable.empty() ? 0 : 1;
}

}  // namespace ss
