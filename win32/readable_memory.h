// Whether memory can be read, for pointers that arrive in messages any
// program can post.
#pragma once

#include <cstddef>

namespace win32 {

// True when the `bytes` bytes at `address` lie in committed, readable
// memory of this process (VirtualQuery: no access fault on reading them).
bool IsReadableMemory(const void* address, std::size_t bytes);

}  // namespace win32
