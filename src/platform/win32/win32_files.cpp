// The program's files on Windows: everything lives in the program's folder
// (its working files, Data\ with the pack and the sound, http.dll), and
// files are mapped for reading as a read-only view of a file mapping. The
// file is opened sharing reads only, so no one writes it while the view
// exists.
#include <windows.h>

#include <string>

#include "common/file_path.h"
#include "platform/platform.h"

namespace platform {

bool SetWorkingDirectory(const char* path) { return ::SetCurrentDirectoryW(PathFromUtf8(path).c_str()) != FALSE; }

std::string WorkingFolder(const char* program_folder) { return program_folder; }
std::string ShippedDataFolder(const char* program_folder) { return std::string(program_folder) + "\\Data"; }
std::string DownloaderPath(const char* program_folder) { return std::string(program_folder) + "\\http.dll"; }

MappedFile MapFileForReading(const char* path) {
  MappedFile file;
  HANDLE handle = ::CreateFileW(PathFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return file;
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(handle, &size) && size.QuadPart > 0 &&
      static_cast<unsigned long long>(size.QuadPart) <= static_cast<SIZE_T>(-1)) {
    HANDLE mapping = ::CreateFileMappingW(handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping) {
      const void* view = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
      if (view) {
        file.data = static_cast<const unsigned char*>(view);
        file.size = static_cast<size_t>(size.QuadPart);
        file.handle = handle;  // closed with the view, so the file stays shared for reading only
        handle = INVALID_HANDLE_VALUE;
      }
      ::CloseHandle(mapping);  // the view keeps the mapping
    }
  }
  if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  return file;
}

void UnmapFile(MappedFile* file) {
  if (file->data) ::UnmapViewOfFile(file->data);
  if (file->handle) ::CloseHandle(static_cast<HANDLE>(file->handle));
  *file = MappedFile();
}

}  // namespace platform
