// The pack's image list, built once in loading order.
#include "keys.h"

const char* const kNotifyPaths[6] = {
    "Data/notify_mail.png",  "Data/notify_user_add.png", "Data/notify_user_removed.png",
    "Data/notify_forum.png", "Data/notify_portal.png",   "Data/notify_downloads.png",
};

// Numbers are written without leading zeros: IdlePath(2, 7) gives "Data/Idle/2/7.png". FeetMark in
// the sheet command parses these same patterns, so the two must change together.
std::string IdlePath(int set, int frame) {
  return "Data/Idle/" + std::to_string(set) + "/" + std::to_string(frame) + ".png";
}
std::string FlyPath(int set, int frame) {
  return "Data/Fly/" + std::to_string(set) + "/" + std::to_string(frame) + ".png";
}
std::string LandPath(int frame) { return "Data/Land/" + std::to_string(frame) + ".png"; }

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The counts add up as 2 + 6 + 3 * 162 + 2 * 20 + 10 = 544.
const std::vector<PackImage>& PackImages() {
  static const std::vector<PackImage> images = [] {
    std::vector<PackImage> list;
    list.push_back({"Data/font.png", ImageKind::kFont, true, false});
    // The one entry with mipmap set, so CheckImage does not ask it for power-of-two sides.
    list.push_back({"Data/font_glow.png", ImageKind::kGlow, true, true});
    for (const char* path : kNotifyPaths) list.push_back({path, ImageKind::kNotify, true, false});
    for (int s = 1; s <= kIdleSets; ++s)
      for (int f = 1; f <= kIdleFrames; ++f) list.push_back({IdlePath(s, f), ImageKind::kSprite, false, false});
    for (int s = 1; s <= kFlySets; ++s)
      for (int f = 1; f <= kFlyFrames; ++f) list.push_back({FlyPath(s, f), ImageKind::kSprite, false, false});
    for (int f = 1; f <= kLandFrames; ++f) list.push_back({LandPath(f), ImageKind::kSprite, false, false});
    return list;
  }();
  return images;
}
