// "announced.bin": for each notification slot, the count its news had when
// its sound was last due (6 little-endian 32-bit counts, in slot order), so
// a restart does not sound again for news announced before it. It sits
// beside "settings.bin"; builds that do not know it leave it alone.
#pragma once

#include <array>
#include <string>

#include "common/notification.h"

constexpr const char* kAnnouncedFile = "announced.bin";
constexpr size_t kAnnouncedFileSize = 4 * kSlotCount;

using AnnouncedCounts = std::array<int, kSlotCount>;

// The byte image. A file of another size decodes to all zeros, a negative
// count to zero.
std::string EncodeAnnounced(const AnnouncedCounts& counts);
AnnouncedCounts DecodeAnnounced(const std::string& bytes);

// Writes "announced.bin" whole; false (reported to the diagnostic sink, the
// old file kept) when it cannot be written.
bool SaveAnnouncedFile(const AnnouncedCounts& counts);
// The counts in "announced.bin"; all zeros when it is missing or unreadable.
AnnouncedCounts ReadAnnouncedFile();
