// Recipes of the procedural interface sprites.
#include "platform/ui/ui_sprites.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/ui/atlas_packer.h"
#include "platform/ui/sprite_painter.h"

namespace tf {
namespace {

constexpr Color kWhite{1, 1, 1, 1};

struct Recipe {
  const char* name;
  int width, height;
  Vec4 border;  // left, bottom, right, top
  void (*paint)(SpritePainter&);
};

Vec2 Half(const SpritePainter& p) { return Vec2(p.Width(), p.Height()) * 0.5f; }

void Panel(SpritePainter& p, float radius) {
  const Vec2 h = Half(p) - Vec2(1);
  p.Layer([=](Vec2 q) { return sdf::RoundBox(q, h, radius); }, kWhite);
}

void PaintPanel(SpritePainter& p) { Panel(p, 30); }
void PaintPanelSmall(SpritePainter& p) { Panel(p, 12); }
void PaintPill(SpritePainter& p) { Panel(p, Half(p).y - 1); }
void PaintPanelOutline(SpritePainter& p) {
  const Vec2 h = Half(p) - Vec2(4);
  p.Layer([=](Vec2 q) { return sdf::Stroke(sdf::RoundBox(q, h, 27), 6); }, kWhite);
}

// Shop cases: a light card framed in the state's colour, readable at a glance.
void CaseCard(SpritePainter& p, Color fill, Color frame, float width) {
  const Vec2 h = Half(p) - Vec2(1);
  p.Layer([=](Vec2 q) { return sdf::RoundBox(q, h, 30); }, frame);
  p.Layer([=](Vec2 q) { return sdf::RoundBox(q, h - Vec2(width), 30 - width); }, fill);
}
void PaintCaseOwned(SpritePainter& p) { CaseCard(p, Color::FromBytes(226, 248, 231), Color::FromBytes(63, 195, 95), 9); }
void PaintCaseEquipped(SpritePainter& p) {
  CaseCard(p, Color::FromBytes(255, 244, 200), Color::FromBytes(255, 170, 20), 13);
}

void PaintCircle(SpritePainter& p) {
  const float r = Half(p).x - 2;
  p.Layer([=](Vec2 q) { return sdf::Circle(q, r); }, kWhite);
}

void PaintRing(SpritePainter& p) {
  const float r = Half(p).x - 9;
  p.Layer([=](Vec2 q) { return sdf::Stroke(sdf::Circle(q, r), 13); }, kWhite);
}

float Star(Vec2 q, float outer, float inner) {
  Vec2 pts[10];
  for (int i = 0; i < 10; ++i) {
    const float a = 3.14159265f * 0.5f + i * 3.14159265f / 5;
    const float r = i % 2 ? inner : outer;
    pts[i] = Vec2(std::cos(a), std::sin(a)) * r;
  }
  return sdf::Polygon(q, pts, 10);
}

void PaintCoin(SpritePainter& p) {
  const float r = Half(p).x - 2;
  p.Layer([=](Vec2 q) { return sdf::Circle(q, r); }, Color::FromBytes(214, 140, 20));
  p.Layer([=](Vec2 q) { return sdf::Circle(q, r - 9); }, Color::FromBytes(255, 200, 40));
  p.Layer([=](Vec2 q) { return sdf::Stroke(sdf::Circle(q, r - 20), 4); }, Color::FromBytes(236, 165, 30));
  p.Layer([=](Vec2 q) { return Star(q, r * 0.42f, r * 0.18f); }, Color::FromBytes(236, 160, 25));
}

void PaintLock(SpritePainter& p) {
  p.Layer(
      [](Vec2 q) {
        const float body = sdf::RoundBox(q - Vec2(0, -20), Vec2(40, 32), 8);
        // Shackle: the upper half of a ring with straight legs down into the body.
        const float arc = sdf::Intersect(sdf::Stroke(sdf::Circle(q - Vec2(0, 22), 24), 11), -(q.y - 22));
        const float legs = sdf::Union(sdf::Capsule(q, {-24, 22}, {-24, 6}, 5.5f), sdf::Capsule(q, {24, 22}, {24, 6}, 5.5f));
        const float keyhole = sdf::Union(sdf::Circle(q - Vec2(0, -14), 8), sdf::RoundBox(q - Vec2(0, -28), Vec2(3.5f, 10), 2));
        return sdf::Subtract(sdf::Union(body, sdf::Union(arc, legs)), keyhole);
      },
      kWhite);
}

void PaintCheck(SpritePainter& p) {
  p.Layer([](Vec2 q) { return sdf::Union(sdf::Capsule(q, {-38, 2}, {-12, -26}, 10), sdf::Capsule(q, {-12, -26}, {40, 30}, 10)); },
          kWhite);
}

void PaintCross(SpritePainter& p) {
  p.Layer([](Vec2 q) { return sdf::Union(sdf::Capsule(q, {-34, -34}, {34, 34}, 10), sdf::Capsule(q, {-34, 34}, {34, -34}, 10)); },
          kWhite);
}

// A sight: ring, four ticks and a dot (aiming, kills), unlike the cross that reads as "close".
void PaintTarget(SpritePainter& p) {
  p.Layer([](Vec2 q) {
    float d = sdf::Union(sdf::Stroke(sdf::Circle(q, 38), 8), sdf::Circle(q, 10));
    d = sdf::Union(d, sdf::Capsule(q, {0, 24}, {0, 58}, 7));
    d = sdf::Union(d, sdf::Capsule(q, {0, -24}, {0, -58}, 7));
    d = sdf::Union(d, sdf::Capsule(q, {24, 0}, {58, 0}, 7));
    return sdf::Union(d, sdf::Capsule(q, {-24, 0}, {-58, 0}, 7));
  }, kWhite);
}

// Three quarters of a ring: turned, it reads as "on its way".
void PaintSpinner(SpritePainter& p) {
  const float r = Half(p).x - 12;
  p.Layer([=](Vec2 q) { return sdf::Subtract(sdf::Stroke(sdf::Circle(q, r), 16), sdf::RoundBox(q - Vec2(40, 40), Vec2(40, 40), 0)); },
          kWhite);
}

void PaintSlot(SpritePainter& p) {
  const Vec2 h = Half(p) - Vec2(2);
  p.Layer([=](Vec2 q) { return sdf::RoundBox(q, h, 22); }, Color{1, 1, 1, 0.35f});
  p.Layer([=](Vec2 q) { return sdf::Stroke(sdf::RoundBox(q, h - Vec2(3), 19), 6); }, kWhite);
}

void PaintArrow(SpritePainter& p) {
  // Points up; turn it with the element's rotation.
  static const Vec2 head[3] = {{0, 58}, {-44, 4}, {44, 4}};
  p.Layer([](Vec2 q) { return sdf::Union(sdf::Polygon(q, head, 3), sdf::RoundBox(q - Vec2(0, -26), Vec2(16, 34), 4)); }, kWhite);
}

void PaintStar(SpritePainter& p) {
  const float r = Half(p).x - 3;
  p.Layer([=](Vec2 q) { return Star(q - Vec2(0, -4), r, r * 0.45f); }, kWhite);
}

void PaintGun(SpritePainter& p) {
  // A side view facing right: slide, barrel, grip and trigger guard.
  static const Vec2 grip[4] = {{-62, -8}, {-26, -8}, {-38, -58}, {-78, -58}};
  p.Layer(
      [](Vec2 q) {
        const float slide = sdf::RoundBox(q - Vec2(-6, 14), Vec2(76, 16), 5);
        const float barrel = sdf::RoundBox(q - Vec2(88, 18), Vec2(22, 7), 3);
        const float body = sdf::RoundBox(q - Vec2(-30, -4), Vec2(46, 8), 3);
        const float guard = sdf::Intersect(sdf::Stroke(sdf::Circle(q - Vec2(-8, -14), 15), 6), q.y + 2);
        const float sight = sdf::RoundBox(q - Vec2(60, 32), Vec2(4, 4), 1);
        return sdf::Union(sdf::Union(sdf::Union(slide, barrel), sdf::Union(body, sdf::Polygon(q, grip, 4))),
                          sdf::Union(guard, sight));
      },
      kWhite);
}

// The settings button: a toothed wheel with a hole.
void PaintGear(SpritePainter& p) {
  p.Layer(
      [](Vec2 q) {
        float d = sdf::Circle(q, 40);
        for (int i = 0; i < 8; ++i) {
          const float a = i * 3.14159265f / 4;
          const Vec2 axis(std::cos(a), std::sin(a));
          const Vec2 local(glm::dot(q, axis), glm::dot(q, Vec2(-axis.y, axis.x)));
          d = sdf::Union(d, sdf::RoundBox(local - Vec2(46, 0), Vec2(13, 11), 3));
        }
        return sdf::Subtract(d, sdf::Circle(q, 17));
      },
      kWhite);
}

const Recipe kRecipes[] = {
    {"panel", 96, 96, {40, 40, 40, 40}, PaintPanel},
    {"panel_small", 48, 48, {16, 16, 16, 16}, PaintPanelSmall},
    {"panel_outline", 96, 96, {40, 40, 40, 40}, PaintPanelOutline},
    {"pill", 96, 64, {32, 31, 32, 31}, PaintPill},
    {"case_owned", 96, 96, {40, 40, 40, 40}, PaintCaseOwned},
    {"case_equipped", 96, 96, {40, 40, 40, 40}, PaintCaseEquipped},
    {"bar", 64, 32, {16, 15, 16, 15}, PaintPill},
    {"circle", 128, 128, {0, 0, 0, 0}, PaintCircle},
    {"ring", 128, 128, {0, 0, 0, 0}, PaintRing},
    {"coin", 128, 128, {0, 0, 0, 0}, PaintCoin},
    {"lock", 128, 128, {0, 0, 0, 0}, PaintLock},
    {"check", 128, 128, {0, 0, 0, 0}, PaintCheck},
    {"slot", 128, 128, {36, 36, 36, 36}, PaintSlot},
    {"arrow", 128, 128, {0, 0, 0, 0}, PaintArrow},
    {"star", 128, 128, {0, 0, 0, 0}, PaintStar},
    {"cross", 128, 128, {0, 0, 0, 0}, PaintCross},
    {"target", 128, 128, {0, 0, 0, 0}, PaintTarget},
    {"spinner", 128, 128, {0, 0, 0, 0}, PaintSpinner},
    {"gun", 256, 128, {0, 0, 0, 0}, PaintGun},
    {"gear", 128, 128, {0, 0, 0, 0}, PaintGear},
};

}  // namespace

namespace {

// Places every sprite; paints them only when `paint` (the layout alone is what content needs).
void Build(UiAtlas& atlas, std::vector<Sprite>* sprites, bool paint) {
  atlas.width = 1024;
  atlas.height = 512;
  atlas.channels = 4;
  if (paint) atlas.pixels.assign(static_cast<std::size_t>(atlas.width) * atlas.height * 4, 0);
  if (sprites) {
    sprites->clear();
    sprites->reserve(std::size(kRecipes));
  }
  AtlasPacker packer(atlas.width, atlas.height, 2);
  for (const Recipe& r : kRecipes) {
    int x = 0, y = 0;
    if (!packer.Place(r.width, r.height, x, y)) {
      if (sprites) LogError("UI", std::string("sprite atlas full, ") + r.name + " left out");
      continue;
    }
    if (paint) {
      SpritePainter painter(r.width, r.height);
      r.paint(painter);
      painter.CopyTo(atlas.pixels.data(), atlas.width, x, y);
    }
    if (!sprites) continue;
    Sprite s;
    s.name = r.name;
    s.uvMin = Vec2(x, y) / Vec2(atlas.width, atlas.height);
    s.uvMax = Vec2(x + r.width, y + r.height) / Vec2(atlas.width, atlas.height);
    s.pixelSize = Vec2(r.width, r.height);
    s.border = r.border;
    sprites->push_back(std::move(s));
  }
  if (paint) ++atlas.version;
}

}  // namespace

void LayoutUiSprites(UiAtlas& atlas, std::vector<Sprite>& sprites) { Build(atlas, &sprites, false); }

void PaintUiSprites(UiAtlas& atlas) { Build(atlas, nullptr, true); }

}  // namespace tf
