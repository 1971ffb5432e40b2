// The packed form of content files: writing it at build time, reading it back at start-up.
//
// A packed file is a header (magic, version, the size, hash and stamp of the source text, the hash
// of the values) and then one value: a tag byte, then for numbers their 8 bytes, for strings and keys a
// 32-bit length and the bytes, for arrays and objects a 32-bit count and the byte length of what
// follows (so a value left in outline is skipped in one step), then the elements or the members
// (key, value) in the order the parsed document keeps them. An array that a read in outline leaves
// in outline has its outline written before it (tagged, with its byte length), so such a read
// takes the outline as it is and steps over the whole.
#include "platform/content/packed_json.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/content/json_document.h"

namespace tf {

namespace {

constexpr char kMagic[4] = {'T', 'F', 'P', 'K'};
constexpr std::uint32_t kVersion = 4;
constexpr std::size_t kHeaderBytes = 4 + 4 + 8 + 8 + 8 + 8;
// A source changed less than this before it was packed may change again within the same tick of
// the file system's clock: its stamp is not recorded, and its text's hash decides.
constexpr std::int64_t kSettledNanoseconds = std::int64_t{2'000'000'000};
// Smaller packs are read: mapping and unmapping a small file costs more than copying it.
constexpr std::size_t kMapFrom = std::size_t{64} << 10;
// Deeper values than this are left to the text: a damaged or odd file never runs the stack out.
constexpr int kMaxDepth = 256;

enum Tag : std::uint8_t {
  kNull,
  kFalse,
  kTrue,
  kUnsigned,
  kInteger,
  kFloat,
  kString,
  kArray,
  kObject,
  kOutlinable,  // the outline of an array, then the whole array
};

// The bits of a value as another type of its size (the web's library has no std::bit_cast).
template <class To = std::uint64_t, class From>
To Bits(From from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

class Writer {
 public:
  explicit Writer(const std::function<const nlohmann::json*(const nlohmann::json&)>& outlined) : outlined_(outlined) {}

  std::string out;

  void Value(const nlohmann::json& v) {
    switch (v.type()) {
      case nlohmann::json::value_t::boolean: U8(v.get<bool>() ? kTrue : kFalse); return;
      case nlohmann::json::value_t::number_unsigned: U8(kUnsigned), U64(v.get<std::uint64_t>()); return;
      case nlohmann::json::value_t::number_integer:
        U8(kInteger), U64(static_cast<std::uint64_t>(v.get<std::int64_t>()));
        return;
      case nlohmann::json::value_t::number_float: U8(kFloat), U64(Bits(v.get<double>())); return;
      case nlohmann::json::value_t::string: U8(kString), Bytes(*v.get_ptr<const std::string*>()); return;
      case nlohmann::json::value_t::array: Array(kArray, v); return;
      case nlohmann::json::value_t::object: {
        const std::size_t at = Open(kObject, v.size());
        for (const auto& [key, member] : v.items()) {
          Bytes(key);
          if (const nlohmann::json* full = outlined_(member)) {
            U8(kOutlinable);
            const std::size_t at = out.size();
            U32(0);
            Value(member);  // the document holds the outline itself
            Patch(at);
            Value(*full);
          } else {
            Value(member);
          }
        }
        Close(at);
        return;
      }
      default: U8(kNull); return;  // null; a parsed text holds no other kind
    }
  }

  void U8(std::uint8_t b) { out.push_back(static_cast<char>(b)); }
  void U32(std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
  void U64(std::uint64_t v) { out.append(reinterpret_cast<const char*>(&v), 8); }

 private:
  void Bytes(std::string_view s) {
    U32(static_cast<std::uint32_t>(s.size()));
    out.append(s);
  }
  std::size_t Open(Tag tag, std::size_t count) {
    U8(tag);
    U32(static_cast<std::uint32_t>(count));
    const std::size_t at = out.size();
    U32(0);
    return at;
  }
  // The byte length of what follows the 32 bits at `at`.
  void Patch(std::size_t at) {
    const auto length = static_cast<std::uint32_t>(out.size() - at - 4);
    std::memcpy(out.data() + at, &length, 4);
  }
  void Close(std::size_t at) { Patch(at); }
  void Array(Tag tag, const nlohmann::json& v) {
    const std::size_t at = Open(tag, v.size());
    for (const nlohmann::json& e : v) Value(e);
    Close(at);
  }

  const std::function<const nlohmann::json*(const nlohmann::json&)>& outlined_;
};

// Every read is bounds-checked, so a damaged file fails the read instead of reading past its end
// (the values' hash already turns away any file that was changed after it was written).
class Reader {
 public:
  Reader(std::string_view s, std::size_t at, std::vector<packed::Outlined>* outlined)
      : s_(s), i_(at), outlined_(outlined) {}

  bool Value(nlohmann::json& out, int depth) {
    if (depth > kMaxDepth || !Need(1)) return false;
    const auto tag = static_cast<std::uint8_t>(s_[i_++]);
    switch (tag) {
      case kNull: out = nullptr; return true;
      case kFalse: out = false; return true;
      case kTrue: out = true; return true;
      case kUnsigned:
      case kInteger:
      case kFloat: {
        std::uint64_t v = 0;
        if (!U64(v)) return false;
        if (tag == kUnsigned) out = v;
        else if (tag == kInteger) out = static_cast<std::int64_t>(v);
        else out = Bits<double>(v);
        return true;
      }
      case kString: {
        std::string_view text;
        if (!Bytes(text)) return false;
        out = std::string(text);
        return true;
      }
      case kArray: return Array(out, depth);
      case kObject: return Object(out, depth);
      default: return false;  // an outline stands only for a member
    }
  }
  std::size_t At() const { return i_; }

 private:
  bool Need(std::size_t n) const { return s_.size() - i_ >= n; }
  bool U32(std::uint32_t& v) {
    if (!Need(4)) return false;
    std::memcpy(&v, s_.data() + i_, 4);
    i_ += 4;
    return true;
  }
  bool U64(std::uint64_t& v) {
    if (!Need(8)) return false;
    std::memcpy(&v, s_.data() + i_, 8);
    i_ += 8;
    return true;
  }
  bool Bytes(std::string_view& text) {
    std::uint32_t n = 0;
    if (!U32(n) || !Need(n)) return false;
    text = s_.substr(i_, n);
    i_ += n;
    return true;
  }
  // A container's count and length; `end` is where it ends.
  bool Header(std::uint32_t& count, std::size_t& end) {
    std::uint32_t length = 0;
    if (!U32(count) || !U32(length) || !Need(length) || count > length) return false;
    end = i_ + length;
    return true;
  }

  bool Array(nlohmann::json& out, int depth) {
    std::uint32_t count = 0;
    std::size_t end = 0;
    if (!Header(count, end)) return false;
    out = nlohmann::json::array();
    auto& elements = *out.get_ptr<nlohmann::json::array_t*>();
    elements.reserve(count);
    for (std::uint32_t k = 0; k < count; ++k)
      if (!Value(elements.emplace_back(), depth + 1)) return false;
    return i_ == end;
  }

  bool Object(nlohmann::json& out, int depth) {
    std::uint32_t count = 0;
    std::size_t end = 0;
    if (!Header(count, end)) return false;
    out = nlohmann::json::object();
    auto& members = *out.get_ptr<nlohmann::json::object_t*>();
    for (std::uint32_t k = 0; k < count; ++k) {
      std::string_view key;
      if (!Bytes(key) || !Need(1)) return false;
      // The members come in the document's own (sorted) order: each goes in at the end.
      nlohmann::json& slot = members.emplace_hint(members.end(), std::string(key), nullptr)->second;
      if (static_cast<std::uint8_t>(s_[i_]) != kOutlinable) {
        if (!Value(slot, depth + 1)) return false;
        continue;
      }
      ++i_;
      std::uint32_t outlineBytes = 0;
      if (!U32(outlineBytes) || !Need(outlineBytes)) return false;
      const std::size_t whole = i_ + outlineBytes;
      if (!outlined_) {
        i_ = whole;
        if (!Value(slot, depth + 1)) return false;
        continue;
      }
      if (!Value(slot, depth + 1) || i_ != whole || !Skip()) return false;
      outlined_->push_back({&slot, whole, i_});
    }
    return i_ == end;
  }

  // Steps over one value (an outline's whole array).
  bool Skip() {
    if (!Need(1)) return false;
    const auto tag = static_cast<std::uint8_t>(s_[i_++]);
    switch (tag) {
      case kNull:
      case kFalse:
      case kTrue: return true;
      case kUnsigned:
      case kInteger:
      case kFloat: return Need(8) && (i_ += 8, true);
      case kString: {
        std::string_view text;
        return Bytes(text);
      }
      case kArray:
      case kObject: {
        std::uint32_t count = 0;
        std::size_t end = 0;
        if (!Header(count, end)) return false;
        i_ = end;
        return true;
      }
      default: return false;
    }
  }

  std::string_view s_;
  std::size_t i_;
  std::vector<packed::Outlined>* outlined_;
};

std::uint64_t Load64(std::string_view s, std::size_t at) {
  std::uint64_t v = 0;
  std::memcpy(&v, s.data() + at, 8);
  return v;
}

}  // namespace

std::uint64_t ContentHash(std::string_view bytes) {
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
  std::uint64_t h = 0xCBF29CE484222325ull ^ (bytes.size() * kMul);
  std::size_t i = 0;
  // Four independent lanes over each 32 bytes: one chain of multiplies would wait on itself, and
  // every read of a pack hashes all of it.
  std::uint64_t lane[4] = {h, h ^ 1, h ^ 2, h ^ 3};
  for (; i + 32 <= bytes.size(); i += 32)
    for (int k = 0; k < 4; ++k) {
      lane[k] = (lane[k] ^ Load64(bytes, i + 8 * k)) * kMul;
      lane[k] ^= lane[k] >> 29;
    }
  for (int k = 0; k < 4; ++k) h = ((h ^ lane[k]) * kMul) ^ (h >> 31);
  for (; i + 8 <= bytes.size(); i += 8) {
    h = (h ^ Load64(bytes, i)) * kMul;
    h ^= h >> 29;
  }
  for (; i < bytes.size(); ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 0x100000001B3ull;
  h ^= h >> 32;
  return h * kMul;
}

std::string PackedPath(const std::string& packedRoot, std::string_view kind, std::string_view name) {
  std::string path = packedRoot;
  path.append("/").append(kind).append("/").append(name).append(".pack");
  return path;
}

namespace packed {

std::string Write(std::string_view text, std::int64_t stamp, const nlohmann::json& root,
                  const std::function<const nlohmann::json*(const nlohmann::json&)>& outlined) {
  Writer payload(outlined);
  payload.Value(root);
  Writer file(outlined);
  file.out.append(kMagic, 4);
  file.U32(kVersion);
  file.U64(text.size());
  file.U64(ContentHash(text));
  file.U64(static_cast<std::uint64_t>(stamp));
  file.U64(ContentHash(payload.out));
  file.out += payload.out;
  return std::move(file.out);
}

namespace {

bool HeaderFits(std::string_view packed) {
  std::uint32_t version = 0;
  if (packed.size() < kHeaderBytes || std::memcmp(packed.data(), kMagic, 4) != 0) return false;
  std::memcpy(&version, packed.data() + 4, 4);
  return version == kVersion;
}

}  // namespace

bool MadeFromText(std::string_view packed, std::string_view text) {
  return HeaderFits(packed) && Load64(packed, 8) == text.size() && Load64(packed, 16) == ContentHash(text);
}

bool MadeFromFile(std::string_view packed, std::uint64_t size, std::int64_t stamp) {
  return stamp != 0 && HeaderFits(packed) && Load64(packed, 8) == size &&
         Load64(packed, 24) == static_cast<std::uint64_t>(stamp);
}

bool Read(std::string_view packed, nlohmann::json& root, std::vector<Outlined>* outlined) {
  if (!HeaderFits(packed) || Load64(packed, 32) != ContentHash(packed.substr(kHeaderBytes))) return false;
  Reader reader(packed, kHeaderBytes, outlined);
  return reader.Value(root, 0) && reader.At() == packed.size();
}

bool ReadValue(std::string_view packed, std::size_t begin, std::size_t end, nlohmann::json& out) {
  if (begin > end || end > packed.size()) return false;
  Reader reader(packed.substr(0, end), begin, nullptr);
  return reader.Value(out, 0) && reader.At() == end;
}

}  // namespace packed

std::unique_ptr<PackedBytes> PackedBytes::Open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  std::unique_ptr<PackedBytes> bytes;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
      static_cast<std::uint64_t>(st.st_size) <= 2 * kMaxContentFileBytes) {
    const auto size = static_cast<std::size_t>(st.st_size);
    void* map = size >= kMapFrom ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    if (map != MAP_FAILED) {
      bytes.reset(new PackedBytes());
      bytes->map_ = map;
      bytes->view_ = std::string_view(static_cast<const char*>(map), size);
    } else {
      std::string owned(size, '\0');
      std::size_t used = 0;
      for (ssize_t n; used < size && (n = ::read(fd, owned.data() + used, size - used)) > 0;) used += static_cast<std::size_t>(n);
      if (used == size) bytes = std::make_unique<PackedBytes>(std::move(owned));
    }
  }
  ::close(fd);
  return bytes;
}

PackedBytes::~PackedBytes() {
  if (map_) ::munmap(map_, view_.size());
}

void FileSizeAndStamp(const std::string& path, std::uint64_t& size, std::int64_t& stamp) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    size = 0;
    stamp = 0;
    return;
  }
  size = static_cast<std::uint64_t>(st.st_size);
  stamp = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

namespace {

bool WriteIfChanged(const std::filesystem::path& path, const std::string& bytes) {
  if (auto old = PackedBytes::Open(path.string()); old && old->View() == bytes) return true;
  const std::filesystem::path tmp = path.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

}  // namespace

bool PackContentFolder(const std::string& assetRoot, const std::string& packedRoot, std::string& error) {
  namespace fs = std::filesystem;
  for (const char* kind : {"scenes", "templates", "config"}) {
    std::error_code ec;
    const fs::path out = fs::path(packedRoot) / kind;
    fs::create_directories(out, ec);
    if (ec) {
      error = "cannot make " + out.string();
      return false;
    }
    std::set<std::string> packs;
    for (const auto& entry : fs::directory_iterator(fs::path(assetRoot) / kind, ec)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
      JsonDocument doc;
      doc.SetOutlineInactiveChildren(true);  // so a read in outline finds the same outlines
      if (!doc.ReadFile(entry.path().string(), entry.path().string())) continue;  // left to the JSON
      const std::string name = entry.path().stem().string();
      if (!WriteIfChanged(PackedPath(packedRoot, kind, name), doc.Packed())) {
        error = "cannot write the pack of " + entry.path().string();
        return false;
      }
      packs.insert(name + ".pack");
    }
    for (const auto& entry : fs::directory_iterator(out, ec))
      if (!packs.count(entry.path().filename().string())) fs::remove(entry.path(), ec);
  }
  return true;
}

// ---- the document's side ------------------------------------------------------------------------

std::string JsonDocument::Packed() const {
  // A source written just now could be written again unseen within its stamp's tick.
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const std::int64_t stamp = stamp_ != 0 && now - stamp_ > kSettledNanoseconds ? stamp_ : 0;
  return packed::Write(Text(), stamp, root_, [this](const nlohmann::json& v) -> const nlohmann::json* {
    return outlines_.count(&v) ? &Full(v) : nullptr;
  });
}


}  // namespace tf
