// Interface changes for the trace, found by comparing each shown element with what it showed before.
#include "platform/ui/ui_trace.h"

#include <algorithm>
#include <cmath>

#include "platform/core/trace_sink.h"
#include "platform/ui/ui_walk.h"
#include "platform/ui/world_text.h"

namespace tf {
namespace {

// Quarter steps of opacity and tenth steps of a fill: what a player notices of a fade or a bar.
int AlphaStep(float a) { return static_cast<int>(std::lround(std::clamp(a, 0.0f, 1.0f) * 4)); }
int FillStep(float f) { return static_cast<int>(std::lround(std::clamp(f, 0.0f, 1.0f) * 10)); }

}  // namespace

UiTrace::Seen& UiTrace::Find(const SceneObject& o) {
  Seen& s = seen_[&o];
  if (s.object.Get() != &o) {  // new, or the memory of a removed object reused
    s = Seen{};
    s.object = Ref<SceneObject>(&o);
    s.path = o.Path();
  }
  s.parent = o.Parent();
  return s;
}

void UiTrace::Visit(const UiNode& n, TraceSink& sink) {
  Seen& s = Find(n.object);
  const bool wasShown = s.pass == pass_ - 1;
  s.pass = pass_;
  s.fresh = !wasShown;
  const auto parent = seen_.find(s.parent);
  const Seen* shownParent = parent != seen_.end() && parent->second.pass == pass_ ? &parent->second : nullptr;
  // Only the topmost element of what appeared: a panel, not each of its parts.
  if (!wasShown && (!shownParent || !shownParent->fresh)) sink.Ui(n.object, "shown", {}, false);
  float alpha = n.state.alpha;
  if (n.image) alpha *= n.image->color.a;
  else if (n.text) alpha *= n.text->color.a;
  const int a = AlphaStep(alpha);
  if (wasShown && a != s.alpha) {
    // A panel fading takes its parts with it: only the panel is told.
    if (!shownParent || shownParent->fadedPass != pass_) sink.Ui(n.object, "alpha", a / 4.0);
    s.fadedPass = pass_;
  }
  s.alpha = a;
  if (n.text) Text(s, n.object, n.text->text, "text", sink);
  if (n.image) {
    const Sprite* sprite = n.image->sprite.Get();
    if (wasShown && sprite != s.sprite) sink.Ui(n.object, "sprite", sprite ? sprite->name : std::string("none"), true);
    s.sprite = sprite;
    const int f = n.image->type == ImageType::Filled ? FillStep(n.image->fillAmount) : -1;
    if (wasShown && f != s.fill && f >= 0) sink.Ui(n.object, "fill", f / 10.0);
    s.fill = f;
  }
  // A slider (a progress bar) moves its fill by layout, not by a fill amount: its value is told.
  if (const Slider* slider = n.object.GetComponent<Slider>(); slider && slider->Enabled()) {
    const int v = FillStep(slider->NormalizedValue());
    if (wasShown && v != s.slider) sink.Ui(n.object, "slider", v / 10.0);
    s.slider = v;
  }
}

void UiTrace::VisitWorldText(const WorldText& t, TraceSink& sink) {
  const SceneObject& o = t.Owner();
  if (!o.ActiveInHierarchy() || t.text.empty()) return;
  Seen& s = Find(o);
  s.worldText = true;
  const bool wasShown = s.pass == pass_ - 1;
  s.pass = pass_;
  s.fresh = !wasShown;
  if (!wasShown) {
    s.text = t.text;
    s.counting = false;
    sink.Ui(o, "number shown", s.text, true);
  } else {
    Text(s, o, t.text, "number", sink);
  }
}

void UiTrace::Text(Seen& s, const SceneObject& o, const std::string& text, const char* what, TraceSink& sink) {
  if (text != s.text) {
    s.text = text;
    s.counting = s.textPass == pass_ - 1;
    // Shown with a new text is no step of a count: the next change is told at once.
    s.textPass = s.fresh ? -1 : pass_;
    if (!s.counting) sink.Ui(o, what, s.text, true);
  } else if (s.counting) {
    s.counting = false;
    sink.Ui(o, what, s.text, true);
  }
}

void UiTrace::Observe(const std::vector<Canvas*>& canvases, const std::vector<WorldText*>& worldTexts,
                      TraceSink& sink) {
  ++pass_;
  for (Canvas* canvas : canvases) WalkCanvas(*canvas, [&](const UiNode& n) { Visit(n, sink); });
  for (const WorldText* t : worldTexts) VisitWorldText(*t, sink);
  // What was shown and is not any more: the topmost of it, in a stable order.
  gone_.clear();
  for (const auto& [key, s] : seen_) {
    if (s.pass != pass_ - 1) continue;
    const auto parent = s.worldText ? seen_.end() : seen_.find(s.parent);
    if (parent != seen_.end() && parent->second.pass == pass_ - 1) continue;  // its parent went with it
    gone_.push_back(&s);
  }
  std::sort(gone_.begin(), gone_.end(), [](const Seen* a, const Seen* b) { return a->path < b->path; });
  for (const Seen* s : gone_) {
    if (const SceneObject* o = s->object.Get())
      sink.Ui(*o, s->worldText ? "number hidden" : "hidden", {}, false);
    else
      sink.Removed(s->path, s->worldText ? "number hidden" : "hidden");
  }
}

}  // namespace tf
