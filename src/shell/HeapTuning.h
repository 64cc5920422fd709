#pragma once

// glibc raises its threshold for serving large blocks by mmap each time such a block is freed.
// Loading the collection frees a few large buffers (statement results, link reads, the first
// card list), after which every block up to their size comes from the heap instead and is
// never given back: the process keeps megabytes of freed link reads and rebuilt lists.
// A fixed threshold keeps large blocks mapped and returned to the system when freed.
namespace HeapTuning {

// Fixes the mmap threshold at glibc's default (128 KiB). Does nothing elsewhere. Call first
// thing in main, before threads start.
void keepLargeBlocksMapped();

// Gives the free memory inside the heaps of every thread back to the system (glibc keeps it for
// later allocations otherwise). For after a large passing use, such as compiling a script.
void giveBackFreeMemory();

}  // namespace HeapTuning
