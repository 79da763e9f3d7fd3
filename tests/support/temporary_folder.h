// A folder of a test's own under the temporary folder (inside the Wine
// prefix under Wine), removed with what is in it at the end.
#pragma once

#include <string>
#include <vector>

namespace test {

class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::wstring& path() const { return path_; }
  // The folder followed by a backslash and the name.
  std::wstring PathOf(const std::wstring& name) const { return path_ + L"\\" + name; }
  // The names of the files in it, sorted.
  std::vector<std::wstring> Files() const;
  void Write(const std::wstring& name, const std::string& bytes) const;
  // The file's bytes; empty when it cannot be read.
  std::string Read(const std::wstring& name) const;

 private:
  std::wstring path_;
};

}  // namespace test
