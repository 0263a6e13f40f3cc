#include "db/wiping_memory.h"

#include <malloc.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>

#include "base/secret.h"

namespace quelmor::db {
namespace {

void* allocate(int size) {
  return std::malloc(static_cast<size_t>(size));
}

int size_of(void* memory) {
  return static_cast<int>(malloc_usable_size(memory));
}

void release(void* memory) {
  if (!memory) return;
  wipe(memory, malloc_usable_size(memory));
  std::free(memory);
}

// The allocator would move a block without wiping what it leaves behind.
void* resize(void* memory, int size) {
  if (size_of(memory) >= size) return memory;
  void* moved = allocate(size);
  if (moved) {
    std::memcpy(moved, memory, malloc_usable_size(memory));
    release(memory);
  }
  return moved;
}

int round_up(int size) {
  return (size + 7) & ~7;
}

int start(void*) {
  return SQLITE_OK;
}

void stop(void*) {}

const sqlite3_mem_methods kWiping{allocate, release, resize, size_of, round_up, start, stop, nullptr};

}

void wipe_freed_memory() {
  static const int configured = sqlite3_config(SQLITE_CONFIG_MALLOC, &kWiping);
  (void)configured;
}

}
