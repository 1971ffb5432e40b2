// Handle table.
#include "platform/core/object.h"

#include <string>

#include "platform/core/log.h"

namespace tf {

// Hands out slots in one growing vector and recycles released ones last-in first-out through a
// free list threaded by nextFree, where 0 ends the list because slot 0 is never given out.
std::vector<HandleTable::Entry>& HandleTable::Entries() {
  static std::vector<Entry> entries(1);  // slot 0 is the empty handle
  return entries;
}

namespace {
std::uint32_t gFreeHead = 0;
std::size_t gLive = 0;
}  // namespace

std::uint32_t HandleTable::Register(Object* o, std::uint32_t* generation) {
  auto& e = Entries();
  std::uint32_t index;
  if (gFreeHead) {
    index = gFreeHead;
    gFreeHead = e[index].nextFree;
  } else {
    index = static_cast<std::uint32_t>(e.size());
    e.emplace_back();
  }
  e[index].object = o;
  *generation = e[index].generation;
  ++gLive;
  return index;
}

void HandleTable::Unregister(std::uint32_t index) {
  auto& e = Entries();
  TF_ASSERT(index != 0 && index < e.size(), "released a handle index that was never given out");
  if (index == 0 || index >= e.size()) {
    LogError("core", "a handle index " + std::to_string(index) + " released that was never given out; release only handles from Register");
    return;
  }
  Entry& s = e[index];
  s.object = nullptr;
  ++s.generation;
  s.nextFree = gFreeHead;
  gFreeHead = index;
  --gLive;
}

std::size_t HandleTable::LiveCount() { return gLive; }

void HandleTable::Reserve(std::size_t live) {
  // Free slots are reused first, so the table grows only past its live count plus one.
  Entries().reserve(live + 1);
}

}  // namespace tf
