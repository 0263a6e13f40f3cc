/*
 * Gives SQLite a table of allocation functions built on malloc, whose release and resize go
 * through the wiping helpers; it is installed once for the process.
 */
#include "db/wiping_memory.h"

#include <malloc.h>
#include <sqlite3.h>

#include <cstdlib>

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
  free_wiped(memory);
}

void* resize(void* memory, int size) {
  return realloc_wiped(memory, static_cast<size_t>(size));
}

int round_up(int size) {
  // Rounds up to a multiple of 8: 13 gives 20 & ~7 = 16, and 16 stays 16.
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
