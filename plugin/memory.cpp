#include "plugin/memory.h"

#include <windows.h>

namespace {
long g_fail_countdown = 0;  // 0: no injected failure pending
mem_counters g_counters = {0, 0};

bool injected_failure() {
  if (g_fail_countdown <= 0) return false;
  return --g_fail_countdown == 0;
}

void *local_alloc(UINT flags, size_t size) {
  if (injected_failure()) return nullptr;
  // cppcheck-suppress LocalAllocCalled
  void *p = LocalAlloc(flags, size);
  if (p) ++g_counters.allocations;
  return p;
}
}  // namespace

void *mem_alloc(size_t size) { return local_alloc(LMEM_FIXED, size); }

void *mem_alloc_zero(size_t size) { return local_alloc(LMEM_FIXED | LMEM_ZEROINIT, size); }

void mem_free_clear_raw(void **variable) {
  if (*variable) {
    LocalFree(static_cast<HLOCAL>(*variable));
    ++g_counters.frees;
  }
  *variable = nullptr;
}

void mem_fail_nth(long n) { g_fail_countdown = n > 0 ? n : 0; }

mem_counters mem_get_counters() { return g_counters; }
