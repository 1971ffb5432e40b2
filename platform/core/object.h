// Base of scene objects and components, and weak handles to them (index + generation).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/check.h"

namespace tf {

class Object;

// Process-wide table of live objects. A handle stores an index and the generation it saw; when the
// object dies the slot's generation moves on, so the handle reads as empty instead of dangling.
class HandleTable {
 public:
  static std::uint32_t Register(Object* o, std::uint32_t* generation);
  static void Unregister(std::uint32_t index);
  static Object* Resolve(std::uint32_t index, std::uint32_t generation) {
    auto& e = Entries();
    if (index == 0 || index >= e.size()) return nullptr;
    const Entry& s = e[index];
    return s.generation == generation ? s.object : nullptr;
  }
  static std::size_t LiveCount();
  // Room for `live` objects at once without growing the table.
  static void Reserve(std::size_t live);

 private:
  struct Entry {
    Object* object = nullptr;
    std::uint32_t generation = 1;
    std::uint32_t nextFree = 0;
  };
  static std::vector<Entry>& Entries();
};

class Object {
 public:
  Object() { AcquireHandle(); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { ReleaseHandle(); }

  std::uint32_t HandleIndex() const { return index_; }
  std::uint32_t HandleGeneration() const { return generation_; }

 protected:
  // Recycled objects give up their handle when removed and take a fresh one when reused, so
  // handles to the old identity read as empty.
  void ReleaseHandle() {
    if (index_) HandleTable::Unregister(index_);
    index_ = 0;
  }
  void AcquireHandle() { index_ = HandleTable::Register(this, &generation_); }

 private:
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

// Untyped weak handle; Ref<T> adds the type. Index 0 is the empty handle.
class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(const Object* o)
      : index_(o ? o->HandleIndex() : 0), generation_(o ? o->HandleGeneration() : 0) {}
  Object* GetObject() const { return HandleTable::Resolve(index_, generation_); }
  void Reset(const Object* o = nullptr) { *this = RefBase(o); }
  bool IsSet() const { return index_ != 0; }  // was assigned, whether or not it still lives
  bool operator==(const RefBase& o) const { return index_ == o.index_ && generation_ == o.generation_; }

 private:
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

// Weak handle to a scene object or component of type T: reads as null once T is destroyed.
template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* p) : RefBase(p) {}
  T* Get() const { return static_cast<T*>(GetObject()); }
  T* operator->() const {
    T* p = Get();
    TF_ASSERT(p != nullptr, "dereferenced a handle that is empty or whose object is gone");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }
  Ref& operator=(const T* p) {
    Reset(p);
    return *this;
  }
};

}  // namespace tf
