// Files mapped for reading: mmap of the whole file, private and read-only.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"

namespace platform {

MappedFile MapFileForReading(const char* path) {
  MappedFile file;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return file;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    const size_t size = static_cast<size_t>(st.st_size);
    void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data != MAP_FAILED) {
      file.data = static_cast<const unsigned char*>(data);
      file.size = size;
    }
  }
  close(fd);  // the mapping keeps the file
  return file;
}

void UnmapFile(MappedFile* file) {
  if (file->data) munmap(const_cast<unsigned char*>(file->data), file->size);
  *file = MappedFile();
}

}  // namespace platform
