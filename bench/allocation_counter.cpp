// The benchmark binary's global operator new and delete, and SDL's memory functions, each
// counting on a per-thread counter before handing over to the C library.
#include "bench/allocation_counter.h"

#include <SDL.h>
#include <cstdlib>
#include <new>

namespace kvondaci {

namespace {

// Constant-initialised, so it is usable from the first allocation of the process on.
thread_local std::uint64_t tAllocations = 0;

// A size of 0 becomes 1 because malloc(0) may return null, which OrThrow would take for a failure.
// The count rises before the attempt, so failed requests are counted too.
void* Allocate(std::size_t size) {
  ++tAllocations;
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  ++tAllocations;
  // With size 100 and alignment 64 the rounding below gives 163 / 64 * 64 = 128.
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = (size + align - 1) / align * align;
  // A size of 0 rounds to 0, so one whole alignment unit is requested instead.
  return std::aligned_alloc(align, rounded == 0 ? align : rounded);
}

// Separates the two families of operator new: the throwing forms pass through here, while the
// nothrow forms return Allocate's null as it is.
void* OrThrow(void* p) {
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void* SDLCALL SdlMalloc(std::size_t size) {
  ++tAllocations;
  return std::malloc(size);
}
void* SDLCALL SdlCalloc(std::size_t count, std::size_t size) {
  ++tAllocations;
  return std::calloc(count, size);
}
// Counts one allocation for each call, even when the block is resized in place.
void* SDLCALL SdlRealloc(void* p, std::size_t size) {
  ++tAllocations;
  return std::realloc(p, size);
}
void SDLCALL SdlFree(void* p) { std::free(p); }

}  // namespace

// The total never goes back down on a free, so a measurement is the difference between two calls
// on the same thread. Work done on other threads does not show up in it.
std::uint64_t AllocationCount() { return tAllocations; }

// All four functions are swapped together, so that a block from any of the first three goes back
// to the matching C library free.
void CountSdlAllocations() { SDL_SetMemoryFunctions(SdlMalloc, SdlCalloc, SdlRealloc, SdlFree); }

}  // namespace kvondaci

void* operator new(std::size_t size) { return kvondaci::OrThrow(kvondaci::Allocate(size)); }
void* operator new[](std::size_t size) { return kvondaci::OrThrow(kvondaci::Allocate(size)); }
// Must not throw: a failed allocation reaches the caller as null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return kvondaci::Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return kvondaci::Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return kvondaci::OrThrow(kvondaci::AllocateAligned(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return kvondaci::OrThrow(kvondaci::AllocateAligned(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return kvondaci::AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return kvondaci::AllocateAligned(size, alignment);
}

// Memory from malloc and aligned_alloc is released alike by free, so every form below can ignore
// its size and alignment arguments. Frees are not counted, and deleting null does nothing.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
