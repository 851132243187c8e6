// The polling cycle: every notification source's check (sources.cpp, in
// precedence order), the tray icon's status, and the request of the first
// source with news, published once per cycle: notify_id, notify_value and
// spawn_notify_sound first, spawn_notify last with release ordering.
//
// A sound per piece of news: a request sounds only when its source's level
// rises above the level last announced for its slot; the level is then
// recorded as announced (in "announced.bin", so a restart keeps it) and a
// level that falls lowers it. The frame clears spawn_notify_sound when it
// plays it, so the sound waits until the bird is in view and never repeats
// at the next landing; a later cycle without a rise leaves the flag as it is.
// A sound still unplayed when its request ends or moves to another slot is
// withdrawn and its news counts as not announced.
//
// The pause between cycles listens to the mail watch (mail_watch.h): a
// change it reports runs the mail's check again at once, with the other
// sources' readings of the last cycle, so their own 20-second cycle stays.
#include "feeds/poller.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "common/notification.h"
#include "common/program_state.h"
#include "feeds/mail_watch.h"
#include "feeds/sources.h"
#include "feeds/stop_signal.h"
#include "platform/platform.h"
#include "settings/announced_file.h"
#include "settings/build_settings.h"

namespace {

struct Request {
  bool pending = false;
  bool new_news = false;  // its level rose above the one last announced
  int id = 0;
  int value = 0;
};

// The levels last announced per slot, read from "announced.bin" on the first
// cycle, the slot whose sound was raised last (-1 none) with its announced
// level before, and each source's last reading and success. Polling thread
// only.
#define WC_POLLER_STATE(X)                             \
  X(std::atomic<CheckStatusSink>, status_sink, nullptr) \
  X(AnnouncedCounts, announced, )                      \
  X(bool, announced_read, false)                       \
  X(int, sounding_slot, -1)                            \
  X(int, level_before_sound, 0)                        \
  X(std::vector<SourceReading>, last_readings, )       \
  X(std::vector<char>, last_succeeded, )
WC_POLLER_STATE(WC_DEFINE_STATE)

// Lowers the slot's announced level to a level that fell below it; returns
// whether the level is news to announce.
bool NoteLevel(int slot, int level, bool* changed) {
  if (level < 0) return false;
  if (level < announced[slot]) {
    announced[slot] = level;
    *changed = true;
  }
  return level > announced[slot];
}

// Whether the sound raised for sounding_slot still waits for the frame.
bool SoundUnplayed() { return sounding_slot >= 0 && spawn_notify_sound.load(std::memory_order_relaxed); }

// Clears a sound the frame never took (the request withdrawn or moved to
// another slot before the bird was in view): it was not heard, so its news
// counts as not announced.
void WithdrawUnplayedSound(bool* changed) {
  if (sounding_slot >= 0 && spawn_notify_sound.exchange(false, std::memory_order_relaxed)) {
    announced[sounding_slot] = std::min(announced[sounding_slot], level_before_sound);
    *changed = true;
  }
  sounding_slot = -1;
}

// Records the request's level as announced when it is news.
void Announce(const Request& r, int level, bool* changed) {
  if (!r.new_news) return;
  if (!(sounding_slot == r.id && SoundUnplayed())) level_before_sound = announced[r.id];
  sounding_slot = r.id;
  announced[r.id] = level;
  *changed = true;
}

// With the sound setting off news is shown silently and counts as announced.
void Publish(const Request& r) {
  if (!r.pending) {
    spawn_notify.store(false, std::memory_order_release);
    spawn_notify_sound.store(false, std::memory_order_relaxed);
    return;
  }
  notify_id.store(r.id, std::memory_order_relaxed);
  notify_value.store(r.value, std::memory_order_relaxed);
  if (!notify_sounds.load()) {
    spawn_notify_sound.store(false, std::memory_order_relaxed);
    sounding_slot = -1;
  } else if (r.new_news) {
    // Release: a frame that takes the sound also sees this cycle's id and value.
    spawn_notify_sound.store(true, std::memory_order_release);
  }
  spawn_notify.store(true, std::memory_order_release);
}

}  // namespace

WC_REGISTER_STATE(poller, WC_POLLER_STATE)

void SetCheckStatusSink(CheckStatusSink sink) { status_sink.store(sink); }

void RunCheckMailCycle() { RunSourceCycle(-1); }

void RunSourceCycle(int only_slot) {
  if (!announced_read) {
    announced = ReadAnnouncedFile();
    announced_read = true;
  }
  bool announced_changed = false;
  Request request;
  int request_level = -1;
  int mail_unread = -1;
  // The first failure the tip tells: a server's before no account set.
  CheckFailure failure;
  bool failure_is_portal = false;
  last_readings.resize(kNotificationSourceCount);
  last_succeeded.resize(kNotificationSourceCount, 1);
  for (int i = 0; i < kNotificationSourceCount; ++i) {
    const NotificationSource& source = kNotificationSources[i];
    if (only_slot < 0 || source.slot == only_slot) last_succeeded[i] = source.check(&last_readings[i]);
    const SourceReading reading = last_readings[i];
    const bool succeeded = last_succeeded[i] != 0;
    if (source.slot == kMailSlot) mail_unread = reading.level;
    if (!succeeded && (failure.cause == CheckCause::kNone || failure.cause == CheckCause::kNoAccount) &&
        reading.failure.cause != CheckCause::kNone) {
      failure = reading.failure;
      failure_is_portal = source.slot != kMailSlot;
    }
    const bool new_news = NoteLevel(source.slot, reading.level, &announced_changed);
    if (reading.news > 0 && !request.pending) {
      request = {true, new_news, source.slot, reading.news};
      request_level = reading.level;
    }
  }
  if (!request.pending || request.id != sounding_slot) WithdrawUnplayedSound(&announced_changed);
  Announce(request, request_level, &announced_changed);
  if (announced_changed) SaveAnnouncedFile(announced);
  if (const CheckStatusSink sink = status_sink.load()) {
    sink(StatusOfCycle(platform::LocalMinuteOfDay(), mail_unread, failure, failure_is_portal));
  }
  Publish(request);
}

namespace {

// How long one look at the watch's output lasts: a stop waits at most this.
constexpr uint32_t kWatchSliceMs = 100;

// The pause of ms between two cycles; true when a stop cut it short.
bool PauseUnlessStopped(uint32_t ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    if (StopRequested()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    const uint32_t wait = static_cast<uint32_t>(left.count());
    if (!MailWatchRunning()) return SleepUnlessStopped(wait);
    if (AwaitWatchedChange(std::min(wait, kWatchSliceMs)) || TakeMailRecheck()) RunSourceCycle(kMailSlot);
  }
}

}  // namespace

int check_mail_routine() {
  while (!StopRequested()) {
    RunCheckMailCycle();
    if (PauseUnlessStopped(static_cast<uint32_t>(HookPollIntervalMs()))) break;
  }
  EndMailWatch();
  return 0;
}
