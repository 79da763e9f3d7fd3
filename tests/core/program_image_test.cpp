// What the linker made of the program: security flags and dependencies.
// The test programs are linked with the same options as the program.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

// Checks what the linker wrote into the headers of the running test executable, read from memory.
// Both tests take the module's base from GetModuleHandleA(nullptr) and reach the optional header
// through Headers; one tests flag bits there, the other walks the import table. Addresses in the
// headers of a loaded image are relative to its base, so adding them to the base is enough.
const IMAGE_NT_HEADERS* Headers(HMODULE module) {
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  return reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
}

TEST(ProgramImage, RunsWithDataExecutionPreventionAndAddressRandomisation) {
  const WORD flags = Headers(GetModuleHandleA(nullptr))->OptionalHeader.DllCharacteristics;
  EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_NX_COMPAT);
  EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE);
#ifdef _WIN64
  EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA);
#endif
}

TEST(ProgramImage, NeedsNothingButSystemLibraries) {
  HMODULE module = GetModuleHandleA(nullptr);
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const IMAGE_DATA_DIRECTORY& imports =
      Headers(module)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  ASSERT_NE(imports.VirtualAddress, 0u);
  std::vector<std::string> libraries;
  for (const auto* entry =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       entry->Name; ++entry) {
    std::string name = reinterpret_cast<const char*>(base + entry->Name);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    libraries.push_back(name);
  }
  const char* runtimeLibraries[] = {"libstdc++", "libgcc", "libwinpthread", "libgomp"};
  for (const std::string& library : libraries) {
    for (const char* runtime : runtimeLibraries) {
      EXPECT_EQ(library.find(runtime), std::string::npos) << library << " is not linked in";
    }
  }
  EXPECT_NE(std::find(libraries.begin(), libraries.end(), "gdiplus.dll"), libraries.end());
}

}  // namespace
