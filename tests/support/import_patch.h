// Redirecting the test program's own calls of one imported function for the
// length of a scope. The libraries under test are linked into the test
// program, so their calls of a system function go through the program's
// import address table; the entry is swapped for another routine and put
// back at the end. Calls made inside system DLLs are not affected.
#pragma once

#include <windows.h>

#include <vector>

namespace test {

class ImportPatch {
 public:
  // dll is matched without regard to case; the function by its name.
  // replacement must have the function's type and calling convention.
  ImportPatch(const char* dll, const char* function, const void* replacement);
  ~ImportPatch();
  ImportPatch(const ImportPatch&) = delete;
  ImportPatch& operator=(const ImportPatch&) = delete;

  // Whether the program imports the function (and so the entry was swapped).
  bool patched() const { return !slots_.empty(); }
  // The routine the entry held before, for the replacement to call on.
  template <typename Function>
  Function original() const {
    return reinterpret_cast<Function>(original_);
  }

 private:
  std::vector<void**> slots_;
  void* original_ = nullptr;
};

}  // namespace test
