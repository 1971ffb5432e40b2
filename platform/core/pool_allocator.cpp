// Size-class free lists.
#include "platform/core/pool_allocator.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

// Under the address sanitizer, freed blocks are poisoned so a use after removal is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define TF_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TF_ASAN 1
#endif
#endif
#ifdef TF_ASAN
#include <sanitizer/asan_interface.h>
#define TF_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TF_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define TF_POISON(p, n) ((void)(p), (void)(n))
#define TF_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace tf {
namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kMaxPooled = 8192;
constexpr std::size_t kClasses = kMaxPooled / kGranule;
constexpr std::size_t kChunkBytes = 64 * 1024;
// Larger blocks (a big effect's particle storage) are kept one by one in classes of an eighth of
// an octave, up to 16 MiB; beyond that they go straight to the heap.
constexpr int kFirstLargeOctave = 14;  // 8 KiB < size <= 16 KiB
constexpr int kLastLargeOctave = 24;
constexpr int kStepsPerOctave = 8;

struct FreeNode {
  FreeNode* next;
};

// Chunks are chained through a header so they stay reachable (leak checkers see them as live).
struct ChunkHeader {
  ChunkHeader* previous;
  std::max_align_t pad;
};

// Blocks of a new chunk are handed out from its untouched tail one at a time, so a class that
// needs a few blocks touches a few pages, not the whole chunk.
struct Tail {
  char* next = nullptr;
  char* end = nullptr;
};

struct Pools {
  FreeNode* heads[kClasses] = {};
  Tail tails[kClasses] = {};
  FreeNode* largeHeads[kLastLargeOctave - kFirstLargeOctave + 1][kStepsPerOctave] = {};
  ChunkHeader* lastChunk = nullptr;
  ChunkHeader* lastLarge = nullptr;  // every large block, free or not, chained as the chunks are
  std::size_t chunks = 0;
  PoolDemand* tally = nullptr;
};

Pools& State() {
  static Pools pools;
  return pools;
}

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

// For size > kMaxPooled: the octave (2^(octave-1) < size <= 2^octave), the step within it and the
// block size of that class. False when the size is beyond the largest class.
bool LargeClassOf(std::size_t size, int& octave, int& step, std::size_t& block) {
  int o = kFirstLargeOctave;
  while ((std::size_t{1} << o) < size) ++o;
  if (o > kLastLargeOctave) return false;
  octave = o;
  const std::size_t stepBytes = (std::size_t{1} << octave) / 2 / kStepsPerOctave;
  const std::size_t low = std::size_t{1} << (octave - 1);
  step = static_cast<int>((size - low + stepBytes - 1) / stepBytes) - 1;
  block = low + static_cast<std::size_t>(step + 1) * stepBytes;
  return true;
}

std::size_t ListLength(const FreeNode* n, std::size_t block) {
  std::size_t length = 0;
  while (n) {
    TF_UNPOISON(const_cast<FreeNode*>(n), sizeof(FreeNode));
    const FreeNode* next = n->next;
    TF_POISON(const_cast<FreeNode*>(n), block);
    n = next;
    ++length;
  }
  return length;
}

void Push(FreeNode*& head, void* block, std::size_t size) {
  TF_UNPOISON(block, sizeof(FreeNode));
  auto* n = static_cast<FreeNode*>(block);
  n->next = head;
  head = n;
  TF_POISON(n, size);
}

// A new large block, chained with the others so it stays reachable.
void* NewLarge(Pools& p, std::size_t block) {
  ++p.chunks;
  auto* header = static_cast<ChunkHeader*>(::operator new(sizeof(ChunkHeader) + block));
  header->previous = p.lastLarge;
  p.lastLarge = header;
  return header + 1;
}

// A new chunk of `count` blocks becomes the class's tail.
void NewChunk(Pools& p, Tail& tail, std::size_t block, std::size_t count) {
  auto* header = static_cast<ChunkHeader*>(::operator new(sizeof(ChunkHeader) + block * count));
  header->previous = p.lastChunk;
  p.lastChunk = header;
  ++p.chunks;
  tail.next = reinterpret_cast<char*>(header + 1);
  tail.end = tail.next + block * count;
  TF_POISON(tail.next, block * count);
}

}  // namespace

void PoolDemand::Add(std::size_t size, std::size_t count) {
  for (Entry& e : entries)
    if (e.size == size) {
      e.count += count;
      return;
    }
  entries.push_back({size, count});
}

void PoolDemand::Add(const PoolDemand& other, std::size_t times) {
  for (const Entry& e : other.entries) Add(e.size, e.count * times);
}

void PoolAllocator::BeginTally(PoolDemand& tally) { State().tally = &tally; }
void PoolAllocator::EndTally() { State().tally = nullptr; }

std::size_t PoolAllocator::Available(std::size_t size) {
  if (size == 0) size = 1;
  Pools& p = State();
  if (size > kMaxPooled) {
    int octave, step;
    std::size_t block;
    if (!LargeClassOf(size, octave, step, block)) return 0;
    return ListLength(p.largeHeads[octave - kFirstLargeOctave][step], block);
  }
  const std::size_t c = ClassOf(size);
  const std::size_t block = (c + 1) * kGranule;
  const Tail& tail = p.tails[c];
  return ListLength(p.heads[c], block) + static_cast<std::size_t>(tail.end - tail.next) / block;
}

void PoolAllocator::Reserve(const PoolDemand& demand) {
  Pools& p = State();
  for (const PoolDemand::Entry& e : demand.entries) {
    const std::size_t available = Available(e.size);
    if (available >= e.count) continue;
    std::size_t need = e.count - available;
    if (e.size > kMaxPooled) {
      int octave, step;
      std::size_t block;
      if (!LargeClassOf(e.size, octave, step, block)) continue;  // beyond the pool: always the heap
      FreeNode*& head = p.largeHeads[octave - kFirstLargeOctave][step];
      for (; need > 0; --need) Push(head, NewLarge(p, block), block);
      continue;
    }
    // The untouched rest of the current tail goes to the free list; one chunk holds the rest.
    const std::size_t c = ClassOf(e.size);
    const std::size_t block = (c + 1) * kGranule;
    Tail& tail = p.tails[c];
    for (; tail.next != tail.end; tail.next += block) Push(p.heads[c], tail.next, block);
    NewChunk(p, tail, block, std::max(need, kChunkBytes / block > 0 ? kChunkBytes / block : std::size_t{1}));
  }
}

void* PoolAllocator::Allocate(std::size_t size) {
  if (size == 0) size = 1;
  Pools& p = State();
  if (size > kMaxPooled) {
    int octave, step;
    std::size_t block;
    if (!LargeClassOf(size, octave, step, block)) return ::operator new(size);
    if (p.tally) p.tally->Add(block, 1);
    FreeNode*& head = p.largeHeads[octave - kFirstLargeOctave][step];
    if (FreeNode* n = head) {
      TF_UNPOISON(n, block);
      head = n->next;
      return n;
    }
    return NewLarge(p, block);
  }
  const std::size_t c = ClassOf(size);
  const std::size_t block = (c + 1) * kGranule;
  if (p.tally) p.tally->Add(block, 1);
  if (FreeNode* n = p.heads[c]) {
    TF_UNPOISON(n, block);
    p.heads[c] = n->next;
    return n;
  }
  Tail& tail = p.tails[c];
  if (tail.next == tail.end) NewChunk(p, tail, block, kChunkBytes / block > 0 ? kChunkBytes / block : 1);
  void* n = tail.next;
  tail.next += block;
  TF_UNPOISON(n, block);
  return n;
}

void PoolAllocator::Free(void* ptr, std::size_t size) {
  if (!ptr) return;
  if (size == 0) size = 1;
  Pools& p = State();
  if (size > kMaxPooled) {
    int octave, step;
    std::size_t block;
    if (!LargeClassOf(size, octave, step, block)) {
      ::operator delete(ptr);
      return;
    }
    Push(p.largeHeads[octave - kFirstLargeOctave][step], ptr, block);
    return;
  }
  const std::size_t c = ClassOf(size);
  Push(p.heads[c], ptr, (c + 1) * kGranule);
}

std::size_t PoolAllocator::ChunkCount() { return State().chunks; }

}  // namespace tf
