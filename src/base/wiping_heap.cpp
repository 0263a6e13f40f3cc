// The program's own buffers are overwritten as they are given back, so that the text of a document, a
// question or an answer does not linger in freed memory after it has been used, or after the vault has
// locked. This replaces the global allocation functions of every program that links the base, the
// detection service's among them; the C libraries that hold such text (the database, the HTTP client) are
// given wiping functions of their own.
#include <cstdlib>
#include <new>

#include "base/secret.h"

#ifndef __SANITIZE_ADDRESS__  // the sanitizer keeps its own allocation functions

namespace {

void* allocate(size_t size) {
  for (;;) {
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    const std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void* allocate(size_t size, std::align_val_t alignment) {
  const auto align = static_cast<size_t>(alignment);
  for (;;) {
    // aligned_alloc wants a multiple of the alignment.
    if (void* memory = std::aligned_alloc(align, (size + align - 1) / align * align)) return memory;
    const std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void release(void* memory) noexcept {
  quelmor::free_wiped(memory);
}

}

void* operator new(size_t size) {
  return allocate(size);
}
void* operator new[](size_t size) {
  return allocate(size);
}
void* operator new(size_t size, std::align_val_t alignment) {
  return allocate(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment) {
  return allocate(size, alignment);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept try { return allocate(size); } catch (...) {
  return nullptr;
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept try { return allocate(size); } catch (...) {
  return nullptr;
}

void operator delete(void* memory) noexcept {
  release(memory);
}
void operator delete[](void* memory) noexcept {
  release(memory);
}
void operator delete(void* memory, size_t) noexcept {
  release(memory);
}
void operator delete[](void* memory, size_t) noexcept {
  release(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
  release(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
  release(memory);
}
void operator delete(void* memory, size_t, std::align_val_t) noexcept {
  release(memory);
}
void operator delete[](void* memory, size_t, std::align_val_t) noexcept {
  release(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  release(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  release(memory);
}

#endif
