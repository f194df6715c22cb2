// Test program kvondaci-refusing-wm: the least window manager that says it knows fullscreen and
// never grants one. It names its check window and _NET_WM_STATE_FULLSCREEN on the root, maps
// and configures every window as asked, and drops every _NET_WM_STATE message, so that a
// program's fullscreen request changes nothing on the screen. Runs until its display goes.
//
//   kvondaci-refusing-wm     (on $DISPLAY; prints "managing" once it is the window manager)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <initializer_list>

namespace {

bool anotherManager = false;

int NoteError(Display*, XErrorEvent* error) {
  // Only one client may redirect the root's substructure.
  if (error->error_code == BadAccess) anotherManager = true;
  return 0;
}

void Manage(Display* display) {
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapRequest) {
      XMapWindow(display, event.xmaprequest.window);
    } else if (event.type == ConfigureRequest) {
      const XConfigureRequestEvent& asked = event.xconfigurerequest;
      XWindowChanges changes{
          asked.x,     asked.y,     asked.width, asked.height, asked.border_width,
          asked.above, asked.detail};
      XConfigureWindow(display, asked.window, static_cast<unsigned>(asked.value_mask), &changes);
    }
    // Client messages (_NET_WM_STATE, _NET_ACTIVE_WINDOW) are dropped.
    XFlush(display);
  }
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "kvondaci-refusing-wm: cannot open the display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  XSetErrorHandler(NoteError);
  XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(display, False);
  if (anotherManager) {
    std::fprintf(stderr, "kvondaci-refusing-wm: another window manager runs\n");
    return 1;
  }
  const Window check = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
  const Atom checkAtom = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
  const Atom known[] = {XInternAtom(display, "_NET_WM_STATE", False),
                        XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False)};
  for (const Window holder : {root, check}) {
    XChangeProperty(display, holder, checkAtom, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&check), 1);
  }
  XChangeProperty(display, root, supported, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(known), 2);
  XSync(display, False);
  std::printf("managing\n");
  std::fflush(stdout);
  Manage(display);
}
