// Strings and lists whose memory comes from the pool: the data of components that are cloned and
// destroyed while the game runs (enemies, bullets, effects, merged stickmen), so that a clone reuses
// what a removed one gave back instead of reaching the heap.
//
// Both read and convert like their standard counterparts, so code and content that hold a
// std::string or a std::vector keep working with them.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field_io.h"
#include "platform/core/pool_allocator.h"

namespace tf {

class PoolString : public std::basic_string<char, std::char_traits<char>, PoolStdAllocator<char>> {
  using Base = std::basic_string<char, std::char_traits<char>, PoolStdAllocator<char>>;

 public:
  PoolString() = default;
  PoolString(const char* s) : Base(s) {}
  PoolString(const char* s, std::size_t n) : Base(s, n) {}
  PoolString(std::string_view s) : Base(s.data(), s.size()) {}
  PoolString(const std::string& s) : Base(s.data(), s.size()) {}

  PoolString& operator=(const char* s) {
    assign(s);
    return *this;
  }
  PoolString& operator=(std::string_view s) {
    assign(s.data(), s.size());
    return *this;
  }
  PoolString& operator=(const std::string& s) {
    assign(s.data(), s.size());
    return *this;
  }

  std::string_view View() const { return {data(), size()}; }
  // A standard string for interfaces that take one (this copy is an ordinary heap string).
  operator std::string() const { return std::string(data(), size()); }

  friend bool operator==(const PoolString& a, const PoolString& b) { return a.View() == b.View(); }
  friend bool operator==(const PoolString& a, const char* b) { return a.View() == std::string_view(b); }
  friend bool operator==(const PoolString& a, std::string_view b) { return a.View() == b; }
  friend bool operator==(const PoolString& a, const std::string& b) { return a.View() == std::string_view(b); }
};

template <class T>
class PoolVector : public std::vector<T, PoolStdAllocator<T>> {
  using Base = std::vector<T, PoolStdAllocator<T>>;

 public:
  using Base::Base;
  PoolVector() = default;
  PoolVector(std::initializer_list<T> list) : Base(list) {}
  PoolVector(const std::vector<T>& v) : Base(v.begin(), v.end()) {}

  PoolVector& operator=(std::initializer_list<T> list) {
    this->assign(list.begin(), list.end());
    return *this;
  }
  PoolVector& operator=(const std::vector<T>& v) {
    this->assign(v.begin(), v.end());
    return *this;
  }
};

template <>
struct FieldTraits<PoolString> {
  static const char* Kind() { return FieldTraits<std::string>::Kind(); }
  static bool Read(const Json& j, PoolString& v, FieldReader& r) {
    if (!field_json::IsString(j)) {
      r.Error("expected a string");
      return false;
    }
    v = field_json::ToString(j);
    return true;
  }
  static void Write(Json& j, const PoolString& v, FieldWriter&) { field_json::SetString(j, v.View()); }
  static void Copy(PoolString& d, const PoolString& s, const CloneMap&) { d.assign(s.data(), s.size()); }
};

template <class T>
struct FieldTraits<PoolVector<T>> : FieldTraits<std::vector<T, PoolStdAllocator<T>>> {};

}  // namespace tf
