// The user's window of the focus case: a managed top-level window titled
// "The user's editor" that keeps the text typed into it. Asked to close
// (Alt+F4, through the window manager) it appends that text as one line to
// the file named by its argument, and stays open until killed.
//   user_window FILE
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const int screen = DefaultScreen(display);
  const Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), 200, 150, 500, 300, 1, BlackPixel(display, screen),
                          WhitePixel(display, screen));
  XStoreName(display, window, "The user's editor");
  XWMHints hints{};
  hints.flags = InputHint;
  hints.input = True;
  XSetWMHints(display, window, &hints);
  Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &delete_window, 1);
  XSelectInput(display, window, KeyPressMask);
  XMapWindow(display, window);
  std::string typed;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == KeyPress) {
      char text[8] = {};
      const int n = XLookupString(&event.xkey, text, sizeof text, nullptr, nullptr);
      if (n > 0) typed.append(text, static_cast<size_t>(n));
    } else if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == delete_window) {
      if (FILE* out = std::fopen(argv[1], "a")) {
        std::fprintf(out, "%s\n", typed.c_str());
        std::fclose(out);
      }
    }
  }
}
