// Checked builds stop at a dereference of a dead or empty handle and at the release of a handle
// never given out; unchecked ones keep their logged way out.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/check.h"
#include "platform/core/log.h"
#include "platform/core/object.h"

namespace tf {
namespace {

// A nonzero starting value, so that a read through a live handle can be seen to have reached this
// object.
struct Thing : Object {
  int value = 7;
};

TEST(Checks, HandleFaultsAbortWhereTheyHappen) {
  if (!kChecks) GTEST_SKIP() << "checks are off in this build (on in the debug and sanitizer presets)";
  struct Case {
    const char* what;
    std::function<void()> fault;
    const char* message;
  };
  // Each fault is held as a callable and runs only inside the death assertion, in a child process,
  // so one abort does not keep the later cases from running.
  const Case cases[] = {
      {"an empty handle, ->",
       [] {
         Ref<Thing> r;
         (void)r->value;
       },
       "handle that is empty or whose object is gone"},
      {"a handle whose object is gone, ->",
       [] {
         auto t = std::make_unique<Thing>();
         // r is taken while the object lives and outlasts it, so at the dereference it is stale
         // rather than empty, unlike in the first case.
         Ref<Thing> r(t.get());
         t.reset();
         (void)r->value;
       },
       "handle that is empty or whose object is gone"},
      {"a handle whose object is gone, *",
       [] {
         auto t = std::make_unique<Thing>();
         Ref<Thing> r(t.get());
         t.reset();
         (void)(*r).value;
       },
       "handle that is empty or whose object is gone"},
      {"releasing index 0", [] { HandleTable::Unregister(0); }, "never given out"},
      {"releasing an index past the table", [] { HandleTable::Unregister(0xfffffff0u); }, "never given out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The message is matched as a regular expression against the child's standard error, so a
    // fragment of the line is enough.
    EXPECT_DEATH(c.fault(), c.message);
  }
}

TEST(Checks, LiveHandlesPassTheCheck) {
  Thing t;
  Ref<Thing> r(&t);
  EXPECT_EQ(r->value, 7);
  (*r).value = 9;
  EXPECT_EQ(t.value, 9);
}

TEST(Checks, UncheckedBuildsLogAnUnknownHandleReleaseAndGoOn) {
  // The counterpart of the first test: kChecks decides which of the two runs, and the other is
  // skipped.
  if (kChecks) GTEST_SKIP() << "checks are on in this build: the release aborts (see HandleFaultsAbortWhereTheyHappen)";
  const std::size_t live = HandleTable::LiveCount();
  for (const std::uint32_t index : {0u, 0xfffffff0u}) {
    SCOPED_TRACE(index);
    LogCapture log;
    HandleTable::Unregister(index);
    // Stops here on a wrong count, since the next check indexes the first error.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("core: a handle index " + std::to_string(index) + " released that was never given out"),
              std::string::npos)
        << log.Errors()[0];
    // A refused release must leave the count alone, or later comparisons of live handles would
    // drift.
    EXPECT_EQ(HandleTable::LiveCount(), live);
  }
  Thing t;  // the table still hands out and resolves handles
  EXPECT_EQ(Ref<Thing>(&t).Get(), &t);
}

}  // namespace
}  // namespace tf
