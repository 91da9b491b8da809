// Memory functions shared by the whole plug-in. Every block the plug-in owns comes from the
// local heap through these three calls, so a test can make any single allocation fail and count
// what was taken and given back.
#pragma once
#include <cstddef>

void *mem_alloc(size_t size);       // contents undefined; null when the heap has no block
void *mem_alloc_zero(size_t size);  // zero-filled; null when the heap has no block
void mem_free_clear_raw(void **variable);

// Frees the block whose address *variable holds, if any, and sets *variable to null.
template <typename T> inline void mem_free_clear(T **variable) {
  void *p = *variable;
  mem_free_clear_raw(&p);
  *variable = nullptr;
}

// Test hooks. mem_fail_nth(n): the nth allocation from now (1 = the next one) fails; 0 turns
// failure injection off. The counters count successful allocations and frees of non-null blocks.
struct mem_counters {
  long allocations;
  long frees;
};
void mem_fail_nth(long n);
mem_counters mem_get_counters();
