// Files mapped for reading in a Windows build of the simulator: none are
// (its callers read the file instead).
#include "platform/platform.h"

namespace platform {

MappedFile MapFileForReading(const char*) { return MappedFile(); }

void UnmapFile(MappedFile* file) { *file = MappedFile(); }

}  // namespace platform
