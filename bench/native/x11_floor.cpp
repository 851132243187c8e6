// The X11 window model's floor for bench/native/idle_cost.sh: the bird's
// pictures shown the way the native program shows them, with nothing else.
// An unmanaged window without a compositor's shadow (an ARGB one under a
// compositor, which then gets only the pointer's shape), each picture's
// shape rectangles computed before the run, the changed box copied from a
// shared-memory image, the next picture when it is due. Not shipped.
//   x11_floor FOLDER X Y [PICTURES_PER_SECOND [MOVE_PX]]
// FOLDER holds the "*-bird.png" pictures (one size), shown in name order in
// a loop; MOVE_PX moves the window by that much each picture, back and forth.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>
#include <cairo.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// x1 and y1 are one past the last drawn column and row: a lone pixel at (5, 7) gives the box 5, 7,
// 6, 8.
struct Picture {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the non-black box, rows from the top
  std::vector<uint32_t> pixels;        // the whole picture, rows from the top
  std::vector<XRectangle> shape;       // its runs of non-black pixels
};

bool Load(const std::string& path, bool alpha, int* width, int* height, Picture* out) {
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) return false;
  *width = cairo_image_surface_get_width(png);
  *height = cairo_image_surface_get_height(png);
  const int stride = cairo_image_surface_get_stride(png);
  const unsigned char* data = cairo_image_surface_get_data(png);
  // Black pixels stay at this 0, which an ARGB window shows as fully transparent, so the loop
  // below writes only the runs.
  out->pixels.assign(static_cast<size_t>(*width) * *height, 0);
  // The box starts inside out, so that the first run sets its sides through min and max.
  out->x0 = *width, out->y0 = *height;
  for (int y = 0; y < *height; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    // The header has no step: a black pixel advances x by one, and a run leaves x one past its
    // end.
    for (int x = 0; x < *width;) {
      if ((row[x] & 0xffffffu) == 0) { ++x; continue; }
      const int start = x;
      for (; x < *width && (row[x] & 0xffffffu) != 0; ++x)
        out->pixels[static_cast<size_t>(y) * *width + x] = (row[x] & 0xffffffu) | (alpha ? 0xff000000u : 0u);
      // Columns 10 to 14 of row 3 become {10, 3, 5, 1}. Rows go down and runs go left to right,
      // the order that YXBanded promises to the server in main.
      out->shape.push_back({static_cast<short>(start), static_cast<short>(y), static_cast<unsigned short>(x - start), 1});
      out->x0 = std::min(out->x0, start), out->x1 = std::max(out->x1, x);
      out->y0 = std::min(out->y0, y), out->y1 = y + 1;
    }
  }
  cairo_surface_destroy(png);
  return true;
}

// By convention a compositing manager owns the selection _NET_WM_CM_Sn of its screen n, so having
// an owner is the test.
bool CompositorRunning(Display* d) {
  char name[32];
  std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", DefaultScreen(d));
  return XGetSelectionOwner(d, XInternAtom(d, name, False)) != None;
}

uint64_t NowUs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000000u + static_cast<uint64_t>(t.tv_nsec) / 1000u;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: x11_floor FOLDER X Y [PICTURES_PER_SECOND [MOVE_PX]]\n");
    return 2;
  }
  const int at_x = std::atoi(argv[2]), at_y = std::atoi(argv[3]);
  // Text or 0 becomes 1, which keeps the division for the interval valid.
  const int rate = argc > 4 ? std::max(1, std::atoi(argv[4])) : 25;
  const int move = argc > 5 ? std::atoi(argv[5]) : 0;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  const int screen = DefaultScreen(d);
  XVisualInfo argb{};
  const bool alpha = CompositorRunning(d) && XMatchVisualInfo(d, screen, 32, TrueColor, &argb);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    const std::string name = entry.path().string();
    if (name.size() > 9 && name.compare(name.size() - 9, 9, "-bird.png") == 0) names.push_back(name);
  }
  // A directory iterator gives no particular order.
  std::sort(names.begin(), names.end());
  std::vector<Picture> pictures(names.size());
  int width = 0, height = 0;
  for (size_t i = 0; i < names.size(); ++i)
    if (!Load(names[i], alpha, &width, &height, &pictures[i])) return 1;
  if (pictures.empty()) return 1;

  XSetWindowAttributes attributes{};
  // A border pixel must be given when the depth may differ from the root's: the default border is
  // copied from the parent and would fail with BadMatch. The zeroed background pixmap is None, so
  // the server paints nothing before a picture arrives.
  unsigned long mask = CWOverrideRedirect | CWBackPixmap | CWBorderPixel | CWEventMask;
  attributes.override_redirect = True;
  attributes.event_mask = PointerMotionMask | ButtonPressMask | StructureNotifyMask | ExposureMask;
  Visual* visual = DefaultVisual(d, screen);
  int depth = DefaultDepth(d, screen);
  if (alpha) {
    visual = argb.visual, depth = 32;
    // The window needs a colormap made for its own visual; the root's belongs to another one.
    attributes.colormap = XCreateColormap(d, RootWindow(d, screen), visual, AllocNone);
    mask |= CWColormap;
  }
  const Window w = XCreateWindow(d, RootWindow(d, screen), at_x, at_y, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, depth, InputOutput, visual, mask, &attributes);
  // No compositor's shadow, as on the program's window.
  const unsigned long no_shadow = 0;
  // Xlib takes format 32 data as an array of long, whatever the size of long, hence the type of
  // no_shadow.
  XChangeProperty(d, w, XInternAtom(d, "_COMPTON_SHADOW", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&no_shadow), 1);
  XShmSegmentInfo shm{};
  XImage* image = XShmCreateImage(d, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &shm,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height));
  shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
  shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
  shm.readOnly = True;
  XShmAttach(d, &shm);
  // The server must have attached the segment before its id is marked for removal; after that the
  // memory lasts until the last process detaches.
  XSync(d, False);
  shmctl(shm.shmid, IPC_RMID, nullptr);
  std::memset(image->data, 0, static_cast<size_t>(image->bytes_per_line) * height);
  const GC gc = XCreateGC(d, w, 0, nullptr);
  // Extension event numbers are assigned by the server, so this one is looked up at run time.
  const int completion = XShmGetEventBase(d) + ShmCompletion;

  const uint64_t interval = 1000000u / static_cast<uint64_t>(rate);
  uint64_t due = NowUs();
  int pending = 0, x = at_x, step = move;
  // An index equal to the count means that nothing has been shown yet: there is no old box to
  // join, and the window still has to be mapped.
  size_t shown = pictures.size();
  for (size_t n = 0;; ++n) {
    while (XPending(d)) {
      XEvent event;
      XNextEvent(d, &event);
      if (event.type == completion) --pending;
    }
    // The image's memory is shared, so writing the next picture before the completion event could
    // change pixels the server is still reading.
    while (pending > 0) {  // the server has read the last copy
      XEvent event;
      XNextEvent(d, &event);
      if (event.type == completion) --pending;
    }
    const size_t next = n % pictures.size();
    const Picture& p = pictures[next];
    int x0 = p.x0, y0 = p.y0, x1 = p.x1, y1 = p.y1;
    // The old box is joined in so that its leftovers are overwritten: old columns 10 to 50 and new
    // ones 20 to 60 copy 10 to 60, and the new picture's zeros clear 10 to 19.
    if (shown < pictures.size()) {
      const Picture& o = pictures[shown];
      x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0), x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
    }
    for (int y = y0; y < y1; ++y)
      std::memcpy(image->data + static_cast<size_t>(y) * image->bytes_per_line + static_cast<size_t>(x0) * 4,
                  &p.pixels[static_cast<size_t>(y) * width + x0], static_cast<size_t>(x1 - x0) * 4);
    XShapeCombineRectangles(d, w, ShapeInput, 0, 0, const_cast<XRectangle*>(p.shape.data()),
                            static_cast<int>(p.shape.size()), ShapeSet, YXBanded);
    // Without alpha the black would show as opaque, so the window's outline itself is cut to the
    // runs.
    if (!alpha)
      XShapeCombineRectangles(d, w, ShapeBounding, 0, 0, const_cast<XRectangle*>(p.shape.data()),
                              static_cast<int>(p.shape.size()), ShapeSet, YXBanded);
    // Mapping waits until the shape is set, so the bare rectangle does not appear first.
    if (shown == pictures.size()) XMapRaised(d, w);
    if (move != 0) {
      // With a 100 pixel window on a 1920 pixel screen, x 1818 and step 5 would end at 1923, so
      // the step turns to -5 and x becomes 1813.
      if (x + step < 0 || x + step + width > DisplayWidth(d, screen)) step = -step;
      x += step;
      XMoveWindow(d, w, x, at_y);
    }
    XShmPutImage(d, w, gc, image, x0, y0, x0, y0, static_cast<unsigned>(x1 - x0), static_cast<unsigned>(y1 - y0), True);
    ++pending;
    // Requests left in Xlib's buffer would otherwise wait out the sleep below.
    XFlush(d);
    shown = next;
    // Adding to the previous due time, not to the present, keeps oversleeping from piling up; at
    // 25 pictures a second each step is 40000 microseconds.
    due += interval;
    const uint64_t now = NowUs();
    if (due > now) {
      const timespec pause{static_cast<time_t>((due - now) / 1000000u), static_cast<long>((due - now) % 1000000u) * 1000};
      nanosleep(&pause, nullptr);
    } else {
      // When late, the schedule restarts from now, so missed pictures are not rushed out in a
      // burst.
      due = now;
    }
  }
}
