// Checking memory through VirtualQuery.
#include "win32/readable_memory.h"

#include <windows.h>

#include <cstdint>

namespace win32 {

namespace {

// Tells whether a byte range can be read by walking the regions VirtualQuery reports, until one
// fails or the end is reached.
constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                            PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;

}  // namespace

bool IsReadableMemory(const void* address, std::size_t bytes) {
  if (!address || bytes == 0) return false;
  auto at = reinterpret_cast<std::uintptr_t>(address);
  const std::uintptr_t end = at + bytes;
  // A range wrapping past the top of the address space would otherwise skip the loop and count as
  // readable.
  if (end < at) return false;
  // The bytes may span regions of different protection.
  while (at < end) {
    MEMORY_BASIC_INFORMATION region = {};
    if (!VirtualQuery(reinterpret_cast<const void*>(at), &region, sizeof region)) return false;
    if (region.State != MEM_COMMIT || (region.Protect & kReadable) == 0 ||
        (region.Protect & (PAGE_GUARD | PAGE_NOACCESS)) != 0) {
      return false;
    }
    // Counts from the region's base, which may lie below at.
    at = reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize;
  }
  return true;
}

}  // namespace win32
