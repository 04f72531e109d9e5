// Due notifications on the desktop. The local service hands each due notification to its
// desktop notifier once and closes them on CancelAll (with a recording notifier); the libnotify
// notifier talks to a notification server of the test's own on a private session bus (a
// dbus-daemon started here, stopped by its process id), and finds no service where none is.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TestRuntime.h"
#include "platform/sdk/DesktopNotifier.h"
#include "platform/sdk/LocalNotificationService.h"

namespace ss::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::system_clock;
using namespace std::chrono_literals;

// Follows a notification from the local service to the desktop in two halves. The first half runs
// the service on a clock the test moves by hand, with a notifier that only records, and changes
// the environment to see when a session bus is looked for. The second half starts a real bus, puts
// a fake notification server on it from a second thread and lets the real notifier talk to it. The
// bus address must be in the environment before GLib first connects, and the server must own its
// name before a notifier is asked for. Tests that change the environment put it back, as it is
// shared by the whole process.
const NotificationChannel kDesktopChannel{"com.pimgames.springshot", "Springshot",
                                          "Generic notifications", NotificationImportance::High};

class RecordingNotifier : public DesktopNotifier {
 public:
  // Kept outside the notifier, because the service takes ownership of the notifier while the test
  // still has to read the calls and switch refusal on.
  struct Calls {
    std::vector<std::string> shown;
    int closeAll = 0;
    bool refuse = false;
  };
  explicit RecordingNotifier(Calls& calls) : calls_(calls) {}
  std::string name() const override { return "recording"; }
  bool Show(const std::string& title, const std::string& text, std::string& error) override {
    // A refused call is not recorded as shown; the text put in error is what the service is
    // expected to log.
    if (calls_.refuse) {
      error = "the service is busy";
      return false;
    }
    calls_.shown.push_back(title + "|" + text);
    return true;
  }
  void CloseAll() override { ++calls_.closeAll; }

 private:
  Calls& calls_;
};

class DesktopNotificationsTest : public RuntimeTest {
 protected:
  // The clock captures the fixture, not the service, so it stays valid when the service is
  // returned by value. It reads now_ at each call, so a test moves time by changing that field.
  LocalNotificationService Make() {
    LocalNotificationService service((dir_.path() / "notif").string(), [this] { return now_; });
    service.RegisterChannel(kDesktopChannel);
    service.SetDesktop(std::make_unique<RecordingNotifier>(calls_));
    return service;
  }
  Notification At(system_clock::time_point fireTime, std::string title = "Gems") {
    return {kDesktopChannel.id, std::move(title), "Your reward is ready", fireTime, "app_icon"};
  }
  RecordingNotifier::Calls calls_;
  system_clock::time_point now_ = *LocalNotificationService::ParseUtc("2026-12-22T22:00:00Z");
};

TEST_F(DesktopNotificationsTest, ADueNotificationGoesToTheDesktopOnceAndCancelAllClosesIt) {
  LocalNotificationService service = Make();
  EXPECT_TRUE(log_.Contains("Notifications: shown on the desktop through recording"));
  service.Send(At(now_ + 10s));
  service.Send(At(now_ + 20s, "Later"));
  service.Advance(0);
  EXPECT_TRUE(calls_.shown.empty()) << "nothing is due yet";
  // At 15 seconds the notification due at 10 is handed over and the one due at 20 is not. The
  // second Advance at the same time must not hand the first one over again.
  now_ += 15s;
  service.Advance(1);
  service.Advance(1);
  ASSERT_EQ(calls_.shown, std::vector<std::string>{"Gems|Your reward is ready"});
  service.CancelAll();
  EXPECT_EQ(calls_.closeAll, 1);
}

TEST_F(DesktopNotificationsTest, ARefusalIsLoggedAndTheNotificationStaysShownInTheLog) {
  calls_.refuse = true;
  LocalNotificationService service = Make();
  // A time one second in the past is due at the first check.
  service.Send(At(now_ - 1s));
  service.Advance(0);
  EXPECT_TRUE(log_.Contains("#1 shown: \"Gems\""));
  EXPECT_TRUE(
      log_.Contains("#1 could not be put on the desktop: the service is busy", LogLevel::Warning));
  // The entry counts as shown although the desktop refused it; otherwise each later check would
  // try it again.
  EXPECT_TRUE(service.entries()[0].shown) << "not shown again on every check";
}

// The service a Runtime makes for itself: a game with a window asks the session bus for a
// notification service (here a bus that is not there: the log alone), a headless one does not.
TEST_F(DesktopNotificationsTest, OnlyAWindowedGameLooksForADesktopNotificationService) {
  const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Copied at once, because setenv may invalidate the pointer getenv returned. Afterwards the old
  // pointer is only tested for null, to tell an unset variable from an empty one.
  const std::string saved = old ? old : "";
  // Nothing listens at this path, but an address is set, so the session counts as having a bus and
  // a windowed game does try it.
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir_.path() / "no-bus").string()).c_str(), 1);
  for (bool headless : {true, false}) {
    RuntimeOptions options = DefaultOptions();
    options.headless = headless;
    Start(options);
    // In place before the service is fetched, so that what it logs about the desktop is caught.
    LogCapture log;
    auto* local = dynamic_cast<LocalNotificationService*>(&NotificationService::Get());
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->desktop(), nullptr);
    // Both runs end without a desktop notifier, so this message is what tells a failed search from
    // no search.
    EXPECT_EQ(log.Contains("no desktop notification service; shown in the log only"), !headless)
        << (headless ? "headless" : "windowed");
  }
  if (old)
    setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
  else
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// A session without a bus is not asked (GLib would try to start one): only an address in the
// environment or the socket in the session's runtime folder counts.
TEST_F(DesktopNotificationsTest, OnlyASessionWithABusIsAskedForADesktopNotificationService) {
  struct Saved {
    const char* name;
    // Empty means the variable was unset, which must be restored by unsetting it, not by setting
    // an empty text.
    std::optional<std::string> value;
  } saved[] = {{"DBUS_SESSION_BUS_ADDRESS", {}}, {"XDG_RUNTIME_DIR", {}}};
  for (auto& s : saved)
    if (const char* v = std::getenv(s.name)) s.value = v;
  const fs::path withBus = dir_.path() / "with-bus", withoutBus = dir_.path() / "without-bus";
  fs::create_directories(withBus);
  fs::create_directories(withoutBus);
  // A plain empty file is enough here: the check is expected to accept the path without connecting
  // to it.
  WriteFile(withBus / "bus", "");
  struct Case {
    const char* what;
    const char* address;  // null: unset
    const fs::path* runtime;
    bool available;
  } cases[] = {
      {"an address", "unix:path=/nowhere/bus", nullptr, true},
      {"the runtime folder's socket", nullptr, &withBus, true},
      {"a runtime folder without one", nullptr, &withoutBus, false},
      {"an empty address and no runtime folder", "", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.address)
      setenv("DBUS_SESSION_BUS_ADDRESS", c.address, 1);
    else
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (c.runtime)
      setenv("XDG_RUNTIME_DIR", c.runtime->c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    // Available means worth asking, not reachable: the first address counts although no bus is
    // there. Connecting is therefore tried only in the cases that must be turned away before any
    // bus is contacted.
    EXPECT_EQ(SessionBusAvailable(), c.available);
    if (!c.available) {
      EXPECT_EQ(ConnectDesktopNotifier("Springshot", "id"), nullptr);
    }
  }
  for (auto& s : saved)
    if (s.value)
      setenv(s.name, s.value->c_str(), 1);
    else
      unsetenv(s.name);
}

// A session bus of the test's own: dbus-daemon with no service files (nothing is started on
// demand) listening on a socket in a temporary folder.
class PrivateBus {
 public:
  explicit PrivateBus(const fs::path& folder) {
    const fs::path config = folder / "bus.conf";
    // The policy lets any client own any name and send to any other. A bus refuses names by
    // default, and the fake server could not claim its own without this.
    WriteFile(config,
              "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig><type>session</type><listen>unix:path=" +
                  (folder / "bus").string() +
                  "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                  "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                  "<allow own=\"*\"/></policy></busconfig>\n");
    int fds[2];
    // On failure the address stays empty and pid_ stays -1, so the suite is skipped and the
    // destructor has nothing to stop.
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      // The write end stays open across exec, and the daemon is told its number so that it prints
      // the address into the pipe.
      const std::string printAddress = "--print-address=" + std::to_string(fds[1]);
      const std::string configFile = "--config-file=" + config.string();
      // With --nofork the daemon keeps the process id that fork returned, which the destructor
      // signals and waits for. If it cannot be run, the child exits, the pipe closes and the
      // address stays empty.
      execlp("dbus-daemon", "dbus-daemon", "--nofork", "--nopidfile", configFile.c_str(),
             printAddress.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // The parent must drop its own write end, or the read below would never see the end of the
    // pipe when the child dies without printing an address.
    close(fds[1]);
    // The address comes once the bus listens.
    char c = 0;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') address_ += c;
    close(fds[0]);
  }
  ~PrivateBus() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

// org.freedesktop.Notifications on its own connection and thread, recording what it is sent.
class FakeNotificationServer {
 public:
  struct Notify {
    std::string app, icon, summary, body, desktopEntry;
  };

  explicit FakeNotificationServer(const std::string& address) {
    GError* error = nullptr;
    // A connection of its own rather than GLib's shared one, which the notifier uses, so that
    // calls really cross the bus between two clients.
    connection_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!connection_) {
      ADD_FAILURE() << "no connection to the private bus: " << error->message;
      g_error_free(error);
      // loop_ is still null here and no thread was started; the destructor checks for that, and
      // owned() gives false.
      return;
    }
    g_dbus_connection_set_exit_on_close(connection_, FALSE);
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    thread_ = std::thread([this] {
      // Must come before Register: GDBus delivers calls and name callbacks to the context that is
      // the thread's default at registration. This thread can then answer while the test thread is
      // blocked in a synchronous call.
      g_main_context_push_thread_default(context_);
      Register();
      g_main_loop_run(loop_);
      Unregister();
      g_main_context_pop_thread_default(context_);
    });
    std::unique_lock lock(mutex_);
    // Waits until the name is won or lost, so that a test cannot look for the service too early.
    changed_.wait(lock, [this] { return nameState_ != 0; });
  }
  ~FakeNotificationServer() {
    if (!loop_) return;
    // The loop is surely running by now, since the constructor waited for a callback that the loop
    // dispatches; a quit before the run would be lost. The thread is joined before the loop and
    // context it uses are released.
    g_main_loop_quit(loop_);
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
  }
  // Needs no lock: the constructor has waited for a result, and SetNameState changes the value
  // only while it is 0.
  bool owned() const { return nameState_ == 1; }
  // Returns a copy made under the lock, because the server's thread may append while the test
  // reads.
  std::vector<Notify> notified() {
    std::lock_guard lock(mutex_);
    return notified_;
  }
  std::vector<guint32> closed() {
    std::lock_guard lock(mutex_);
    return closed_;
  }

 private:
  // The order of the arguments here fixes the positions OnCall reads: for Notify, 0 is the
  // application, 2 the icon, 3 the summary, 4 the body and 6 the hints. GDBus refuses calls whose
  // argument types do not match, so OnCall does not check them.
  static constexpr const char* kInterface =
      "<node><interface name='org.freedesktop.Notifications'>"
      "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
      "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
      "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
      "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/>"
      "<arg type='i' direction='in'/><arg type='u' direction='out'/></method>"
      "<method name='CloseNotification'><arg type='u' direction='in'/></method>"
      "<method name='GetServerInformation'><arg type='s' direction='out'/>"
      "<arg type='s' direction='out'/><arg type='s' direction='out'/>"
      "<arg type='s' direction='out'/></method>"
      "</interface></node>";

  // Runs on the server's thread, with the server passed as data. Each branch must answer its
  // invocation, because the caller may be waiting for the reply.
  static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                     const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                     gpointer data) {
    auto* self = static_cast<FakeNotificationServer*>(data);
    const std::string name = method;
    if (name == "GetServerInformation") {
      // The first and third texts, name and version, are the ones the test expects to find in the
      // notifier's own name.
      g_dbus_method_invocation_return_value(
          invocation, g_variant_new("(ssss)", "fake-server", "springshot tests", "1.0", "1.2"));
    } else if (name == "GetCapabilities") {
      const gchar* caps[] = {"body", nullptr};
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else if (name == "Notify") {
      const gchar *app, *icon, *summary, *body;
      guint32 replaces;
      // This is a new reference, released below. The texts read with &s are borrowed from the
      // message, and the desktop entry from the hints, so they must be copied into the record
      // before that release.
      GVariant* hints = g_variant_get_child_value(parameters, 6);
      g_variant_get_child(parameters, 0, "&s", &app);
      g_variant_get_child(parameters, 1, "u", &replaces);
      g_variant_get_child(parameters, 2, "&s", &icon);
      g_variant_get_child(parameters, 3, "&s", &summary);
      g_variant_get_child(parameters, 4, "&s", &body);
      // Stays empty when the hint is missing, as a failed lookup leaves it untouched.
      const gchar* entry = "";
      g_variant_lookup(hints, "desktop-entry", "&s", &entry);
      guint32 id;
      {
        std::lock_guard lock(self->mutex_);
        self->notified_.push_back({app, icon, summary, body, entry});
        // Counted after the record is added, so the first notification gets 1 + 40 = 41 and the
        // second 42.
        id = static_cast<guint32>(self->notified_.size()) + 40;
      }
      g_variant_unref(hints);
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
    } else if (name == "CloseNotification") {
      guint32 id;
      g_variant_get(parameters, "(u)", &id);
      {
        std::lock_guard lock(self->mutex_);
        self->closed_.push_back(id);
      }
      // The method has no results, so the reply is empty, but it still has to be sent.
      g_dbus_method_invocation_return_value(invocation, nullptr);
    }
  }

  void Register() {
    info_ = g_dbus_node_info_new_for_xml(kInterface, nullptr);
    static const GDBusInterfaceVTable vtable{OnCall, nullptr, nullptr, {}};
    // The object is registered before the name is requested, so whoever finds the name finds an
    // object that answers.
    object_ =
        g_dbus_connection_register_object(connection_, "/org/freedesktop/Notifications",
                                          info_->interfaces[0], &vtable, this, nullptr, nullptr);
    // No flag asks to replace another owner: if the name is already taken, the second callback
    // reports it as lost.
    owner_ = g_bus_own_name_on_connection(
        connection_, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, gpointer data) {
          static_cast<FakeNotificationServer*>(data)->SetNameState(1);
        },
        [](GDBusConnection*, const gchar*, gpointer data) {
          static_cast<FakeNotificationServer*>(data)->SetNameState(-1);
        },
        this, nullptr);
  }
  // Undoes Register on the same thread, giving up the name first so that clients stop finding the
  // service before its object goes.
  void Unregister() {
    g_bus_unown_name(owner_);
    g_dbus_connection_unregister_object(connection_, object_);
    g_dbus_node_info_unref(info_);
  }
  void SetNameState(int state) {
    std::lock_guard lock(mutex_);
    // Only the first result counts; losing the name later does not change what owned() says.
    if (nameState_ == 0) nameState_ = state;
    changed_.notify_all();
  }

  GDBusConnection* connection_ = nullptr;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusNodeInfo* info_ = nullptr;
  guint object_ = 0;
  guint owner_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // 0 while undecided, 1 once the name is owned, -1 if it was lost; guarded by mutex_ until the
  // constructor has seen a result.
  int nameState_ = 0;
  std::vector<Notify> notified_;
  std::vector<guint32> closed_;
};

// GLib keeps one session bus connection per process, so every case here shares one private
// bus, started on first use and kept until the process ends (its connection must not end the
// process when the bus goes).
class LibnotifyTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Each early return leaves session_ null, which makes SetUp skip every case instead of failing
    // it.
    if (system("command -v dbus-daemon >/dev/null 2>&1") != 0) return;
    folder_ = new TempDir;
    bus_ = new PrivateBus(folder_->path());
    if (bus_->address().empty()) return;
    // GLib reads the address when it makes its shared connection, so it has to be set first.
    // Holding that connection in session_ keeps it alive between cases, and the notifier gets the
    // same one.
    setenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().c_str(), 1);
    session_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    // GLib's shared connection ends the process by default when its bus closes, which happens in
    // the teardown below.
    if (session_) g_dbus_connection_set_exit_on_close(session_, FALSE);
  }
  static void TearDownTestSuite() {
    if (session_) g_object_unref(session_);
    // The bus is stopped before its folder is deleted, since its socket and configuration lie in
    // there. After an early return these pointers may be null, which delete allows.
    delete bus_;
    delete folder_;
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  void SetUp() override {
    if (!session_) GTEST_SKIP() << "dbus-daemon is not installed (Debian: dbus-daemon)";
  }
  static inline TempDir* folder_ = nullptr;
  static inline PrivateBus* bus_ = nullptr;
  static inline GDBusConnection* session_ = nullptr;
};

// Before any server has been on the bus, so no owner that is going away can hold the name.
TEST_F(LibnotifyTest, WithoutAServiceOnTheBusThereIsNoNotifier) {
  EXPECT_EQ(ConnectDesktopNotifier("Springshot", "com.pimgames.springshot"), nullptr);
}

TEST_F(LibnotifyTest, WithAServiceOnTheBusNotificationsReachItAndCloseAllClosesThem) {
  // Declared before the notifier, so it is destroyed after it and can answer to the end.
  FakeNotificationServer server(bus_->address());
  ASSERT_TRUE(server.owned());
  auto notifier = ConnectDesktopNotifier("Springshot", "com.pimgames.springshot");
  ASSERT_NE(notifier, nullptr);
  EXPECT_EQ(notifier->name(), "libnotify (fake-server 1.0)");
  std::string error;
  ASSERT_TRUE(notifier->Show("Gems", "Your reward is ready", error)) << error;
  ASSERT_TRUE(notifier->Show("Spin", "The wheel is ready", error)) << error;
  // Read without waiting: the server records a notification before it replies, and Show has
  // returned.
  auto notified = server.notified();
  ASSERT_EQ(notified.size(), 2u);
  EXPECT_EQ(notified[0].app, "Springshot");
  EXPECT_EQ(notified[0].summary, "Gems");
  EXPECT_EQ(notified[0].body, "Your reward is ready");
  EXPECT_EQ(notified[0].icon, "com.pimgames.springshot");
  EXPECT_EQ(notified[0].desktopEntry, "com.pimgames.springshot");
  EXPECT_EQ(notified[1].summary, "Spin");
  notifier->CloseAll();
  // These are the ids the server handed out, so the notifier must have kept each reply. A second
  // CloseAll has none left to send.
  EXPECT_EQ(server.closed(), (std::vector<guint32>{41, 42}));
  notifier->CloseAll();
  EXPECT_EQ(server.closed().size(), 2u) << "closed once";
}

}  // namespace
}  // namespace ss::test
