// The bird's surface on X11: OpenGL on OSMesa drawing straight into an image
// shared with the X server (MIT-SHM), four bytes a pixel in the window's
// order (blue first), top row first. Presenting a frame cuts the window's
// shape to the frame's non-black pixels, for the pointer and (without a
// compositor) for drawing, then copies the image onto the window. A display that cannot share
// memory (a remote one) gets the same image through the connection.
#include <GL/osmesa.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/linux/x11_internal.h"
#include "platform/linux/x11_shape_runs.h"

namespace {

OSMesaContext context = nullptr;
XImage* image = nullptr;
XShmSegmentInfo shm{};
bool shared = false;
int completion_type = -1;  // the shared-memory extension's completion event
int puts_pending = 0;      // copies of the shared image the server has not yet reported read
GC gc = nullptr;
bool mapped = false;
std::vector<std::vector<x11::ShapeRun>> row_runs;  // the drawn pixels of each window row, top row first
std::vector<XRectangle> shape;           // the shape last given to the window

void DropImage() {
  if (!image) return;
  Display* d = x11::Connection();
  if (shared) {
    XShmDetach(d, &shm);
    XSync(d, False);
    shmdt(shm.shmaddr);
    image->data = nullptr;
  } else {
    std::free(image->data);
    image->data = nullptr;
  }
  XDestroyImage(image);
  image = nullptr;
  shared = false;
  puts_pending = 0;  // the segment is gone: its late completions are not counted
}

// A shared-memory image when the server offers it and can attach it.
bool MakeSharedImage(Display* d, int width, int height) {
  if (!XShmQueryExtension(d)) return false;
  image = XShmCreateImage(d, x11::bird_visual, static_cast<unsigned>(x11::bird_depth), ZPixmap, nullptr, &shm,
                          static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!image) return false;
  shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
  if (shm.shmid < 0) {
    XDestroyImage(image);
    image = nullptr;
    return false;
  }
  shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
  shm.readOnly = True;
  bool attached = false;
  if (shm.shmaddr != reinterpret_cast<char*>(-1)) {
    x11::ErrorTrap trap;
    attached = XShmAttach(d, &shm) && !trap.Failed();
  }
  // Marked for removal now: it goes once both sides have let go.
  shmctl(shm.shmid, IPC_RMID, nullptr);
  if (!attached) {
    if (shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm.shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
    image = nullptr;
    return false;
  }
  shared = true;
  completion_type = XShmGetEventBase(d) + ShmCompletion;
  return true;
}

void MakePlainImage(Display* d, int width, int height) {
  image = XCreateImage(d, x11::bird_visual, static_cast<unsigned>(x11::bird_depth), ZPixmap, 0, nullptr,
                       static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  WC_ASSERT(image);
  image->data = static_cast<char*>(std::calloc(static_cast<size_t>(image->bytes_per_line) * height, 1));
  WC_ASSERT(image->data);
}

// The runs of non-black pixels of rows top .. bottom - 1 (window rows, top
// row first), kept per row, so that a frame that changed only part of the
// surface rescans only that part: columns left .. right - 1 of those rows,
// the rest of each row keeping its runs. With an alpha channel, black pixels
// become transparent and the others opaque, as the colour key of other
// systems draws them. Returns whether any run changed.
bool ScanRows(int left, int top, int right, int bottom) {
  static std::vector<x11::ShapeRun> runs;
  bool changed = false;
  for (int y = top; y < bottom; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(image->data + static_cast<size_t>(y) * image->bytes_per_line);
    std::vector<x11::ShapeRun>& kept = row_runs[static_cast<size_t>(y)];
    x11::RescanRow(row, left, right, x11::bird_has_alpha, kept, &runs);
    if (runs != kept) {
      kept.swap(runs);
      changed = true;
    }
  }
  return changed;
}

// As ScanRows, with the runs of the part taken from a shape found before for
// the same pixels (the part black outside its box) instead of scanned; with
// an alpha channel the part's alpha is set as a scan sets it.
bool TakeRows(const platform::SurfaceShape& known, int left, int top, int right, int bottom) {
  static std::vector<x11::ShapeRun> runs;
  bool changed = false;
  for (int y = top; y < bottom; ++y) {
    const int surface_row = image->height - 1 - y;  // counted from the bottom, as the shape counts
    const bool in_box = surface_row >= known.y0 && surface_row < known.y1;
    const int row_of_box = surface_row - known.y0;
    const x11::ShapeRun* first = known.runs.data();
    const x11::ShapeRun* last = first;
    if (in_box) {
      const size_t i = static_cast<size_t>(row_of_box);
      first += i == 0 ? 0 : known.row_ends[i - 1];
      last += known.row_ends[i];
    }
    std::vector<x11::ShapeRun>& kept = row_runs[static_cast<size_t>(y)];
    x11::TakeRow(left, right, first, last, kept, &runs);
    if (runs != kept) {
      kept.swap(runs);
      changed = true;
    }
    if (x11::bird_has_alpha) {
      uint32_t* row = reinterpret_cast<uint32_t*>(image->data + static_cast<size_t>(y) * image->bytes_per_line);
      x11::SetAlpha(row, left, right);
    }
  }
  return changed;
}

// The runs the window's shape has inside found's box, clipped to it.
void FindShape(platform::SurfaceShape* found) {
  found->row_ends.clear();
  found->runs.clear();
  for (int y = std::max(found->y0, 0); y < std::min(found->y1, image->height); ++y) {
    for (const x11::ShapeRun& r : row_runs[static_cast<size_t>(image->height - 1 - y)]) {
      const int x0 = std::max<int>(r.x, found->x0), x1 = std::min<int>(r.x + r.width, found->x1);
      if (x1 > x0) found->runs.push_back({static_cast<int16_t>(x0), static_cast<int16_t>(x1 - x0)});
    }
    found->row_ends.push_back(static_cast<uint32_t>(found->runs.size()));
  }
  found->known = true;
}

// Gives the window the shape of the runs for the pointer, and without a
// compositor for drawing too. With an alpha channel the compositor already
// leaves the black pixels out, and a drawing shape set anew every frame
// would only make it repaint the window's outline.
void ApplyShape(Display* d) {
  shape.clear();
  for (size_t y = 0; y < row_runs.size(); ++y) {
    for (const x11::ShapeRun& r : row_runs[y]) {
      shape.push_back({r.x, static_cast<short>(y), static_cast<unsigned short>(r.width), 1});
    }
  }
  const int count = static_cast<int>(shape.size());
  if (x11::bird_has_alpha) {
    XShapeCombineRectangles(d, x11::bird_window, ShapeInput, 0, 0, shape.data(), count, ShapeSet, YXBanded);
    return;
  }
  XShapeCombineRectangles(d, x11::bird_window, ShapeBounding, 0, 0, shape.data(), count, ShapeSet, YXBanded);
  XShapeCombineShape(d, x11::bird_window, ShapeInput, 0, 0, x11::bird_window, ShapeBounding, ShapeSet);
}

// Copies the window rows top .. bottom - 1, columns left .. right - 1.
void PutImage(Display* d, int left, int top, int right, int bottom) {
  const unsigned w = static_cast<unsigned>(right - left), h = static_cast<unsigned>(bottom - top);
  if (shared) {
    // The server reports when it has read the image; the next frame waits for
    // that only if it has not come by then (it nearly always has).
    XShmPutImage(d, x11::bird_window, gc, image, left, top, left, top, w, h, True);
    ++puts_pending;
  } else {
    XPutImage(d, x11::bird_window, gc, image, left, top, left, top, w, h);
  }
  XFlush(d);
}

// Presents the part of the frame between window columns left .. right - 1
// and rows top .. bottom - 1: its shape, then its pixels, once OpenGL has
// finished what it drew. The frame's pixels outside that part are those
// presented before. The shape comes from known when it is given (see
// PresentSurfacePart), else from a scan of the part.
void Present(int left, int top, int right, int bottom, bool opengl_drew, const platform::SurfaceShape* known) {
  const bool surface_built = image != nullptr;
  WC_ASSERT(surface_built);
  Display* d = x11::Connection();
  if (context && opengl_drew) glFinish();
  // Until the window shows, every frame is taken and scanned whole.
  if (!mapped) left = 0, top = 0, right = image->width, bottom = image->height, known = nullptr;
  if (known ? TakeRows(*known, left, top, right, bottom) : ScanRows(left, top, right, bottom)) ApplyShape(d);
  // Mapped once it has a shape: a window shown with an empty shape may never
  // be drawn by a compositor.
  if (!mapped && !shape.empty()) {
    XMapRaised(d, x11::bird_window);
    mapped = true;
  }
  PutImage(d, left, top, right, bottom);
}

// The server's report that it has read a copy of the current shared image.
bool IsCompletion(const XEvent& event) {
  return shared && event.type == completion_type &&
         reinterpret_cast<const XShmCompletionEvent&>(event).shmseg == shm.shmseg;
}

Bool MatchCompletion(Display*, XEvent* event, XPointer) { return IsCompletion(*event); }

}  // namespace

namespace x11 {

void NoteCompletion(const XEvent& event) {
  if (puts_pending > 0 && IsCompletion(event)) --puts_pending;
}

void AwaitPuts() {
  Display* d = Connection();
  while (puts_pending > 0) {
    XEvent event;
    XIfEvent(d, &event, MatchCompletion, nullptr);
    --puts_pending;
  }
}

// The whole image is scanned again first: outside the parts presented, the
// surface may hold black that was drawn but not yet made transparent.
void PresentLastFrameAgain() {
  if (!image || !mapped) return;
  Display* d = Connection();
  if (ScanRows(0, 0, image->width, image->height)) ApplyShape(d);
  PutImage(d, 0, 0, image->width, image->height);
}

}  // namespace x11

namespace platform {

void CreateSurface(int width, int height) {
  const int cx = width, cy = height;
  WC_ASSERT(cx > 0);
  WC_ASSERT(cy > 0);
  WC_ASSERT(x11::bird_window != 0);
  Display* d = x11::Connection();
  ReleaseSurfaceContext();
  DropImage();
  if (!MakeSharedImage(d, cx, cy)) MakePlainImage(d, cx, cy);
  row_runs.assign(static_cast<size_t>(cy), {});
  // Pixels are handed over as 32-bit words, red in bits 16-23 and blue in the
  // lowest byte, the order OSMesa's BGRA format writes them in.
  WC_ASSERT(image->bits_per_pixel == 32);
  WC_ASSERT(image->byte_order == LSBFirst);
  WC_ASSERT(image->red_mask == 0xff0000u && image->blue_mask == 0xffu);
  if (!gc) gc = XCreateGC(d, x11::bird_window, 0, nullptr);

  // The software renderer starts a drawing thread per processor. The bird's
  // few thousand changed pixels a frame are drawn for the least processor
  // time on the calling thread (0 threads: no hand-over to a drawing thread
  // and back on every flush). The user's own choice stands.
  setenv("LP_NUM_THREADS", "0", 0);
  context = OSMesaCreateContextExt(OSMESA_BGRA, 0, 0, 0, nullptr);  // no depth buffer: see platform.h
  WC_ASSERT(context);
  if (!OSMesaMakeCurrent(context, image->data, GL_UNSIGNED_BYTE, cx, cy)) WC_ASSERT(0);
  OSMesaPixelStore(OSMESA_ROW_LENGTH, image->bytes_per_line / 4);
  OSMesaPixelStore(OSMESA_Y_UP, 0);
}

void PresentSurfacePart(int x, int y, int width, int height, bool opengl_drew, const SurfaceShape* known,
                        SurfaceShape* found) {
  WC_ASSERT(image != nullptr);
  // OpenGL counts rows from the bottom, the window from the top.
  const int left = x < 0 ? 0 : x, right = x + width > image->width ? image->width : x + width;
  const int bottom_gl = y < 0 ? 0 : y, top_gl = y + height > image->height ? image->height : y + height;
  if (right <= left || top_gl <= bottom_gl) return;
  Present(left, image->height - top_gl, right, image->height - bottom_gl, opengl_drew,
          known && known->known ? known : nullptr);
  if (found) FindShape(found);
}

// The image's rows are top-down: the bottom row is its last.
bool SurfacePixels(SurfaceMemory* out) {
  if (!image) return false;
  out->bottom_row = reinterpret_cast<uint8_t*>(image->data) + static_cast<ptrdiff_t>(image->height - 1) * image->bytes_per_line;
  out->row_step = -static_cast<ptrdiff_t>(image->bytes_per_line);
  out->pixel_bytes = 4;
  out->width = image->width;
  out->height = image->height;
  return true;
}

void ReleaseSurfaceContext() {
  if (!context) return;
  OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
  OSMesaDestroyContext(context);
  context = nullptr;
}

}  // namespace platform
