/*
 * Answers the game's questions about its surroundings: where its data, cache and assets lie, which
 * device and network it runs on, how much memory there is, and whether a web address may be
 * opened. The constructor settles both folders first, because a device id that has to be stored
 * goes into the data folder. Most of the static functions forward to the App of the current
 * Runtime. OpenUrl, ReapLaunched and the destructor share launched_, the child processes that
 * still have to be collected.
 */
#include "platform/core/App.h"

#include "platform/base/AtomicFile.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "platform/base/Files.h"
#include "platform/base/Log.h"
#include "platform/base/Strings.h"
#include "platform/core/Runtime.h"

#ifndef SPRINGSHOT_VERSION
#define SPRINGSHOT_VERSION "0.0.0"
#endif

// POSIX leaves the declaration of this variable to the program; LaunchProgram passes it on as the
// child's environment.
extern char** environ;

namespace ss {

namespace fs = std::filesystem;

namespace {

constexpr size_t kOpenedUrlsKept = 32;

// An unset variable and an empty one look the same to callers, so setting a folder variable to
// nothing selects the default.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Folders are kept absolute so that paths shown in the log and the console stay true.
std::string Absolute(const std::string& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) return path;
  absolute = absolute.lexically_normal();
  if (absolute.filename().empty() && absolute.has_parent_path() && absolute != absolute.root_path())
    absolute = absolute.parent_path();  // "data/" and "data" are one folder
  return absolute.string();
}

// A failure is logged and not returned, so construction goes on and later writes into the folder
// may fail on their own.
void EnsureFolder(const std::string& path, const char* what) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec || !fs::is_directory(path, ec))
    Log::Error(std::string(what) + " folder " + path +
               " could not be created: " + (ec ? ec.message() : "not a folder"));
}

// Reads "<field>:   <number> kB" from a /proc file; 0 when missing.
int ProcKilobytesAsMegabytes(const char* file, const std::string& field) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // The colon is part of the comparison, so a field whose name merely begins with the wanted one
    // is passed over.
    if (line.compare(0, field.size() + 1, field + ":") != 0) continue;
    std::istringstream values(line.substr(field.size() + 1));
    long long kilobytes = 0;
    // "MemTotal:   16384000 kB" gives 16000.
    if (values >> kilobytes) return static_cast<int>(kilobytes / 1024);
  }
  return 0;
}

// 64-bit FNV-1a. The multiplication is meant to wrap, and the basis is a parameter so that one
// text can give two different hashes.
uint64_t Fnv1a64(const std::string& text, uint64_t basis) {
  uint64_t h = basis;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Fills from the right and keeps leading zeros, so the result is 16 digits for any value. Two of
// them make the 32 that IsHexId asks for.
std::string Hex64(uint64_t v) {
  static const char digits[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, v >>= 4) out[i] = digits[v & 0xf];
  return out;
}

bool IsHexId(const std::string& text) {
  if (text.size() != 32) return false;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The file's first line without trailing white space; empty when it cannot be read.
std::string FirstLine(const std::string& path) {
  auto text = files::ReadFile(path, 4096);
  if (!text) return {};
  // Without a newline find gives npos and substr takes the whole text. Trim also drops the CR of a
  // CRLF line end.
  return std::string(Trim(std::string_view(*text).substr(0, text->find('\n'))));
}

}  // namespace

App::App(const RuntimeOptions& options)
    : dataPath_(ResolveDataPath(options)),
      cachePath_(ResolveCachePath(options)),
      headless_(options.headless) {
  EnsureFolder(dataPath_, "Data");
  EnsureFolder(cachePath_, "Cache");
}

// Collects the programs that have ended, but does not wait for one still running, so an open
// browser cannot hold up the exit.
App::~App() {
  ReapLaunched();
}

// The option wins over the environment variable, and the variable over the XDG folder.
// ResolveCachePath keeps the same order.
std::string App::ResolveDataPath(const RuntimeOptions& options) {
  if (!options.dataDir.empty()) return Absolute(options.dataDir);
  if (std::string env = Env("SPRINGSHOT_DATA_DIR"); !env.empty()) return Absolute(env);
  return (fs::path(files::XdgDataHome()) / "springshot").string();
}

std::string App::ResolveCachePath(const RuntimeOptions& options) {
  if (!options.cacheDir.empty()) return Absolute(options.cacheDir);
  if (std::string env = Env("SPRINGSHOT_CACHE_DIR"); !env.empty()) return Absolute(env);
  return (fs::path(files::XdgCacheHome()) / "springshot").string();
}

std::string App::ExecutableFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

std::string App::DefaultAssetsPath() {
  // A function-local static, so the search runs once per process. A failed search is remembered
  // too: the error is logged once and later calls get the empty string.
  static const std::string found = [] {
    std::string folder = ExecutableFolder();
    std::string assets = folder.empty() ? std::string() : FindAssetsBeside(folder);
    if (assets.empty())
      Log::Error("No game assets beside the executable in " + folder + " (no " +
                 kAssetsPointerFile + ", no ../share/springshot); pass --assets-dir DIR");
    return assets;
  }();
  return found;
}

// A pointer file beside the executable is tried first. If it names no usable folder, a warning is
// logged and the installed layout is still tried.
std::string FindAssetsBeside(const std::string& exeFolder) {
  std::error_code ec;
  // The error code is only there to choose the overloads that do not throw; a folder that cannot
  // be examined counts as not holding resources.
  auto holdsResources = [&](const fs::path& dir) {
    return !dir.empty() && fs::is_directory(dir / "Resources", ec);
  };
  const fs::path folder(exeFolder);
  if (fs::exists(folder / kAssetsPointerFile, ec)) {
    const std::string line = FirstLine((folder / kAssetsPointerFile).string());
    fs::path named(line);
    // A relative name is taken from the executable's folder, not from the working directory, so it
    // works wherever the game is started.
    if (!line.empty() && named.is_relative()) named = (folder / named).lexically_normal();
    if (holdsResources(named)) return named.string();
    Log::Warning(fmt::format("{} in {} names \"{}\", which holds no Resources folder",
                             kAssetsPointerFile, exeFolder, line));
  }
  fs::path installed = (folder / ".." / "share" / "springshot").lexically_normal();
  if (holdsResources(installed)) return installed.string();
  return {};
}

// Checks run from the cheapest to the most specific, and the first that fails fills reason, if the
// caller passed one. Only three schemes pass, so file addresses and the like never reach the
// launcher.
bool IsOpenableUrl(const std::string& url, std::string* reason) {
  auto refuse = [&](std::string why) {
    if (reason) *reason = std::move(why);
    return false;
  };
  if (url.empty()) return refuse("the address is empty");
  // Bytes from 0x80 up pass, so UTF-8 in an address is accepted.
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return refuse("the address contains control characters");
  size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
    return refuse("the address has no scheme");
  std::string scheme;
  for (size_t i = 0; i < colon; ++i) {
    unsigned char c = url[i];
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
      return refuse("the address has no scheme");
    scheme.push_back(static_cast<char>(std::tolower(c)));
  }
  if (scheme != "http" && scheme != "https" && scheme != "market")
    return refuse("scheme " + scheme + " is not allowed");
  if (url.compare(colon, 3, "://") != 0 || url.size() == colon + 3)
    return refuse("the address has nothing after " + scheme + "://");
  return true;
}

// Starts the program directly, with no shell, so characters such as & or ; in the argument stay
// plain text. Returns the process id, which the caller must later wait for, or -1 after logging
// the reason.
int LaunchProgram(const std::string& program, const std::string& argument) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // Its own process group, so a Ctrl-C meant for the game does not reach the browser.
  posix_spawnattr_setpgroup(&attributes, 0);
  // A child inherits the signal mask of the thread that spawns it; the empty set keeps signals
  // blocked in the game from staying blocked in the browser.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);

  // argv needs writable char pointers, which c_str() does not give, so copies are made.
  std::string programCopy = program, argumentCopy = argument;
  char* argv[] = {programCopy.data(), argumentCopy.data(), nullptr};
  pid_t pid = -1;
  // Searches PATH for the program. The error number is the return value, not errno.
  int rc = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    Log::Error("Could not start " + program + ": " + std::generic_category().message(rc));
    return -1;
  }
  return static_cast<int>(pid);
}

// True means that the address was accepted and handed on, or only logged when there is no display;
// it does not tell whether a page was shown.
bool App::OpenUrl(const std::string& url) {
  ReapLaunched();
  std::string reason;
  if (!IsOpenableUrl(url, &reason)) {
    Log::Warning("OpenURL refused (" + reason + "): " + url);
    return false;
  }
  // Recorded before the ways part below, so the list also holds addresses that were only logged or
  // went to opener_.
  openedUrls_.push_back(url);
  if (openedUrls_.size() > kOpenedUrlsKept) openedUrls_.erase(openedUrls_.begin());
  if (opener_) return opener_(url);
  bool display = !Env("DISPLAY").empty() || !Env("WAYLAND_DISPLAY").empty();
  if (headless_ || !display) {
    Log::Info("OpenURL (no display): " + url);
    return true;
  }
  Log::Info("OpenURL: " + url);
  int pid = LaunchProgram(launcher_, url);
  if (pid < 0) return false;
  // Kept so that a later ReapLaunched can collect the child; otherwise it would stay a zombie
  // after it ends.
  launched_.push_back(pid);
  return true;
}

void App::ReapLaunched() {
  std::erase_if(launched_, [](int pid) {
    int status = 0;
    // WNOHANG makes this return at once: 0 while the child runs, its id once it has ended, -1 on
    // an error such as no such child. Only the first keeps the entry.
    pid_t r = waitpid(pid, &status, WNOHANG);
    return r != 0;  // exited, or no longer ours to wait for
  });
}

// A value set in reachability_ wins over the interfaces. Otherwise one running interface that is
// not loopback is enough, and nothing is sent, so a network without internet access counts as
// reachable too.
NetworkReachability App::reachability() const {
  if (reachability_) return *reachability_;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  auto result = NetworkReachability::NotReachable;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    // getifaddrs may list an interface with no address, and its pointer is then null.
    if (!i->ifa_addr) continue;
    int family = i->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    unsigned flags = i->ifa_flags;
    if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) {
      result = NetworkReachability::ReachableViaLocalAreaNetwork;
      break;
    }
  }
  freeifaddrs(list);
  return result;
}

namespace {

// The id an earlier run stored at `stored`, or a new random one stored there. One string is
// returned on every path, so none is moved out of (GCC 12 misreads such a move of a 32-byte id
// as an out-of-bounds copy).
std::string StoredDeviceId(const fs::path& stored) {
  std::string id = FirstLine(stored.string());
  // A missing, cut short or edited file fails this check and is replaced with a new id below.
  if (IsHexId(id)) return id;

  std::random_device rd;
  // Each draw of the device gives 32 bits, so two fill one Hex64 and four make the whole 128-bit
  // id.
  id = Hex64((uint64_t(rd()) << 32) | rd());
  id.append(Hex64((uint64_t(rd()) << 32) | rd()));
  // Written whole aside and renamed, so a crash leaves no half id.
  const std::string line = id + "\n";
  std::string error;
  if (!atomic_file::Write(stored, {reinterpret_cast<const std::uint8_t*>(line.data()), line.size()},
                          error))
    Log::Warning("Device id could not be stored in " + stored.string() + " (" + error +
                 "); it holds for this session only");
  return id;
}

}  // namespace

// Takes the first usable machine id and falls back to an id stored in dataDir. The hashed text
// includes uid, so two users of one machine get different ids. Changing its layout, the hash bases
// or the order of the files would change the id of existing players.
std::string DeviceIdFrom(const std::vector<std::string>& machineIdFiles, unsigned uid,
                         const std::string& dataDir) {
  for (const std::string& file : machineIdFiles) {
    std::string machineId = FirstLine(file);
    // systemd writes this word in place of an id before the first boot is complete, so it does not
    // tell machines apart.
    if (machineId.empty() || machineId == "uninitialized") continue;
    // Hashed so the raw machine id never leaves the machine; not a secret, only stable.
    const std::string input = fmt::format("{}\n{}\n{}", App::identifier(), machineId, uid);
    // Two hashes of the same text from different bases give 32 hex digits, the same form as a
    // stored id.
    return Hex64(Fnv1a64(input, 14695981039346656037ull)) +
           Hex64(Fnv1a64(input, 0x84222325cbf29ce4ull));
  }

  return StoredDeviceId(fs::path(dataDir) / "device-id");
}

const std::string& App::deviceId() {
  // Worked out on the first call and then kept, so the id stays the same for the life of this App
  // even when it could not be stored.
  if (deviceId_.empty())
    deviceId_ = DeviceIdFrom({"/etc/machine-id", "/var/lib/dbus/machine-id"}, getuid(), dataPath_);
  return deviceId_;
}

const std::string& App::persistentDataPath() {
  return Runtime::Get().app().dataPath();
}
const std::string& App::temporaryCachePath() {
  return Runtime::Get().app().cachePath();
}
std::string App::version() {
  return SPRINGSHOT_VERSION;
}
std::string App::identifier() {
  return "com.pimgames.springshot";
}
std::string App::productName() {
  return "Springshot";
}
std::string App::deviceUniqueIdentifier() {
  return Runtime::Get().app().deviceId();
}
int App::systemMemorySize() {
  return ProcKilobytesAsMegabytes("/proc/meminfo", "MemTotal");
}
namespace {
// Held through State, so each run starts again at 0 and does not see the figure an earlier run
// set.
struct GraphicsMemory {
  int megabytes = 0;
};
}  // namespace
int App::graphicsMemorySize() {
  return Runtime::Get().State<GraphicsMemory>().megabytes;
}
void App::SetGraphicsMemorySize(int megabytes) {
  Runtime::Get().State<GraphicsMemory>().megabytes = std::max(0, megabytes);
}
// VmRSS counts the memory resident in RAM, so pages swapped out or never touched are not included.
int App::usedMemorySize() {
  return ProcKilobytesAsMegabytes("/proc/self/status", "VmRSS");
}
NetworkReachability App::internetReachability() {
  return Runtime::Get().app().reachability();
}
bool App::OpenURL(const std::string& url) {
  return Runtime::Get().app().OpenUrl(url);
}
bool App::isHeadless() {
  return Runtime::Get().app().headless();
}
void App::Quit() {
  Runtime::Get().RequestQuit();
}

}  // namespace ss
