// Counts the heap allocations made on the calling thread, by C++ operator new and by SDL's own
// allocator, so that a benchmark can check that a frame allocates nothing.
#pragma once

#include <cstdint>

namespace kvondaci {

// Allocations made on this thread since it started: every operator new, SDL_malloc, SDL_calloc
// and SDL_realloc.
std::uint64_t AllocationCount();

// Routes SDL's allocations (SDL itself, SDL_mixer) through the counter. Must run
// before anything of SDL allocates.
void CountSdlAllocations();

}  // namespace kvondaci
