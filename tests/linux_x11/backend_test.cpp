// The X11 backend on a private desktop with openbox and a tint2 panel: the
// desktop queries against the window manager's own frames, the bird's
// shaped window and its surface, the pointer and buttons on it, and the
// frame statistics. Test windows belong to a second connection (peer), as
// other programs' windows would.
// GoogleTest before Xlib, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <X11/extensions/shape.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "linux_x11/x11_peer.h"
#include "platform/linux/x11_internal.h"
#include "platform/platform.h"

// The software renderer keeps a few allocations until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libOSMesa.so\n"; }

namespace {

using platform::WindowHandle;

WindowHandle H(Window w) { return reinterpret_cast<WindowHandle>(static_cast<uintptr_t>(w)); }
Window X(WindowHandle h) { return static_cast<Window>(reinterpret_cast<uintptr_t>(h)); }

// ---- desktop queries ------------------------------------------------------

// What the backend read of other windows stands until a drain of events
// takes the news of a change. The round trip makes sure the events the
// peer's changes caused have reached this connection.
void TakeDesktopEvents() {
  XSync(x11::Connection(), False);
  platform::DrainMessages();
}

TEST(DesktopQueries, ActiveWindowAndItsFramedRectangle) {
  const Window w = peer::MakeWindow(200, 150, 400, 300, "perch");
  ASSERT_TRUE(peer::Activate(w));
  EXPECT_EQ(X(platform::ForegroundWindow()), w);

  // The outer rectangle is the window manager's frame, title bar included.
  const peer::Box frame = peer::Geometry(peer::FrameOf(w));
  platform::Rect r{};
  ASSERT_TRUE(platform::WindowRectangle(H(w), &r));
  EXPECT_EQ(r.left, frame.x);
  EXPECT_EQ(r.top, frame.y);
  EXPECT_EQ(r.right, frame.x + frame.width);
  EXPECT_EQ(r.bottom, frame.y + frame.height);
  EXPECT_LT(r.top, peer::Geometry(w).y) << "the title bar lies above the drawn area";

  // The drawn area's corner on the screen.
  const peer::Box inner = peer::Geometry(w);
  platform::Point origin{};
  ASSERT_TRUE(platform::MapClientOrigin(H(w), nullptr, &origin));
  EXPECT_EQ(origin.x, inner.x);
  EXPECT_EQ(origin.y, inner.y);
  EXPECT_TRUE(platform::WindowExists(H(w)));
  EXPECT_TRUE(platform::WindowVisible(H(w)));
  EXPECT_EQ(platform::ParentWindow(H(w)), nullptr);

  // An owned dialog names its owner; its corner is given relative to the owner's.
  const Window dialog = peer::MakeWindow(300, 250, 200, 100, "owned", 0, w);
  EXPECT_EQ(X(platform::ParentWindow(H(dialog))), w);
  platform::Point relative{};
  ASSERT_TRUE(platform::MapClientOrigin(H(dialog), H(w), &relative));
  EXPECT_EQ(relative.x, peer::Geometry(dialog).x - inner.x);
  EXPECT_EQ(relative.y, peer::Geometry(dialog).y - inner.y);
  peer::Destroy(dialog);
  peer::Destroy(w);
}

TEST(DesktopQueries, MinimisedAndVanishedWindows) {
  const Window w = peer::MakeWindow(100, 100, 300, 200, "short-lived");
  platform::Rect r{};
  platform::Point p{};
  ASSERT_TRUE(platform::WindowVisible(H(w)));
  ASSERT_TRUE(platform::WindowRectangle(H(w), &r));
  ASSERT_TRUE(platform::MapClientOrigin(H(w), nullptr, &p));
  peer::Minimise(w);
  TakeDesktopEvents();
  EXPECT_TRUE(platform::WindowExists(H(w)));
  EXPECT_FALSE(platform::WindowVisible(H(w)));

  // Every query on a window that is gone fails quietly.
  peer::Destroy(w);
  TakeDesktopEvents();
  EXPECT_FALSE(platform::WindowExists(H(w)));
  EXPECT_FALSE(platform::WindowVisible(H(w)));
  EXPECT_EQ(platform::ParentWindow(H(w)), nullptr);
  EXPECT_FALSE(platform::WindowRectangle(H(w), &r));
  EXPECT_FALSE(platform::MapClientOrigin(H(w), nullptr, &p));
  // The program goes on using the display afterwards.
  int sw = 0, sh = 0;
  platform::PrimaryScreenSize(&sw, &sh);
  EXPECT_EQ(sw, 1600);
  EXPECT_EQ(sh, 900);
}

TEST(DesktopQueries, AnswersFollowMovesActivationAndOwnersOnceTheEventsAreTaken) {
  const Window w = peer::MakeWindow(150, 120, 300, 200, "changing");
  ASSERT_TRUE(peer::Activate(w));
  TakeDesktopEvents();
  EXPECT_EQ(X(platform::ForegroundWindow()), w);
  platform::Rect r{};
  platform::Point origin{};
  ASSERT_TRUE(platform::WindowRectangle(H(w), &r));
  ASSERT_TRUE(platform::MapClientOrigin(H(w), nullptr, &origin));
  EXPECT_EQ(platform::ParentWindow(H(w)), nullptr);

  // Moved by its program (the window manager moves the frame around it).
  const int x_before = peer::Geometry(w).x;
  peer::MoveTo(w, 600, 420);
  ASSERT_TRUE(peer::WaitFor([&] { return peer::Geometry(w).x != x_before; }));
  TakeDesktopEvents();
  const peer::Box frame = peer::Geometry(peer::FrameOf(w));
  ASSERT_TRUE(platform::WindowRectangle(H(w), &r));
  EXPECT_EQ(r.left, frame.x);
  EXPECT_EQ(r.top, frame.y);
  ASSERT_TRUE(platform::MapClientOrigin(H(w), nullptr, &origin));
  EXPECT_EQ(origin.x, peer::Geometry(w).x);
  EXPECT_EQ(origin.y, peer::Geometry(w).y);

  // It starts drawing its own frame, with an invisible border (a property
  // of its own, which the window manager does not act on).
  const unsigned long border[4] = {10, 10, 6, 6};
  XChangeProperty(peer::Connection(), w, peer::Atom_("_GTK_FRAME_EXTENTS"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(border), 4);
  XSync(peer::Connection(), False);
  TakeDesktopEvents();
  ASSERT_TRUE(platform::MapClientOrigin(H(w), nullptr, &origin));
  EXPECT_EQ(origin.x, peer::Geometry(w).x + 10);
  EXPECT_EQ(origin.y, peer::Geometry(w).y + 6);

  // Another window becomes the active one, and then the first one's owner.
  const Window other = peer::MakeWindow(300, 300, 200, 150, "other");
  ASSERT_TRUE(peer::Activate(other));
  TakeDesktopEvents();
  EXPECT_EQ(X(platform::ForegroundWindow()), other);
  XSetTransientForHint(peer::Connection(), w, other);
  XSync(peer::Connection(), False);
  TakeDesktopEvents();
  EXPECT_EQ(X(platform::ParentWindow(H(w))), other);
  peer::Destroy(other);
  peer::Destroy(w);
}

TEST(DesktopQueries, ThePanelIsTheTaskbar) {
  platform::Rect r{};
  ASSERT_TRUE(platform::TaskbarRectangle(&r));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 870);
  EXPECT_EQ(r.right, 1600);
  EXPECT_EQ(r.bottom, 900);
}

// Run on icewm's desktop (its own CTest entry): its taskbar is no dock
// window and sits inside frames of icewm's own, below the root's children;
// the work area icewm publishes leaves it out, and so does the monitor's.
TEST(IceWm, TheMonitorsWorkAreaEndsAtTheTopOfTheTaskbar) {
  const Window taskbar = peer::FindByClass(DefaultRootWindow(peer::Connection()), "TaskBar");
  ASSERT_NE(taskbar, 0u);
  const peer::Box bar = peer::Geometry(taskbar);
  ASSERT_GT(bar.y, 450) << "icewm's taskbar sits at the bottom";
  TakeDesktopEvents();
  std::vector<platform::Monitor> monitors;
  platform::Monitors(&monitors);
  ASSERT_EQ(monitors.size(), 1u);
  EXPECT_EQ(monitors[0].work_area.bottom, bar.y);
  EXPECT_EQ(monitors[0].work_area.top, 0);
  platform::Rect dock{};
  EXPECT_FALSE(platform::TaskbarRectangle(&dock)) << "not a dock panel: the work area gives the ground";
}

// The monitor's work area leaves out tint2's panel along the bottom.
TEST(DesktopQueries, TheMonitorsWorkAreaEndsAtThePanel) {
  TakeDesktopEvents();
  std::vector<platform::Monitor> monitors;
  platform::Monitors(&monitors);
  ASSERT_EQ(monitors.size(), 1u);
  EXPECT_EQ(monitors[0].work_area.bottom, 870);
  EXPECT_EQ(monitors[0].work_area.top, 0);
}

// The monitors are read again only after an event that may change them: a
// quiet desktop, or one where a window is dragged about, costs no request.
TEST(DesktopQueries, TheMonitorsAreKeptWhileWindowsOnlyMove) {
  const Window w = peer::MakeWindow(300, 200, 400, 300, "dragged");
  TakeDesktopEvents();
  std::vector<platform::Monitor> monitors;
  platform::Monitors(&monitors);
  TakeDesktopEvents();
  unsigned long before = NextRequest(x11::Connection());
  for (int i = 0; i < 10; ++i) platform::Monitors(&monitors);
  EXPECT_EQ(NextRequest(x11::Connection()), before) << "a quiet desktop";
  for (int x = 320; x <= 400; x += 40) {
    peer::MoveTo(w, x, 220);
    XSync(peer::Connection(), False);
    TakeDesktopEvents();
    before = NextRequest(x11::Connection());
    platform::Monitors(&monitors);
    EXPECT_EQ(NextRequest(x11::Connection()), before) << "a window moved to " << x;
  }
  ASSERT_EQ(monitors.size(), 1u);
  EXPECT_EQ(monitors[0].work_area.bottom, 870);
  peer::Destroy(w);
}

// Run on a desktop without a window manager (its own CTest entry).
TEST(NoWindowManager, NoActiveWindowAndNoTaskbar) {
  // A dock window reserving the bottom edge, which no manager looks after.
  const Window dock = XCreateSimpleWindow(peer::Connection(), DefaultRootWindow(peer::Connection()), 0, 870,
                                          1600, 30, 0, 0, 0);
  const Atom dock_type = peer::Atom_("_NET_WM_WINDOW_TYPE_DOCK");
  XChangeProperty(peer::Connection(), dock, peer::Atom_("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dock_type), 1);
  const unsigned long strut[12] = {0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 1599};
  XChangeProperty(peer::Connection(), dock, peer::Atom_("_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
  XMapWindow(peer::Connection(), dock);
  XSync(peer::Connection(), False);
  EXPECT_EQ(platform::ForegroundWindow(), nullptr);
  platform::Rect r{};
  EXPECT_FALSE(platform::TaskbarRectangle(&r));
  peer::Destroy(dock);
}

// ---- the bird's window ----------------------------------------------------

struct Calls {
  std::string order;
  int moved = 0, left = 0, right = 0, closed = 0;
  int moved_x = -1, moved_y = -1;  // the last move, in the window's client coordinates
} calls;

constexpr int kW = 200, kH = 100;

void OnCreated() { calls.order += "created "; }
void OnResized(int width, int height) {
  calls.order += "resized " + std::to_string(width) + "x" + std::to_string(height) + " ";
  platform::CreateSurface(width, height);
}
// One frame: black, with a red block whose bottom-left corner is (10, 10)
// counted from the bottom, 50 x 30 pixels.
void OnPaint() {
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  glScissor(10, 10, 50, 30);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  platform::PresentSurfacePart(0, 0, kW, kH);
}
void OnMoved(int x, int y) {
  ++calls.moved;
  calls.moved_x = x;
  calls.moved_y = y;
}
void OnLeft() { ++calls.left; }
void OnRight() { ++calls.right; }
void OnClose() { ++calls.closed; }

WindowHandle bird = nullptr;

// The bird's window, made once for the tests below, at (300, 300).
WindowHandle Bird() {
  if (bird) return bird;
  platform::HostWindowHandlers handlers{};
  handlers.created = OnCreated;
  handlers.resized = OnResized;
  handlers.paint = OnPaint;
  handlers.pointer_moved = OnMoved;
  handlers.left_button_down = OnLeft;
  handlers.right_button_down = OnRight;
  handlers.close = OnClose;
  EXPECT_TRUE(platform::RegisterHostWindowClass("Windcourier", handlers));
  unsetenv("LP_NUM_THREADS");
  bird = platform::CreateHostWindow("Windcourier", "Windcourier", kW, kH);
  return bird;
}

// Answers the bird's events until check holds, for at most 10 s.
bool Pump(const std::function<bool()>& check) {
  return peer::WaitFor([&] {
    platform::DrainMessages();
    return check();
  });
}

bool Inside(const XRectangle* rects, int count, int x, int y) {
  for (int i = 0; i < count; ++i) {
    if (x >= rects[i].x && x < rects[i].x + rects[i].width && y >= rects[i].y && y < rects[i].y + rects[i].height) {
      return true;
    }
  }
  return false;
}

TEST(BirdWindow, UnmanagedShapedFromItsFrameAndMappedOnceShaped) {
  ASSERT_NE(Bird(), nullptr);
  const Window w = X(bird);
  EXPECT_EQ(calls.order, "created resized 200x100 ");
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(peer::Connection(), w, &a));
  EXPECT_TRUE(a.override_redirect);
  EXPECT_EQ(a.map_state, IsUnmapped) << "no window before it has a shape";
  XClassHint hint{};
  ASSERT_TRUE(XGetClassHint(peer::Connection(), w, &hint));
  EXPECT_STREQ(hint.res_class, "Windcourier");
  XFree(hint.res_name);
  XFree(hint.res_class);
  char* name = nullptr;
  ASSERT_TRUE(XFetchName(peer::Connection(), w, &name));
  EXPECT_STREQ(name, "Windcourier");
  XFree(name);
  EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "0");

  platform::PlaceHostWindow(bird, 300, 300, kW, kH);
  platform::RepaintHostWindow(bird);
  ASSERT_TRUE(Pump([&] { return peer::Viewable(w); }));
  EXPECT_EQ(peer::Geometry(w).x, 300);
  EXPECT_EQ(peer::Geometry(w).y, 300);

  // The red block sits 10 px above the bottom: window rows 60 to 89.
  for (int kind : {ShapeBounding, ShapeInput}) {
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(peer::Connection(), w, kind, &count, &ordering);
    ASSERT_NE(rects, nullptr) << kind;
    EXPECT_TRUE(Inside(rects, count, 10, 89)) << kind;
    EXPECT_TRUE(Inside(rects, count, 59, 60)) << kind;
    EXPECT_FALSE(Inside(rects, count, 60, 60)) << kind;
    EXPECT_FALSE(Inside(rects, count, 10, 90)) << kind;
    EXPECT_FALSE(Inside(rects, count, 150, 20)) << kind;
    XFree(rects);
  }
  // What the screen shows there is red, not blue: the channels keep their order.
  XImage* shown = XGetImage(peer::Connection(), DefaultRootWindow(peer::Connection()), 300 + 20, 300 + 70, 1, 1,
                            AllPlanes, ZPixmap);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(XGetPixel(shown, 0, 0) & 0xffffffu, 0xff0000u);
  XDestroyImage(shown);
}

// The compositing manager's selection of the peer's screen.
Atom CompositorSelection() {
  char name[32];
  std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", DefaultScreen(peer::Connection()));
  return XInternAtom(peer::Connection(), name, False);
}

// A peer window that owns it, as a compositor would.
Window OwnCompositorSelection() {
  Display* peer_display = peer::Connection();
  const Window owner = XCreateSimpleWindow(peer_display, DefaultRootWindow(peer_display), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(peer_display, CompositorSelection(), owner, CurrentTime);
  XSync(peer_display, False);
  return owner;
}

// Under a compositor (here a peer that only owns the compositing manager's
// selection) the window has an alpha channel, which makes black
// transparent: only the pointer's shape is cut, the drawing shape stays the
// whole window. Run in a process of its own (the window is made once).
TEST(Composited, OnlyThePointersShapeIsCut) {
  Display* peer_display = peer::Connection();
  const Window owner = OwnCompositorSelection();
  ASSERT_NE(Bird(), nullptr);
  ASSERT_TRUE(x11::bird_has_alpha) << "the server offers no 32-bit visual";
  const Window w = X(bird);
  platform::PlaceHostWindow(bird, 300, 300, kW, kH);
  platform::RepaintHostWindow(bird);
  ASSERT_TRUE(Pump([&] { return peer::Viewable(w); }));
  int count = 0, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(peer_display, w, ShapeBounding, &count, &ordering);
  ASSERT_NE(rects, nullptr);
  EXPECT_TRUE(Inside(rects, count, 150, 20)) << "the drawing shape is the whole window";
  EXPECT_TRUE(Inside(rects, count, 10, 89));
  XFree(rects);
  rects = XShapeGetRectangles(peer_display, w, ShapeInput, &count, &ordering);
  ASSERT_NE(rects, nullptr);
  EXPECT_TRUE(Inside(rects, count, 10, 89));
  EXPECT_TRUE(Inside(rects, count, 59, 60));
  EXPECT_FALSE(Inside(rects, count, 60, 60));
  EXPECT_FALSE(Inside(rects, count, 150, 20));
  XFree(rects);
  peer::Destroy(owner);
}

// ---- a restored frame's shape -----------------------------------------------

// The window's shape of one kind, as the server holds it.
std::vector<std::vector<int>> ShapeRectangles(int kind) {
  int count = 0, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(peer::Connection(), X(bird), kind, &count, &ordering);
  std::vector<std::vector<int>> out;
  for (int i = 0; i < count; ++i) out.push_back({rects[i].x, rects[i].y, rects[i].width, rects[i].height});
  if (rects) XFree(rects);
  return out;
}

// The surface's bytes, every row.
std::vector<uint8_t> SurfaceBytes() {
  platform::SurfaceMemory memory;
  std::vector<uint8_t> bytes;
  if (!platform::SurfacePixels(&memory)) return bytes;
  for (int y = 0; y < memory.height; ++y) {
    const uint8_t* row = memory.bottom_row + y * memory.row_step;
    bytes.insert(bytes.end(), row, row + static_cast<size_t>(memory.width) * memory.pixel_bytes);
  }
  return bytes;
}

void WriteSurfaceBytes(const std::vector<uint8_t>& bytes) {
  platform::SurfaceMemory memory;
  ASSERT_TRUE(platform::SurfacePixels(&memory));
  const size_t row_bytes = static_cast<size_t>(memory.width) * memory.pixel_bytes;
  ASSERT_EQ(bytes.size(), row_bytes * memory.height);
  for (int y = 0; y < memory.height; ++y)
    std::memcpy(memory.bottom_row + y * memory.row_step, &bytes[y * row_bytes], row_bytes);
}

// Black, and a red and a green block (bottom-left corners counted from the
// surface's bottom), as OpenGL draws them.
void DrawBlocks(int rx, int ry, int gx, int gy) {
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  glScissor(rx, ry, 30, 12);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glScissor(gx, gy, 8, 25);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  glFlush();
}

// A frame drawn and presented (its box's shape found), another drawn over
// it, then the first written back by the program and presented with the
// shape found for it: the window's shapes and the surface's bytes (alpha
// too, under a compositor) are those the first presentation left.
void ExpectARestoredFrameTakesItsKeptShape() {
  const Window w = X(bird);
  platform::PlaceHostWindow(bird, 300, 300, kW, kH);
  platform::RepaintHostWindow(bird);
  ASSERT_TRUE(Pump([&] { return peer::Viewable(w); }));
  DrawBlocks(20, 30, 70, 20);
  const std::vector<uint8_t> drawn = SurfaceBytes();
  platform::SurfaceShape found;
  found.x0 = 20, found.y0 = 20, found.x1 = 78, found.y1 = 45;
  platform::PresentSurfacePart(0, 0, kW, kH, true, nullptr, &found);
  ASSERT_TRUE(found.known);
  XSync(x11::Connection(), False);
  const std::vector<std::vector<int>> bounding = ShapeRectangles(ShapeBounding), input = ShapeRectangles(ShapeInput);
  const std::vector<uint8_t> presented = SurfaceBytes();
  ASSERT_FALSE(input.empty());

  DrawBlocks(120, 60, 150, 10);
  platform::PresentSurfacePart(0, 0, kW, kH);
  XSync(x11::Connection(), False);
  ASSERT_NE(ShapeRectangles(ShapeInput), input) << "the second frame has a shape of its own";

  WriteSurfaceBytes(drawn);
  platform::PresentSurfacePart(0, 0, kW, kH, false, &found);
  XSync(x11::Connection(), False);
  EXPECT_EQ(ShapeRectangles(ShapeBounding), bounding);
  EXPECT_EQ(ShapeRectangles(ShapeInput), input);
  EXPECT_TRUE(SurfaceBytes() == presented) << "the surface holds other bytes than the first presentation left";
  platform::RepaintHostWindow(bird);  // the handlers' own frame again, for the tests after
  platform::DrainMessages();
}

TEST(BirdWindow, ARestoredFrameTakesItsKeptShape) {
  ASSERT_NE(Bird(), nullptr);
  ASSERT_FALSE(x11::bird_has_alpha);
  ExpectARestoredFrameTakesItsKeptShape();
}

// The screen's pixels in a box, as 0xRRGGBB, row by row.
std::vector<uint32_t> ScreenPixels(int x, int y, int width, int height) {
  std::vector<uint32_t> pixels;
  XImage* shown = XGetImage(peer::Connection(), DefaultRootWindow(peer::Connection()), x, y,
                            static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!shown) return pixels;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) pixels.push_back(XGetPixel(shown, column, row) & 0xffffffu);
  }
  XDestroyImage(shown);
  return pixels;
}

TEST(Composited, ARestoredFrameTakesItsKeptShapeAndAlpha) {
  const Window owner = OwnCompositorSelection();
  ASSERT_NE(Bird(), nullptr);
  ASSERT_TRUE(x11::bird_has_alpha) << "the server offers no 32-bit visual";
  ExpectARestoredFrameTakesItsKeptShape();
  peer::Destroy(owner);
}

// Under picom with its shadows on (run_on_desktop.sh --compositor=picom),
// the screen around the red block, a shadow's reach
// beyond the window on every side, is the plain desktop (the colour of a
// point far from the bird), and once the bird has moved on its old place is
// the desktop again. Run in a process of its own.
TEST(RealCompositor, NoShadowAroundTheBirdAndNoTrail) {
  Display* peer_display = peer::Connection();
  const Atom selection = CompositorSelection();
  ASSERT_TRUE(peer::WaitFor([&] { return XGetSelectionOwner(peer_display, selection) != 0; }, 30.0));
  ASSERT_NE(Bird(), nullptr);
  ASSERT_TRUE(x11::bird_has_alpha) << "the compositor was up before the window: it gets an alpha channel";
  constexpr int kMargin = 40, kX = 300, kY = 300;
  constexpr int kBoxX = kX - kMargin, kBoxY = kY - kMargin, kBoxW = kW + 2 * kMargin, kBoxH = kH + 2 * kMargin;
  // The red block: window columns 10 to 59, rows 60 to 89.
  const auto in_block = [&](int bx, int by) {
    const int x = bx - kMargin, y = by - kMargin;
    return x >= 10 && x < 60 && y >= 60 && y < 90;
  };
  // How many pixels of the box are not what they should be.
  const auto wrong_pixels = [&](bool bird_there) {
    const std::vector<uint32_t> far = ScreenPixels(100, 100, 1, 1);
    const std::vector<uint32_t> box = ScreenPixels(kBoxX, kBoxY, kBoxW, kBoxH);
    if (far.empty() || box.size() != static_cast<size_t>(kBoxW * kBoxH)) return -1;
    int count = 0;
    for (int by = 0; by < kBoxH; ++by) {
      for (int bx = 0; bx < kBoxW; ++bx) {
        const uint32_t expected = bird_there && in_block(bx, by) ? 0xff0000u : far[0];
        if (box[static_cast<size_t>(by * kBoxW + bx)] != expected) ++count;
      }
    }
    return count;
  };
  const Window w = X(bird);
  platform::PlaceHostWindow(bird, kX, kY, kW, kH);
  platform::RepaintHostWindow(bird);
  ASSERT_TRUE(Pump([&] { return peer::Viewable(w); }));
  // The compositor paints in its own time: the box settles within the wait.
  int wrong = 0;
  EXPECT_TRUE(Pump([&] { return (wrong = wrong_pixels(true)) == 0; }))
      << wrong << " pixels around the bird are not the desktop's";

  platform::PlaceHostWindow(bird, kX + 400, kY, kW, kH);
  platform::RepaintHostWindow(bird);
  EXPECT_TRUE(Pump([&] { return (wrong = wrong_pixels(false)) == 0; }))
      << wrong << " pixels of the bird's old place are not the desktop's";
}

TEST(BirdWindow, PointerAndButtonsOnlyOverDrawnPixels) {
  ASSERT_NE(Bird(), nullptr);
  const Window w = X(bird);
  platform::PlaceHostWindow(bird, 300, 300, kW, kH);
  platform::RepaintHostWindow(bird);
  ASSERT_TRUE(Pump([&] { return peer::Viewable(w); }));
  // A window of another program below the bird's box.
  const Window below = peer::MakeWindow(250, 250, 400, 300, "below", ButtonPressMask);
  platform::PlaceHostWindow(bird, 300, 300, kW, kH);
  XSync(peer::Connection(), False);
  peer::Received(below, ButtonPress);

  // Over a black pixel of the box: the bird sees nothing, the click reaches the window below.
  calls = Calls{calls.order};
  ASSERT_TRUE(peer::Tool("xdotool mousemove 450 320 sleep 0.1 mousemove 452 322 click 1"));
  EXPECT_TRUE(peer::WaitFor([&] { return peer::Received(below, ButtonPress); }));
  platform::DrainMessages();
  EXPECT_EQ(calls.moved, 0);
  EXPECT_EQ(calls.left, 0);

  // Over the red block: moves and both buttons reach the core.
  ASSERT_TRUE(peer::Tool("xdotool mousemove 320 370 sleep 0.1 mousemove 322 372"));
  EXPECT_TRUE(Pump([&] { return calls.moved_x == 22 && calls.moved_y == 72; }))
      << "last move at " << calls.moved_x << "," << calls.moved_y;
  ASSERT_TRUE(peer::Tool("xdotool click 1"));
  EXPECT_TRUE(Pump([&] { return calls.left == 1; }));
  ASSERT_TRUE(peer::Tool("xdotool click 3"));
  EXPECT_TRUE(Pump([&] { return calls.right == 1; }));
  EXPECT_FALSE(peer::Received(below, ButtonPress));
  peer::Tool("xdotool mousemove 10 10");
  peer::Destroy(below);
}

TEST(BirdWindow, FrameStatisticsAreWindowProperties) {
  ASSERT_NE(Bird(), nullptr);
  platform::PublishFrameStatistics(bird, 1300, 1234);
  platform::DrainMessages();  // sends what is queued
  EXPECT_TRUE(peer::WaitFor([&] {
    const std::vector<unsigned long> frames = peer::Property32(X(bird), "WcFrames", XA_CARDINAL);
    return frames.size() == 1 && frames[0] == 1234;
  }));
  EXPECT_EQ(peer::Property32(X(bird), "WcPasses", XA_CARDINAL), std::vector<unsigned long>{1300});
  EXPECT_EQ(peer::Property32(X(bird), "WcCpuMs", XA_CARDINAL).size(), 1u);
}

void SendCloseRequest() {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = X(bird);
  e.xclient.message_type = peer::Atom_("WM_PROTOCOLS");
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(peer::Atom_("WM_DELETE_WINDOW"));
  XSendEvent(peer::Connection(), X(bird), False, NoEventMask, &e);
  XFlush(peer::Connection());
}

// A close request from outside (a session ending, a tool) reaches the core.
TEST(BirdWindow, CloseRequestReachesTheCore) {
  ASSERT_NE(Bird(), nullptr);
  SendCloseRequest();
  const int before = calls.closed;
  EXPECT_TRUE(Pump([&] { return calls.closed == before + 1; }));
}

// The frame loop's wait ends early only for what the core handles: exposes
// of the bird's window (each new shape brings several) leave it waiting
// until due; a close request ends it at once.
TEST(BirdWindow, OnlyEventsForTheCoreEndTheWaitEarly) {
  ASSERT_NE(Bird(), nullptr);
  platform::DrainMessages();
  for (int i = 0; i < 3; ++i) {
    XEvent e{};
    e.xexpose.type = Expose;
    e.xexpose.window = X(bird);
    e.xexpose.width = e.xexpose.height = 10;
    XSendEvent(peer::Connection(), X(bird), False, ExposureMask, &e);
  }
  XFlush(peer::Connection());
  constexpr uint64_t kDueUs = 300000;
  uint64_t start = platform::MonotonicMicroseconds();
  platform::WaitForMessagesUntil(start + kDueUs);
  EXPECT_GE(platform::MonotonicMicroseconds() - start, kDueUs) << "an expose ended the wait";

  SendCloseRequest();
  const int before = calls.closed;
  start = platform::MonotonicMicroseconds();
  platform::WaitForMessagesUntil(start + 30000000);
  EXPECT_LT(platform::MonotonicMicroseconds() - start, 30000000u) << "the close request did not end the wait";
  platform::DrainMessages();
  EXPECT_EQ(calls.closed, before + 1);
}

}  // namespace
