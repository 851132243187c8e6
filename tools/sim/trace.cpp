// CSV rows of the scene's globals. The first fifteen columns are fixed;
// later columns may be added at the end.
#include "tools/sim/trace.h"

#include "common/notification.h"
#include "scene/animation.h"
#include "scene/scene_state.h"

// Closes the file when a run returns early without calling Close; a write error goes unreported
// here.
TraceWriter::~TraceWriter() {
  if (file_) std::fclose(file_);
}

bool TraceWriter::Open(const std::string& path, std::string* error) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    *error = "cannot create " + path;
    return false;
  }
  path_ = path;
  std::fputs(
      "frame,t_ms,global_time,routine,fps,orientation,pos_x,pos_y,goto_x,goto_y,dir_x,track_window,ground,"
      "spawn_notify,texture,window_x,window_y,notify_id,notify_value,sound,take_off\n",
      file_);
  return true;
}

// Does nothing when no file is open, so a run without a trace can call it for each frame.
void TraceWriter::Write(const TraceRow& row, const SimWorld& world) {
  if (!file_) return;
  char key[260];
  FrameKey(shown_frame, key, sizeof key);
  // The 21 values must stay in the order of the header in Open; a new column goes at the end of
  // both.
  std::fprintf(file_, "%llu,%u,%.4f,%d,%.3f,%d,%.2f,%.2f,%.2f,%.2f,%.4f,%d,%.2f,%d,%s,%d,%d,%d,%d,%d,%d\n",
               static_cast<unsigned long long>(row.frame), row.t_ms, global_time, routine, fps, orientation,
               position.x, position.y, goto_location.x, goto_location.y, direction.x,
               ScenarioWindowId(world, track_window), ground, spawn_notify.load() ? 1 : 0, key, row.window_x,
               row.window_y, notify_id.load(), notify_value.load(), row.sound ? 1 : 0, take_off ? 1 : 0);
}

// Write checks no results because the stream remembers a failed write until it is asked here.
// Buffered rows may reach the file only at fclose, so its result counts too.
bool TraceWriter::Close(std::string* error) {
  if (!file_) return true;
  const bool ok = !std::ferror(file_) && std::fclose(file_) == 0;
  // Keeps the destructor from closing the file again and makes a second Close succeed without
  // effect.
  file_ = nullptr;
  if (!ok) *error = "cannot write " + path_;
  return ok;
}
