// The procedural art: every picture of the pack, the program's icons and its
// notification sound. Everything is drawn from code, the same on every run.
#pragma once

#include <cstdint>
#include <vector>

#include "image.h"

// Sprite frames, 256 x 256 RGB on black, bird facing left. Set and frame from 1.
Image DrawIdleFrame(int set, int frame);
Image DrawFlyFrame(int set, int frame);
Image DrawLandFrame(int frame);

// The 512 x 512 RGBA font grid and its blurred glow.
Image DrawFont();
Image DrawGlow(const Image& font);

// Notification icon of a slot 0..5, 128 x 128 RGBA.
Image DrawNotifyIcon(int slot);

// The program's icons, size x size RGBA: the bird's head, orange (101), red
// with a warning badge (102, check failed), or orange with a blue letter
// badge (103, news waits).
enum class AppIconKind { kLogged, kFailed, kNews };
Image DrawAppIcon(int size, AppIconKind kind);
// A .ico file holding the given square RGBA pictures (32-bit DIB entries).
std::vector<uint8_t> IcoFile(const std::vector<Image>& sizes);

// The notification chirp: a PCM WAVE file, 2 channels, 48 kHz, 16 bits.
std::vector<uint8_t> NotifyWave();
