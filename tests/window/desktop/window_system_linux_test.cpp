// Linux's own wait: the pads' device monitors found among the process's sockets, and the wait on
// the X connection and the monitors, woken by the window system, by a monitor, by an event Xlib
// has already read, or by its time running out. The wait's cases need an X server (the CTest
// entry e2e.event-wait gives them one) and are skipped without it.
#include "window/window_system.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>
// Xlib's None and Bool would clash with Google Test's names: after it.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace kvondaci {
namespace {

// A file descriptor of the test's, closed as it goes.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

Fd DeviceEventSocket() {
  return Fd(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT));
}

// Sockets of other kinds beside them are never taken for monitors; more than SDL's two are
// none of them, so none is taken.
TEST(PadMonitors, TheDeviceEventSocketsAloneAndNoneBeyondSdlsTwo) {
  ASSERT_TRUE(FindPadMonitors().empty()) << "a device monitor was open before the test";
  std::vector<Fd> decoys;
  decoys.emplace_back(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
  std::array<int, 2> pair{-1, -1};
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair.data()), 0);
  decoys.emplace_back(pair[0]);
  decoys.emplace_back(pair[1]);
  ASSERT_EQ(pipe(pair.data()), 0);
  decoys.emplace_back(pair[0]);
  decoys.emplace_back(pair[1]);
  for (const Fd& d : decoys)
    ASSERT_GE(d.Get(), 0);

  struct Case {
    int Monitors;
    bool Found;
  };
  for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, false}}) {
    SCOPED_TRACE(c.Monitors);
    std::vector<Fd> monitors;
    std::vector<int> expected;
    for (int i = 0; i < c.Monitors; ++i) {
      monitors.push_back(DeviceEventSocket());
      ASSERT_GE(monitors.back().Get(), 0);
      if (c.Found) expected.push_back(monitors.back().Get());
    }
    std::vector<int> found = FindPadMonitors();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
  }
}

// Where the window is none of X11's, SDL's own wait serves.
TEST(WaitOnWindowSystem, NothingWithoutAnX11Window) {
  EXPECT_FALSE(WaitOnWindowSystem(nullptr, {}, 0).has_value());
}

// An X11 window of SDL's, on the server DISPLAY names; skipped without one.
class OnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    Display* probe = XOpenDisplay(nullptr);
    if (probe == nullptr) GTEST_SKIP() << "no X server";
    XCloseDisplay(probe);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("wait", 0, 0, 32, 24, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window_, &info));
    display_ = info.info.x11.display;
    xwindow_ = info.info.x11.window;
    // What SDL has to say of the new window is read before each case.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    XSync(display_, True);
  }
  void TearDown() override {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  // A message to the window over a connection of its own, as another client sends one.
  void SendFromAnotherClient() {
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = xwindow_;
    message.xclient.message_type = XInternAtom(other, "KVONDACI_TEST", False);
    message.xclient.format = 32;
    XSendEvent(other, xwindow_, False, NoEventMask, &message);
    XSync(other, False);
    XCloseDisplay(other);
  }

  SDL_Window* window_ = nullptr;
  Display* display_ = nullptr;
  Window xwindow_ = 0;
};

TEST_F(OnX11, TheWaitEndsForWhatWakesItAndOtherwiseRunsOut) {
  std::array<int, 2> monitor{-1, -1};
  ASSERT_EQ(pipe(monitor.data()), 0);
  const Fd readEnd(monitor[0]), writeEnd(monitor[1]);
  const std::array<int, 1> monitors{readEnd.Get()};
  constexpr std::uint64_t kLong = 10000;

  const std::optional<WindowSystemWake> quiet = WaitOnWindowSystem(window_, monitors, 30);
  ASSERT_TRUE(quiet.has_value()) << "no wait of the platform's on an X11 window";
  EXPECT_FALSE(quiet->Events);
  EXPECT_FALSE(quiet->Pads);

  SendFromAnotherClient();
  const std::optional<WindowSystemWake> sent = WaitOnWindowSystem(window_, monitors, kLong);
  ASSERT_TRUE(sent.has_value());
  EXPECT_TRUE(sent->Events) << "a message on the connection did not wake the wait";
  EXPECT_FALSE(sent->Pads);
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

  // The message arrives with the reply to a round trip: Xlib holds it, and the connection has
  // nothing more to read.
  SendFromAnotherClient();
  XSync(display_, False);
  const std::optional<WindowSystemWake> held = WaitOnWindowSystem(window_, monitors, kLong);
  ASSERT_TRUE(held.has_value());
  EXPECT_TRUE(held->Events) << "the wait slept over an event that Xlib had already read";
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

  ASSERT_EQ(write(writeEnd.Get(), "x", 1), 1);
  const std::optional<WindowSystemWake> pad = WaitOnWindowSystem(window_, monitors, kLong);
  ASSERT_TRUE(pad.has_value());
  EXPECT_TRUE(pad->Pads) << "a monitor with something to read did not wake the wait";
  EXPECT_FALSE(pad->Events);
  // Unread, it wakes the next wait too: the loop's look after SDL's read finds it so.
  const std::optional<WindowSystemWake> again = WaitOnWindowSystem(window_, monitors, 0);
  ASSERT_TRUE(again.has_value());
  EXPECT_TRUE(again->Pads);
}

}  // namespace
}  // namespace kvondaci
