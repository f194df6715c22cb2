// Linux: the X11 window's class and Motif hints, the pointer, the resource database, the
// window manager and the window's real size asked of the X server, what Wayland shows, the GPU
// device nodes, and the loop's wait on the X connection and SDL's pad monitors.
#include "window/desktop/window_system_desktop.h"
#include "window/display_scale.h"
#include "window/window_system.h"

#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#endif
#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <linux/netlink.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <vector>

namespace kvondaci {

namespace {
// The Motif hints record: flags, functions, decorations, input mode, status.
constexpr long kHintsFunctions = 1L << 0;
constexpr long kHintsDecorations = 1L << 1;
constexpr long kFunctionMove = 1L << 2;
constexpr long kFunctionClose = 1L << 5;
constexpr long kDecorBorder = 1L << 1;
constexpr long kDecorTitle = 1L << 3;
constexpr int kHintsFields = 5;

// SDL opens two pad monitors, its joystick driver's and its HID driver's; more sockets of the
// kind are not all SDL's, and one that SDL never reads would wake every wait.
constexpr std::size_t kMostPadMonitors = 2;

// Whether `fd` is a socket on which the kernel's device events arrive (udev's come the same way).
bool IsDeviceEventSocket(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode)) return false;
  int domain = 0, protocol = 0;
  socklen_t size = sizeof domain;
  if (getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &size) != 0 || domain != AF_NETLINK) {
    return false;
  }
  size = sizeof protocol;
  return getsockopt(fd, SOL_SOCKET, SO_PROTOCOL, &protocol, &size) == 0 &&
         protocol == NETLINK_KOBJECT_UEVENT;
}

#if defined(SDL_VIDEO_DRIVER_X11)
XErrorHandler previousErrorHandler = nullptr;

// Whether SDL's pointer over the window can be trusted: not since the window last moved, until
// SDL's position changes (a motion event came).
struct PointerFollow {
  SDL_Window* Window = nullptr;
  SDL_Point WindowAt{0, 0};
  bool Stale = true;
  SDL_Point SdlAtMove{0, 0};
};

int OnXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previousErrorHandler != nullptr ? previousErrorHandler(display, error) : 0;
}

// The most items of a property read: _NET_SUPPORTED names a few hundred atoms at most.
constexpr long kPropertyItems = 1024;
bool propertyFailed = false;
int NoteXError(Display*, XErrorEvent*) {
  propertyFailed = true;
  return 0;
}

// A property of 32-bit items of `window` (Xlib hands each as a long); empty where the property
// or the window itself is not there, which is no error here.
std::vector<unsigned long> WindowProperty(Display* display, Window window, const char* name,
                                          Atom type) {
  const Atom property = XInternAtom(display, name, True);
  if (property == None) return {};
  XSync(display, False);
  propertyFailed = false;
  const XErrorHandler handler = XSetErrorHandler(NoteXError);
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, window, property, 0, kPropertyItems, False, type,
                                        &actualType, &format, &count, &after, &data);
  XSync(display, False);
  XSetErrorHandler(handler);
  std::vector<unsigned long> items;
  if (status == Success && !propertyFailed && data != nullptr && actualType == type &&
      format == 32) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    items.assign(values, values + count);
  }
  if (data != nullptr) XFree(data);
  return items;
}

// A window manager names a window of its own on the root, which names itself back; one that has
// ended leaves the root's name behind.
bool WindowManagerRuns(Display* display, Window root) {
  const std::vector<unsigned long> check =
      WindowProperty(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (check.empty()) return false;
  const std::vector<unsigned long> self =
      WindowProperty(display, check.front(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  return !self.empty() && self.front() == check.front();
}

bool X11Info(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}
#endif
}  // namespace

void PrepareWindowSystem(const char* windowClass) {
  // SDL 2.26 reads the X11 class from the environment when it opens the display.
  setenv("SDL_VIDEO_X11_WMCLASS", windowClass, 1);
#if defined(SDL_VIDEO_DRIVER_X11)
  // SDL wakes its event wait with a message to the window over a second connection; one still
  // on its way when the window is destroyed comes back as an error when SDL closes that
  // connection, and Xlib's own handler would end the program with code 1. Such an error is
  // dropped; every other goes to the handler that was there before. SDL keeps the handler it
  // finds at start-up and puts it back before it closes its connections, so this one stays in
  // place to the end.
  previousErrorHandler = XSetErrorHandler(OnXError);
#endif
}

void SetFixedFrameHints(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  const Atom hintsAtom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  if (hintsAtom == None) return;
  // A close stays possible, so the window manager and the task bar can still end the game.
  const std::array<long, kHintsFields> hints = {kHintsFunctions | kHintsDecorations,
                                                kFunctionMove | kFunctionClose,
                                                kDecorBorder | kDecorTitle, 0, 0};
  XChangeProperty(display, info.info.x11.window, hintsAtom, hintsAtom, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(hints.data()), kHintsFields);
  // SDL 2.26 stores the title's UTF-8 bytes in WM_NAME under the Latin-1 type STRING, so tools
  // that read WM_NAME show "KvondÃ¡ci". Xlib converts it properly: Latin-1 where that holds
  // every character, as "Kvondáci" does, compound text otherwise.
  const char* title = SDL_GetWindowTitle(window);
  Xutf8SetWMProperties(display, info.info.x11.window, title, title, nullptr, 0, nullptr, nullptr,
                       nullptr);
  XFlush(display);
#else
  (void)window;
#endif
}

std::optional<TPoint> PointerInWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return std::nullopt;
  // A Wayland compositor tells a client neither where its window is nor where the pointer is
  // off its surfaces (SDL puts the window at its output's corner): the pointer where it was last
  // over the window.
  if (info.subsystem == SDL_SYSWM_WAYLAND) {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    return TPoint{x, y};
  }
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  // Over the window SDL follows the pointer through the motion events the server sends it, so
  // where it has the pointer its position needs no round trip to the server (one a frame, a
  // tenth of the loop's time). That position goes stale where the window moves under a pointer
  // standing still, which sends no motion event: from a move on, the server is asked until
  // SDL's position has moved off what it said at the move.
  SDL_Point sdl{0, 0}, at{0, 0};
  SDL_GetMouseState(&sdl.x, &sdl.y);
  SDL_GetWindowPosition(window, &at.x, &at.y);
  static PointerFollow follow;
  if (follow.Window != window || follow.WindowAt.x != at.x || follow.WindowAt.y != at.y) {
    follow = {window, at, true, sdl};
  } else if (follow.Stale && (sdl.x != follow.SdlAtMove.x || sdl.y != follow.SdlAtMove.y)) {
    follow.Stale = false;
  }
  if (SDL_GetMouseFocus() == window && !follow.Stale) return TPoint{sdl.x, sdl.y};
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned int buttons = 0;
  if (!XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &rootX, &rootY,
                     &windowX, &windowY, &buttons)) {
    return std::nullopt;
  }
  return TPoint{windowX, windowY};
#else
  return std::nullopt;
#endif
}

std::optional<std::string> DesktopResource(SDL_Window* window, std::string_view name) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  // The root window's RESOURCE_MANAGER as it stood when SDL opened the display.
  const char* database = XResourceManagerString(info.info.x11.display);
  if (database == nullptr) return std::nullopt;
  if (const std::optional<std::string_view> value = ResourceValue(database, name)) {
    return std::string(*value);
  }
  return std::nullopt;
#else
  (void)window;
  (void)name;
  return std::nullopt;
#endif
}

// The desktop's scale comes from its resources (DesktopResource) or the compositor; a window's
// DPI never changes on its own.
void FollowDpiChanges(SDL_Window*) {}
std::optional<int> WindowDpi(SDL_Window*) { return std::nullopt; }

bool ShowsWithoutDrawing(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  return !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND;
}

bool HasGpuDevice() {
  std::error_code ec;
  if (std::filesystem::exists("/dev/nvidia0", ec)) return true;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

bool WindowSystemGrantsFullscreen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  if (!X11Info(window, info)) return true;
  Display* display = info.info.x11.display;
  const Window root = DefaultRootWindow(display);
  if (!WindowManagerRuns(display, root)) return false;
  const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
  const std::vector<unsigned long> supported =
      WindowProperty(display, root, "_NET_SUPPORTED", XA_ATOM);
  return fullscreen != None &&
         std::find(supported.begin(), supported.end(), fullscreen) != supported.end();
#else
  (void)window;
  return true;
#endif
}

std::optional<SDL_Point> GrantedSizeInPixels(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  if (!X11Info(window, info)) return std::nullopt;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) {
    return std::nullopt;
  }
  return SDL_Point{attributes.width, attributes.height};
#else
  (void)window;
  return std::nullopt;
#endif
}

std::vector<int> FindPadMonitors() {
  std::vector<int> monitors;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    const std::string name = entry.path().filename().string();
    int fd = -1;
    if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc{}) continue;
    if (IsDeviceEventSocket(fd)) monitors.push_back(fd);
  }
  if (ec || monitors.size() > kMostPadMonitors) return {};
  return monitors;
}

std::optional<WindowSystemWake> WaitOnWindowSystem(SDL_Window* window,
                                                   std::span<const int> padMonitors,
                                                   std::optional<std::uint64_t> timeoutMs) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  if (padMonitors.size() > kMostPadMonitors || !X11Info(window, info)) return std::nullopt;
  Display* display = info.info.x11.display;
  // What SDL left in Xlib's output goes out before the sleep, and events that Xlib or xcb have
  // already read off the connection (with the reply to SDL's sync after a frame) would not wake
  // it: the queue is to be read at once.
  if (XEventsQueued(display, QueuedAfterFlush) > 0) return WindowSystemWake{true, false};
  std::array<pollfd, 1 + kMostPadMonitors> watched{};
  watched[0] = {ConnectionNumber(display), POLLIN, 0};
  for (std::size_t i = 0; i < padMonitors.size(); ++i)
    watched[1 + i] = {padMonitors[i], POLLIN, 0};
  const int timeout =
      timeoutMs ? static_cast<int>(std::min<std::uint64_t>(*timeoutMs, INT_MAX)) : -1;
  const int ready = poll(watched.data(), 1 + padMonitors.size(), timeout);
  if (ready == 0) return WindowSystemWake{};
  // SDL makes a quit of SIGINT and SIGTERM as it reads its queue; an error on the connection is
  // SDL's to find there too.
  if (ready < 0) return WindowSystemWake{true, false};
  const auto stirred = [](const pollfd& p) { return p.revents != 0; };
  return WindowSystemWake{
      stirred(watched[0]),
      std::any_of(watched.begin() + 1, watched.begin() + 1 + padMonitors.size(), stirred)};
#else
  (void)window;
  (void)padMonitors;
  (void)timeoutMs;
  return std::nullopt;
#endif
}

bool ShowPlatformErrorBox(const std::string&, const std::string&) { return false; }

}  // namespace kvondaci
