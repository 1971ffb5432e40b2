// Content documents: every text parses to the very values the JSON library builds (types included),
// and every text the library refuses is refused with its located message; the same when the text
// sits inside children kept in outline, and when the values come from a packed form.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/content/json_document.h"
#include "platform/content/packed_json.h"
#include "platform/core/log.h"

namespace tf {
namespace {

// Equal values of equal types all the way down (the library's == calls 1 and 1u equal).
::testing::AssertionResult Same(const nlohmann::json& a, const nlohmann::json& b, const std::string& at = "root") {
  if (a.type() != b.type() || a.is_number_unsigned() != b.is_number_unsigned() ||
      a.is_number_integer() != b.is_number_integer())
    return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump() << " (types differ)";
  if (a.is_object()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": member counts differ";
    for (auto it = a.begin(); it != a.end(); ++it) {
      if (!b.contains(it.key())) return ::testing::AssertionFailure() << at << ": no \"" << it.key() << "\"";
      if (auto r = Same(it.value(), b[it.key()], at + "." + it.key()); !r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": lengths differ";
    for (std::size_t i = 0; i < a.size(); ++i)
      if (auto r = Same(a[i], b[i], at + "[" + std::to_string(i) + "]"); !r) return r;
    return ::testing::AssertionSuccess();
  }
  if (a.is_number_float() && std::signbit(a.get<double>()) != std::signbit(b.get<double>()))
    return ::testing::AssertionFailure() << at << ": signs differ";
  return a == b ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
}

const std::string kDeep = std::string(300, '[') + std::string(300, ']');
const std::string kTexts[] = {
    R"({"a": 1, "b": -2, "c": 0, "d": -0, "e": 1.5, "f": -0.0, "g": 1e3, "h": 2E-2, "i": 1.25e+2})",
    // The edges of the integer types; beyond them a double.
    R"([18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809, 9223372036854775808])",
    R"([1e-400, 123456789012345678901234567890, 0.1, 5e-324])",
    R"(  {"nested": [[], {}, [[{"x": [true, false, null]}]]], "empty": ""}  )",
    "\t\r\n[ 1 ,\n 2 ]\n",
    R"({"k": "a", "k": "b", "j": {"x": 1}, "j": [2]})",  // repeated keys: the last counts
    R"(["\"\\\/\b\f\n\r\t", "\u0041\u00e9\u20ac\ud83d\ude00", "\u0000x"])",
    "[\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xed\x9f\xbf \xf4\x8f\xbf\xbf \xef\xbf\xbf\"]",
    "\xef\xbb\xbf{\"after a byte-order mark\": true}",
    "\"a lone string\"",
    "42",
    "null",
    kDeep,  // deeper than the direct reader goes
    // The library's parser reads these (a byte-order mark, deep nesting): objects, repeated keys
    // and every kind of number come out the same through it too.
    "\xef\xbb\xbf" R"({"k": "a", "k": "b", "j": {"x": 1}, "j": [2], "o": {"p": {}, "q": []}})",
    "\xef\xbb\xbf" R"([18446744073709551615, -9223372036854775808, 9223372036854775808, 1.5, -0.0, 1e-400, "\u00e9"])",
    std::string(120, '[') + R"({"k": {"a": 1}, "k": {"b": [-1, 2, 0.5]}, "z": null})" + std::string(120, ']'),
    std::string("[1]\0 the library stops at a NUL", sizeof "[1]\0 the library stops at a NUL" - 1),
};

TEST(JsonDocument, BuildsTheLibrarysValues) {
  for (const std::string& text : kTexts) {
    SCOPED_TRACE(text.substr(0, 80));
    JsonDocument doc;
    ASSERT_TRUE(doc.Parse(text, "t.json"));
    EXPECT_TRUE(Same(doc.Root(), nlohmann::json::parse(text)));
    // As children of a switched-off object, read in outline: whole again when asked for.
    const std::string children = "[" + text + "]";
    if (!nlohmann::json::accept(children)) continue;  // a byte-order mark, a NUL
    JsonDocument outlined;
    outlined.SetOutlineInactiveChildren(true);
    ASSERT_TRUE(outlined.Parse(R"({"active": false, "children": )" + children + "}", "t.json"));
    EXPECT_TRUE(Same(outlined.Full(outlined.Root()["children"]), nlohmann::json::parse(children)));
  }
}

// In outline, objects keep their ids, components, children and instance names only, at every
// depth; only the children of an object switched off before them are outlined.
TEST(JsonDocument, KeepsSwitchedOffChildrenInOutline) {
  const std::string children = R"([
    {"name": "A", "id": "a", "position": [1, 2, 3],
     "components": [{"type": "T", "id": "c", "fields": {"id": "a field, not an id", "n": 1}}, 7],
     "children": [{"name": "B", "id": "b", "active": true}]},
    {"instance": "enemy", "name": "E", "overrides": {"Body/T.n": 2}},
    "not an entry"])";
  JsonDocument doc;
  doc.SetOutlineInactiveChildren(true);
  ASSERT_TRUE(doc.Parse(R"({"name": "Off", "active": false, "children": )" + children + "}", "t.json"));
  const nlohmann::json& outline = doc.Root()["children"];
  EXPECT_TRUE(Same(outline, nlohmann::json::parse(R"([
    {"id": "a", "components": [{"id": "c"}, 7], "children": [{"id": "b"}]}, {"instance": "enemy"},
    "not an entry"])")));
  EXPECT_TRUE(Same(doc.Full(outline), nlohmann::json::parse(children)));
  EXPECT_EQ(&doc.Full(outline), &doc.Full(outline));  // read once
  EXPECT_EQ(&doc.Full(doc.Root()["name"]), &doc.Root()["name"]);  // not an outline: itself

  const char* const whole[] = {
      R"({"active": true, "children": [{"name": "A"}]})",
      R"({"children": [{"name": "A"}], "active": false})",  // switched off after its children
      R"({"active": false, "active": true, "children": [{"name": "A"}]})",
      R"({"active": 0, "children": [{"name": "A"}]})",
  };
  for (const char* text : whole) {
    SCOPED_TRACE(text);
    JsonDocument d;
    d.SetOutlineInactiveChildren(true);
    ASSERT_TRUE(d.Parse(text, "t.json"));
    EXPECT_TRUE(Same(d.Root(), nlohmann::json::parse(text)));
  }
  JsonDocument off;  // not asked for
  const std::string text = R"({"active": false, "children": )" + children + "}";
  ASSERT_TRUE(off.Parse(text, "t.json"));
  EXPECT_TRUE(Same(off.Root(), nlohmann::json::parse(text)));
}

TEST(JsonDocument, RefusesWhatTheLibraryRefuses) {
  const char* const texts[] = {
      "", "   ", "{", "[1,]", "{\"a\": 1,}", "{\"a\" 1}", "{1: 2}", "[1 2]", "[1] [2]", "01", "-", "1.", ".5", "1e",
      "1e+", "+1", "0x10", "1e400", "-1e400", "tru", "truex", "nul", "[True]", "NaN", "[Infinity]", "\"open",
      "\"a\nb\"", "\"\\x\"", "\"\\u12\"", "\"\\u12G4\"", "\"\\ud800\"", "\"\\ud800\\u0041\"", "\"\\udc00\"",
      "\"\xff\"", "\"\xc0\xaf\"", "\"\xc3\"", "\"\xe0\x80\xaf\"", "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"",
      "\"\xf5\x80\x80\x80\"", "\xef\xbb{}",
      // A bad escape whose rest would read as more strings: refused, not cut short.
      "[\"\\q,\"x\"]",
  };
  for (const std::string text : texts) {
    SCOPED_TRACE(text);
    ASSERT_FALSE(nlohmann::json::accept(text)) << "the case itself is valid JSON";
    // Alone, and as children kept in outline (where it still is broken JSON).
    const std::string inOutline = R"({"active": false, "children": [)" + text + "]}";
    for (const bool outline : {false, true}) {
      if (outline && nlohmann::json::accept(inOutline)) continue;  // an empty text makes an empty list
      LogCapture log;
      JsonDocument doc;
      doc.SetOutlineInactiveChildren(outline);
      EXPECT_FALSE(doc.Parse(outline ? inOutline : text, "t.json"));
      EXPECT_TRUE(doc.Root().is_null());
      ASSERT_EQ(log.Errors().size(), 1u);
      EXPECT_EQ(log.Errors()[0].rfind("content: t.json:", 0), 0u) << log.Errors()[0];
      EXPECT_NE(log.Errors()[0].find(": malformed JSON: "), std::string::npos) << log.Errors()[0];
    }
  }
}

// A document parsed again holds only the new text's values.
TEST(JsonDocument, ParsingAgainReplacesTheValues) {
  JsonDocument doc;
  ASSERT_TRUE(doc.Parse(R"({"a": [1, {"b": 2}]})", "t.json"));
  ASSERT_TRUE(doc.Parse(R"({"c": 3})", "t.json"));
  EXPECT_TRUE(Same(doc.Root(), nlohmann::json::parse(R"({"c": 3})")));
  LogCapture log;
  EXPECT_FALSE(doc.Parse(R"({"d": [1,]})", "t.json"));
  EXPECT_TRUE(doc.Root().is_null());

  // Outlines of the old text are gone with it.
  JsonDocument outlined;
  outlined.SetOutlineInactiveChildren(true);
  for (const char* next : {R"({"active": false, "children": [{"name": "new", "id": "n"}]})",
                           R"({"active": true, "children": [{"name": "new one", "id": "n"}]})"}) {
    ASSERT_TRUE(outlined.Parse(R"({"active": false, "children": [{"name": "old", "id": "o"}]})", "t.json"));
    outlined.Full(outlined.Root()["children"]);  // read whole once
    ASSERT_TRUE(outlined.Parse(next, "t.json"));
    const nlohmann::json& children = outlined.Root()["children"];
    EXPECT_TRUE(Same(outlined.Full(children), nlohmann::json::parse(next)["children"])) << next;
  }
}

// The packed form of a document read in outline. Packed by a document as the build packs it.
std::string PackOf(const std::string& text) {
  JsonDocument doc;
  doc.SetOutlineInactiveChildren(true);
  EXPECT_TRUE(doc.Parse(text, "t.json"));
  return doc.Packed();
}

// `text` read from its packed form, in outline or not, holds what the text itself gives.
void ExpectPackedReadsAsText(const std::string& text, const std::string& packed, bool expectPacked) {
  for (const bool outline : {false, true}) {
    SCOPED_TRACE(outline ? "in outline" : "whole");
    JsonDocument fromText, fromPacked;
    fromText.SetOutlineInactiveChildren(outline);
    fromPacked.SetOutlineInactiveChildren(outline);
    ASSERT_TRUE(fromText.Parse(text, "t.json"));
    ASSERT_TRUE(fromPacked.ParseWithPacked(text, packed, "t.json"));
    EXPECT_EQ(fromPacked.FromPacked(), expectPacked);
    EXPECT_TRUE(Same(fromPacked.Root(), fromText.Root()));
    if (fromText.Root().is_object() && fromText.Root().contains("children")) {
      const nlohmann::json& children = fromPacked.Root()["children"];
      EXPECT_TRUE(Same(fromPacked.Full(children), fromText.Full(fromText.Root()["children"])));
      EXPECT_EQ(&fromPacked.Full(children), &fromPacked.Full(children));  // read once
    }
  }
}

TEST(JsonDocument, APackedFormReadsAsItsText) {
  for (const std::string& text : kTexts) {
    SCOPED_TRACE(text.substr(0, 80));
    // Deeper than a packed read goes, the text is read instead.
    ExpectPackedReadsAsText(text, PackOf(text), text != kDeep);
    // Whole in outline or not, children of a switched-off object or not, before or after it is.
    const std::string children = "[" + text + "]";
    if (!nlohmann::json::accept(children)) continue;
    for (const std::string& doc : {R"({"active": false, "children": )" + children + "}",
                                   R"({"children": )" + children + R"(, "active": false})",
                                   R"({"active": true, "children": )" + children + "}"}) {
      SCOPED_TRACE(doc.substr(0, 80));
      ExpectPackedReadsAsText(doc, PackOf(doc), text != kDeep);
    }
  }
  // Outlines at depth, as in a scene: only what a part needs before it is built is kept.
  const std::string scene = R"({"objects": [{"name": "Off", "active": false, "id": "off", "children": [
    {"name": "A", "id": "a", "components": [{"type": "T", "id": "c", "fields": {"id": "x", "n": 1}}],
     "children": [{"name": "B", "active": false, "children": [{"id": "deep"}]}]},
    {"instance": "enemy", "overrides": {"T.n": 2}}]}]})";
  ExpectPackedReadsAsText(scene, PackOf(scene), true);
  JsonDocument doc;
  doc.SetOutlineInactiveChildren(true);
  ASSERT_TRUE(doc.ParseWithPacked(scene, PackOf(scene), "t.json"));
  ASSERT_TRUE(doc.FromPacked());
  EXPECT_TRUE(Same(doc.Root()["objects"][0]["children"], nlohmann::json::parse(R"([
    {"id": "a", "components": [{"id": "c"}], "children": [{"children": [{"id": "deep"}]}]},
    {"instance": "enemy"}])")));
}

// A pack stands in only for the very text it was made from, and only when it is whole: otherwise
// the text is read, as if there were no pack.
TEST(JsonDocument, AStaleOrDamagedPackIsPassedOver) {
  const std::string text = R"({"active": false, "children": [{"name": "A", "n": 1.5}], "s": "abc"})";
  const std::string pack = PackOf(text);
  ASSERT_GT(pack.size(), 40u);
  const auto flipped = [&](std::size_t at) {
    std::string p = pack;
    p[at] = static_cast<char>(p[at] ^ 0x20);
    return p;
  };
  struct Case {
    const char* what;
    std::string text, pack;
  };
  const Case cases[] = {
      {"the text changed", R"({"active": false, "children": [{"name": "B", "n": 1.5}], "s": "abc"})", pack},
      {"the text grew", text + " ", pack},
      {"no pack", text, ""},
      {"cut short", text, pack.substr(0, pack.size() - 3)},
      {"only its header", text, pack.substr(0, 32)},
      {"a byte longer", text, pack + "x"},
      {"another magic", text, flipped(0)},
      {"another version", text, flipped(4)},
      {"a value changed", text, flipped(pack.size() - 2)},
      {"a length changed", text, flipped(33)},
      {"another text's", text, PackOf(R"({"other": true})")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectPackedReadsAsText(c.text, c.pack, false);
  }
  // A pack that fails leaves a broken text to be reported as ever.
  LogCapture log;
  JsonDocument doc;
  EXPECT_FALSE(doc.ParseWithPacked("{\"a\": [1,]}", pack, "t.json"));
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(log.Errors()[0].rfind("content: t.json:1:", 0), 0u) << log.Errors()[0];
}

// A pack made a while after its file last changed stands in for that file without reading it, and
// for nothing else; one made just after a change stands in only for the very text.
TEST(JsonDocument, AFilesPackStandsInForThatFileOnly) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tf-pack-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string file = (dir / "a.json").string(), pack = (dir / "a.pack").string();
  const std::string text = "{\"objects\": [\n  {\"name\": \"A\", \"active\": false,\n   \"children\": [{\"id\": \"x\"}]}]}\n";
  std::string other = text;
  other[other.find("\"A\"") + 1] = 'B';  // the same size
  const auto write = [](const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  };
  const auto packFile = [&] {
    JsonDocument doc;
    doc.SetOutlineInactiveChildren(true);
    ASSERT_TRUE(doc.ReadFile(file, file));
    write(pack, doc.Packed());
  };
  const JsonPath name = {{"objects"}, {"", 0}, {"name"}};
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  struct Case {
    const char* what;
    bool settled;          // the file changed long before it was packed
    std::string then;      // the file's text when it is read
    bool sameTime;         // ...with the very time it had when packed
    bool fromPack;
    bool unread;           // the pack stood in without the file being read
  };
  const Case cases[] = {
      {"unchanged", true, text, true, true, true},
      {"written again, the same text", true, text, false, true, false},
      {"another text of the same size", true, other, false, false, false},
      {"another text at the same time, packed just after a change", false, other, true, false, false},
      {"unchanged, packed just after a change", false, text, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write(file, text);
    if (c.settled) fs::last_write_time(file, old);
    const auto packedAt = fs::last_write_time(file);
    packFile();
    write(file, c.then);
    if (c.sameTime) fs::last_write_time(file, packedAt);
    JsonDocument fromText, doc;
    fromText.SetOutlineInactiveChildren(true);
    doc.SetOutlineInactiveChildren(true);
    ASSERT_TRUE(fromText.Parse(c.then, file));
    ASSERT_TRUE(doc.ReadFile(file, file, pack));
    EXPECT_EQ(doc.FromPacked(), c.fromPack);
    EXPECT_TRUE(Same(doc.Root(), fromText.Root()));
    EXPECT_TRUE(Same(doc.Full(doc.Root()["objects"][0]["children"]), nlohmann::json::parse(c.then)["objects"][0]["children"]));
    // Lines come from the file, read when first asked for: a file not read at all shows what it
    // holds by then.
    const std::string later = c.unread ? other : c.then;
    write(file, later);
    EXPECT_EQ(doc.LineOf(name), 2);
    EXPECT_EQ(doc.Text(), later);
  }
  fs::remove_all(dir);
}

// Every scene and template the game ships packs to a form that reads back as its file.
TEST(JsonDocument, TheGamesContentReadsTheSameFromItsPacks) {
  namespace fs = std::filesystem;
  int files = 0;
  for (const char* kind : {"assets/scenes", "assets/templates"}) {
    for (const auto& entry : fs::directory_iterator(kind)) {
      if (entry.path().extension() != ".json") continue;
      SCOPED_TRACE(entry.path().string());
      JsonDocument source;
      source.SetOutlineInactiveChildren(true);
      ASSERT_TRUE(source.ReadFile(entry.path().string(), entry.path().string()));
      ExpectPackedReadsAsText(source.Text(), source.Packed(), true);
      ++files;
    }
  }
  EXPECT_GT(files, 10);
}

}  // namespace
}  // namespace tf
