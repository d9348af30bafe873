#pragma once

namespace ooxml {

// Filling a document builds and drops megabytes of short-lived nodes and
// buffers. Handing that memory back to the system after every document and
// faulting it in again for the next costs more than the filling itself, so
// the first package read asks the allocator to keep freed memory (up to a
// few tens of megabytes) for reuse. Called once; later calls do nothing.
void keepWorkingMemory();

} // namespace ooxml
