#include "ooxml/WorkingMemory.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ooxml {

void keepWorkingMemory()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr int kKept = 64 * 1024 * 1024;
        // Freed memory at the top of the heap stays until this much is free.
        mallopt(M_TRIM_THRESHOLD, kKept);
        // Buffers of a document's size come from the heap, not from mappings
        // that are returned (and faulted in again) one by one.
        mallopt(M_MMAP_THRESHOLD, kKept / 2);
    });
#endif
}

} // namespace ooxml
