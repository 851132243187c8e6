// The program's files on Windows. An unpacked folder stays self-contained:
// the working files live beside the program while its folder takes new files;
// a folder the user cannot write (Program Files for a standard user) sends
// them to %APPDATA%\Windcourier and the log to %LOCALAPPDATA%\Windcourier.
// What ships (Data\ with the pack and the sound, http.dll) stays beside the
// program. One copy runs per session (a named mutex) and per working folder
// (a lock on a file there). Files are mapped for reading as a read-only view
// of a file mapping, opened sharing reads only, so no one writes the file
// while the view exists.
#include "platform/win32/win32_internal.h"

#include <shlobj.h>

#include <string>

#include "common/file_path.h"
#include "platform/platform.h"

namespace {

// Whether a new file can be made in folder: one that is gone again when closed.
bool FolderTakesFiles(const std::string& folder) {
  const std::wstring probe =
      win32::WideOf(folder) + L"\\windcourier-" + std::to_wstring(::GetCurrentProcessId()) + L".write-check";
  HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(file);
  return true;
}

// <known folder>\Windcourier, made when missing; empty when it cannot be.
std::string UsersFolder(REFKNOWNFOLDERID known) {
  PWSTR base = nullptr;
  std::wstring folder;
  if (SUCCEEDED(::SHGetKnownFolderPath(known, KF_FLAG_CREATE, nullptr, &base))) folder = std::wstring(base) + L"\\Windcourier";
  ::CoTaskMemFree(base);
  if (folder.empty()) return std::string();
  if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) return std::string();
  return win32::Utf8Of(folder);
}

HANDLE instance_mutex = nullptr;
HANDLE lock_file = INVALID_HANDLE_VALUE;

}  // namespace

namespace platform {

bool SetWorkingDirectory(const char* path) { return ::SetCurrentDirectoryW(PathFromUtf8(path).c_str()) != FALSE; }

// In UTF-8, as every path of the core, whatever letters it holds.
std::string ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return std::string();
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  return win32::Utf8Of(path);
}

std::string WorkingFolder(const char* program_folder) {
  if (FolderTakesFiles(program_folder)) return program_folder;
  return UsersFolder(FOLDERID_RoamingAppData);
}

std::string LogFolder(const char* program_folder) {
  const std::string working = WorkingFolder(program_folder);
  if (working == program_folder) return working;
  const std::string local = UsersFolder(FOLDERID_LocalAppData);
  return local.empty() ? working : local;
}

std::vector<std::string> BuildSettingsFolders(const char* program_folder) {
  const std::string working = WorkingFolder(program_folder);
  std::vector<std::string> folders;
  if (!working.empty() && working != program_folder) folders.push_back(working);
  folders.push_back(program_folder);
  return folders;
}

std::string ShippedDataFolder(const char* program_folder) { return std::string(program_folder) + "\\Data"; }
std::string DownloaderPath(const char* program_folder) { return std::string(program_folder) + "\\http.dll"; }

bool TakeProgramLock(const char* working_folder) {
  if (instance_mutex) return true;
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, L"Local\\Windcourier");
  if (!mutex) return true;  // no mutex to be had: the window search alone decides
  if (::GetLastError() == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(mutex);
    return false;
  }
  const std::wstring path = win32::WideOf(working_folder) + L"\\windcourier.lock";
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    OVERLAPPED at{};
    if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      ::CloseHandle(file);
      ::CloseHandle(mutex);
      return false;
    }
  }
  instance_mutex = mutex;
  lock_file = file;
  return true;
}

void ReleaseProgramLock() {
  if (lock_file != INVALID_HANDLE_VALUE) ::CloseHandle(lock_file);  // closing ends its lock
  if (instance_mutex) ::CloseHandle(instance_mutex);
  lock_file = INVALID_HANDLE_VALUE;
  instance_mutex = nullptr;
}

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
