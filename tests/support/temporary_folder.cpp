// Temporary folders of tests.
#include "tests/support/temporary_folder.h"

#include <windows.h>

#include <algorithm>

namespace test {

TemporaryFolder::TemporaryFolder() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  // The process and a count: tests of several processes run at once.
  static int made = 0;
  // CreateDirectoryW fails on a folder that exists, so one left by an earlier process with the
  // same id is passed over: after test-812-1 comes test-812-2. The count is static, so several
  // folders of one process differ too. After 100 failures path_ stays empty.
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const std::wstring path = std::wstring(temp) + L"test-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++made);
    if (CreateDirectoryW(path.c_str(), nullptr)) path_ = path;
  }
}

TemporaryFolder::~TemporaryFolder() {
  // With an empty path_, PathOf would name files in the root of the current drive, and the loop
  // below would delete those.
  if (path_.empty()) return;
  for (const std::wstring& name : Files()) DeleteFileW(PathOf(name).c_str());
  // RemoveDirectoryW takes only an empty folder, so the files have to go first.
  RemoveDirectoryW(path_.c_str());
}

std::vector<std::wstring> TemporaryFolder::Files() const {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(PathOf(L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    // This also leaves out the "." and ".." entries.
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  // The order in which Windows lists files depends on the file system; sorting gives tests a fixed
  // one.
  std::sort(names.begin(), names.end());
  return names;
}

void TemporaryFolder::Write(const std::wstring& name, const std::string& bytes) const {
  // An existing file is emptied first, and with a share mode of 0 nobody else can open it until
  // the handle is closed.
  HANDLE file = CreateFileW(PathOf(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

std::string TemporaryFolder::Read(const std::wstring& name) const {
  // Also while another handle writes it.
  HANDLE file = CreateFileW(PathOf(name).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  std::string bytes;
  char buffer[65536];
  // At the end of the file ReadFile succeeds with got at 0, which ends the loop.
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

}  // namespace test
