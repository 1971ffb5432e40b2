// Loading scene and template files: field values, references, instances, template copies, creation order, events.
#include <gtest/gtest.h>
#include <malloc.h>

#include "platform/content/content_install.h"
#include "platform/core/log.h"
#include "tests/content/content_test_fixture.h"

namespace tf::ctest {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

using ContentLoad = ContentTest;

TEST_F(ContentLoad, EveryFieldKindArrivesWithItsValue) {
  ASSERT_TRUE(loader.LoadScene("AllFields"));
  SceneObject* level = Find("Level");
  SceneObject* gun = Find("Level/Gun");
  SceneObject* target = Find("Target");
  SceneObject* spawn = Find("SpawnPoint");
  ASSERT_TRUE(level && gun && target && spawn);
  auto* k = gun->GetComponent<Kitchen>();
  ASSERT_TRUE(k);

  EXPECT_EQ(k->count, 42);
  EXPECT_FLOAT_EQ(k->speed, 2.5f);
  EXPECT_TRUE(k->flag);
  EXPECT_EQ(k->label, "hello");
  EXPECT_EQ(k->size, Vec2(1, 2));
  EXPECT_EQ(k->offset, Vec3(3, 4, 5));
  EXPECT_EQ(k->weights, Vec4(0.1f, 0.2f, 0.3f, 0.4f));
  ExpectNear(k->turn * kForward, kRight);  // yaw 90 turns forward to the right
  EXPECT_EQ(k->tint, Color::FromBytes(255, 128, 0));
  EXPECT_EQ(k->mood, Mood::Angry);
  EXPECT_EQ(k->numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(k->words, (std::vector<std::string>{"a", "b"}));
  // Records keep defaults for fields not given; references inside records and lists resolve,
  // including references to objects further down the file.
  EXPECT_EQ(k->wave.count, 5);
  EXPECT_EQ(k->wave.delay, 0.0f);
  EXPECT_EQ(k->wave.spawn.Get(), spawn);
  ASSERT_EQ(k->waves.size(), 2u);
  EXPECT_FLOAT_EQ(k->waves[0].delay, 0.5f);
  EXPECT_FALSE(k->waves[0].spawn.IsSet());
  EXPECT_EQ(k->waves[1].spawn.Get(), level);
  EXPECT_EQ(k->other.Get(), target);
  // An object id given to a component field means the first component of that type there.
  EXPECT_EQ(k->receiver.Get(), target->GetComponent<Receiver>());
  ASSERT_EQ(k->others.size(), 3u);
  EXPECT_EQ(k->others[0].Get(), level);
  EXPECT_EQ(k->others[1].Get(), spawn);
  EXPECT_FALSE(k->others[2].IsSet());
  ASSERT_TRUE(k->bullet);
  EXPECT_EQ(k->bullet.Get()->Name(), "Bullet");
  EXPECT_TRUE(k->bullet.Get()->IsTemplate());
  EXPECT_EQ(k->bullet.Get()->Parent(), &world.TemplateStore());
  EXPECT_EQ(k->mask.bits, world.GetLayers().MaskOf("Enemy") | world.GetLayers().MaskOf("Obstacle"));
  EXPECT_EQ(k->mesh.Get(), &cube);
  EXPECT_EQ(k->onHit.target.Get(), target->GetComponent<Receiver>());
  ASSERT_TRUE(k->onHit.method);
  EXPECT_EQ(k->onHit.method->name, "Count");
  EXPECT_EQ(k->onHit.arg.i, 3);
  EXPECT_EQ(k->onDone.size(), 5u);

  // Object properties and placement.
  EXPECT_EQ(level->Tag(), "Level");
  EXPECT_EQ(level->Layer(), world.GetLayers().IndexOf("Ground"));
  EXPECT_EQ(gun->Layer(), world.GetLayers().IndexOf("Player"));
  EXPECT_EQ(gun->Tag(), "Untagged");
  ExpectNear(level->transform.LocalPosition(), {1, 2, 3});
  ExpectNear(level->transform.LocalScale(), {2, 2, 2});
  ExpectNear(gun->transform.Position(), {3, 2, 3});  // (1,2,3) + yaw 90 of (0,0,1) scaled by 2

  // Inactive objects and disabled components load but are not created.
  SceneObject* hidden = Find("Level/Hidden");
  ASSERT_TRUE(hidden);
  EXPECT_FALSE(hidden->ActiveSelf());
  auto* r = hidden->GetComponent<Receiver>();
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->Enabled());
  EXPECT_FALSE(r->Created());

  // A second use of a template in the same load gets the same copy; fractions mean 0-1 colours.
  auto* box = Find("Shell Box")->GetComponent<Kitchen>();
  EXPECT_EQ(box->bullet.Get(), k->bullet.Get());
  EXPECT_EQ(box->tint, (Color{0.5f, 0.25f, 1, 0.5f}));
  EXPECT_EQ(box->count, 0);
  EXPECT_EQ(world.TemplateStore().ChildCount(), 1u);
  // References inside a template point inside it.
  SceneObject* bullet = k->bullet.Get();
  EXPECT_EQ(bullet->GetComponent<Kitchen>()->other.Get(), bullet->Child(0));
  EXPECT_EQ(bullet->Layer(), world.GetLayers().IndexOf("Bullet"));
}

TEST_F(ContentLoad, InstancesCopyTheTemplateWithOverridesAndTheirOwnIds) {
  ASSERT_TRUE(loader.LoadScene("Instances"));
  SceneObject* e1 = Find("Road/Enemy 1");
  SceneObject* e2 = Find("Road/Enemy");
  SceneObject* player = Find("Player");
  SceneObject* decoy = Find("Decoy");
  ASSERT_TRUE(e1 && e2 && player && decoy);

  EXPECT_FALSE(e1->ActiveSelf());
  ExpectNear(e1->transform.LocalPosition(), {0, 0, 10});
  ExpectNear(e2->transform.LocalPosition(), {0, 0, 50});  // the template's own placement
  EXPECT_EQ(e1->Tag(), "Enemy");
  EXPECT_EQ(e1->Layer(), world.GetLayers().IndexOf("Enemy"));
  ASSERT_EQ(e1->ChildCount(), 2u);
  EXPECT_EQ(e1->Child(0)->Name(), "Body");
  EXPECT_EQ(e1->Child(1)->Name(), "Extra");  // added after the template's children

  auto* k1 = e1->Child(0)->GetComponent<Kitchen>();
  auto* k2 = e2->Child(0)->GetComponent<Kitchen>();
  ASSERT_TRUE(k1 && k2);
  EXPECT_EQ(k1->count, 5);
  EXPECT_EQ(k1->label, "big");
  EXPECT_EQ(k2->count, 1);
  EXPECT_EQ(k2->label, "small");
  // The template's "self" is each copy's own root; the scene's "self" is the decoy.
  EXPECT_EQ(k1->other.Get(), e1);
  EXPECT_EQ(k2->other.Get(), e2);
  EXPECT_EQ(k1->receiver.Get(), e1->Child(0)->GetComponent<Receiver>());
  ASSERT_EQ(k1->others.size(), 2u);
  EXPECT_EQ(k1->others[0].Get(), player);
  EXPECT_EQ(k1->others[1].Get(), decoy);
  EXPECT_EQ(player->GetComponent<Needy>()->must.Get(), e1);

  // A template may itself be an instance of another, with its own overrides.
  SceneObject* big = Find("Big Enemy");
  ASSERT_TRUE(big);
  ExpectNear(big->transform.LocalPosition(), {5, 0, 0});
  EXPECT_EQ(big->Child(0)->GetComponent<Kitchen>()->count, 9);
  EXPECT_EQ(big->Child(0)->GetComponent<Kitchen>()->other.Get(), big);

  // Overrides change the copies only; one stored copy per template.
  const SceneObject& store = world.TemplateStore();
  ASSERT_EQ(store.ChildCount(), 2u);
  EXPECT_EQ(store.Child(0)->Name(), "Enemy");
  EXPECT_EQ(store.Child(0)->Child(0)->GetComponent<Kitchen>()->count, 1);
  EXPECT_FALSE(store.Child(0)->ActiveInHierarchy());
}

TEST_F(ContentLoad, EachSceneLoadReadsItsOwnTemplateCopies) {
  World w;
  w.GetLayers() = world.GetLayers();  // the project's layer names, as in the fixture's world
  ContentLoader& installed = InstallContent(w, kFixtureRoot);
  installed.Assets().Add(cube);
  ASSERT_TRUE(w.LoadSceneNow("AllFields"));
  SceneObject* first = FindPath(w, "Level/Gun")->GetComponent<Kitchen>()->bullet.Get();
  ASSERT_TRUE(first);
  const Ref<SceneObject> firstRef = first;
  // A value written into the template before cloning is what the clone starts with.
  first->GetComponent<Kitchen>()->count = 99;
  SceneObject* shot = w.Clone(*first);
  EXPECT_EQ(shot->GetComponent<Kitchen>()->count, 99);
  EXPECT_EQ(shot->GetComponent<Kitchen>()->other.Get(), shot->Child(0));
  EXPECT_EQ(LoadTemplate(w, "bullet"), first);

  // ...and it ends with that scene: the next load reads the template again.
  ASSERT_TRUE(w.LoadSceneNow("AllFields"));
  EXPECT_FALSE(firstRef.Get());
  SceneObject* second = FindPath(w, "Level/Gun")->GetComponent<Kitchen>()->bullet.Get();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->GetComponent<Kitchen>()->count, 7);
  EXPECT_EQ(w.TemplateStore().ChildCount(), 1u);
  EXPECT_EQ(LoadTemplate(w, "bullet"), second);

  // Two file loads without an unload in between keep separate copies too.
  ASSERT_TRUE(LoadSceneFile(w, std::string(kFixtureRoot) + "/scenes/AllFields.json"));
  EXPECT_EQ(w.TemplateStore().ChildCount(), 2u);
  EXPECT_EQ(second->GetComponent<Kitchen>()->count, 7);
}

TEST_F(ContentLoad, CreationStepsRunAfterTheWholeSceneInExecutionOrder) {
  ASSERT_TRUE(loader.LoadScene("Order"));
  // Seven objects exist at every creation step, forward references are already set, the early
  // type goes first and the late one last, the inactive object is not created.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Level saw 7 peer=Z", "A saw 7 peer=Z", "B saw 7 peer=none",
                                                 "Chest saw 7 peer=none"}));
  Journal().clear();
  Find("Asleep")->SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Asleep saw 7 peer=none"}));
}

TEST_F(ContentLoad, EventsCallTheBoundMethodWithItsArgument) {
  ASSERT_TRUE(loader.LoadScene("AllFields"));
  auto* k = Find("Level/Gun")->GetComponent<Kitchen>();
  auto* recv = Find("Target")->GetComponent<Receiver>();
  auto* loud = Find("Target")->GetComponent<LoudReceiver>();
  ASSERT_TRUE(recv && loud && recv != loud);
  k->onHit.Invoke();
  InvokeAll(k->onDone);
  EXPECT_EQ(recv->calls, (std::vector<std::string>{"Count 3", "Ping", "Say hi", "Toggle on"}));
  // A method registered on the base type is found for the derived one.
  EXPECT_EQ(loud->calls, (std::vector<std::string>{"Shout", "Scale 1.500000"}));
}

TEST_F(ContentLoad, SceneLoaderHookReadsScenesByName) {
  World w;
  w.GetLayers() = world.GetLayers();  // the project's layer names, as in the fixture's world
  InstallContent(w, kFixtureRoot);
  ASSERT_TRUE(w.LoadSceneNow("Instances"));
  EXPECT_EQ(w.SceneName(), "Instances");
  EXPECT_TRUE(FindPath(w, "Road/Enemy 1"));
  w.RequestSceneLoad("Order");
  w.Frame(1.0f / 60);
  EXPECT_EQ(w.SceneName(), "Order");
  EXPECT_FALSE(FindPath(w, "Road"));
  EXPECT_TRUE(FindPath(w, "Chest"));

  LogCapture log;
  EXPECT_FALSE(w.LoadSceneNow("Nowhere"));
  EXPECT_TRUE(log.Contains("content: tests/fixtures/content/scenes/Nowhere.json: cannot read file"));
  EXPECT_FALSE(w.LoadSceneNow("../scenes/Order"));
  EXPECT_TRUE(log.Contains("bad scene name"));
  // A scene that cannot be loaded leaves the one in the world as it was.
  EXPECT_EQ(w.SceneName(), "Order");
  EXPECT_TRUE(FindPath(w, "Chest"));
}

TEST_F(ContentLoad, SceneFileWithoutInstalledLoaderFindsTemplatesBesideIt) {
  World w;
  w.GetLayers() = world.GetLayers();  // the project's layer names, as in the fixture's world
  ASSERT_TRUE(LoadSceneFile(w, std::string(kFixtureRoot) + "/scenes/Instances.json"));
  EXPECT_TRUE(FindPath(w, "Road/Enemy 1/Body"));
}

TEST_F(ContentLoad, TemplatesLoadOnTheirOwnAndBrokenOnesLeaveNothing) {
  SceneObject* bullet = loader.LoadTemplate("bullet");
  ASSERT_TRUE(bullet);
  EXPECT_TRUE(bullet->IsTemplate());
  EXPECT_EQ(loader.LoadTemplate("bullet"), bullet);
  LogCapture log;
  EXPECT_EQ(loader.LoadTemplate("broken_enemy"), nullptr);
  EXPECT_EQ(loader.LoadTemplate("missing"), nullptr);
  EXPECT_EQ(loader.LoadTemplate("cycle_a"), nullptr);
  EXPECT_TRUE(log.Contains("broken_enemy.json:7: Enemy/Body, Kitchen.nope: unknown field"));
  EXPECT_TRUE(log.Contains("tests/fixtures/content/templates/missing.json: template file not found"));
  EXPECT_TRUE(log.Contains("template instance cycle: cycle_a -> cycle_b -> cycle_a"));
  ASSERT_EQ(world.TemplateStore().ChildCount(), 1u);
  EXPECT_EQ(world.TemplateStore().Child(0), bullet);
  EXPECT_TRUE(world.Roots().empty());
}

// Level after level in one process, every load of a scene is the same set of objects on memory
// the last load gave back: the live heap levels off instead of growing with each load.
TEST_F(ContentLoad, ReloadingAScenePlentyOfTimesDoesNotGrowTheHeap) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
  // Parents of every size with names of every length, so that recycled objects come back in new
  // roles: a spare that kept the room of each role it once had would grow with every load.
  std::string text = "{\"objects\": [\n";
  for (int i = 0; i < 60; ++i) {
    text += std::string(i ? ",\n" : "") + "{\"name\": \"" + std::string(1 + (i * 7) % 40, 'p') + "\", \"components\": [";
    for (int c = 0; c < 1 + i % 5; ++c) text += std::string(c ? ", " : "") + "{\"type\": \"Receiver\"}";
    text += "], \"children\": [";
    for (int k = 0; k < (i * 13) % 31; ++k)
      text += std::string(k ? ", " : "") + "{\"name\": \"" + std::string(1 + (k * 5) % 37, 'c') + "\"}";
    text += "]}";
  }
  text += "\n]}\n";
  // A level removes some objects while it is played, in an order of its own.
  std::uint32_t seed = 7;
  auto reload = [&] {
    for (int n = 0; n < 12 && !world.Roots().empty(); ++n) {
      seed = seed * 1664525u + 1013904223u;
      world.DestroyNow(world.Roots()[(seed >> 8) % world.Roots().size()]);
    }
    world.UnloadScene();
    ASSERT_TRUE(loader.LoadSceneText(text, "many.json"));
  };
  for (int i = 0; i < 10; ++i) reload();
  const std::size_t warm = mallinfo2().uordblks;
  if (warm == 0) GTEST_SKIP() << "the allocator keeps no heap statistics (a sanitizer's)";
  for (int i = 0; i < 1000; ++i) reload();
  const std::size_t end = mallinfo2().uordblks;
  EXPECT_LT(end, warm + warm / 100) << "heap after 10 loads " << warm << " bytes, after 1010 loads " << end;
#else
  GTEST_SKIP() << "needs glibc's heap statistics";
#endif
}

}  // namespace
}  // namespace tf::ctest
