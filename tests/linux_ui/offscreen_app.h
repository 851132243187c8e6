// The toolkit for in-process tests: a QApplication on Qt's offscreen
// platform (no display needed), adopted by the backend as its UI thread.
#pragma once

// Makes it on the first call, on the calling thread (the test's main thread).
void StartOffscreenApp();
