// A gun model the player can own: its scene template and the bullet it fires.
#pragma once
#include <string>

#include "platform/core/field_io.h"
#include "platform/core/type_info.h"

namespace twofold {

struct Gun {
  TF_RECORD(Gun)
  int Id = 0;
  std::string Name;
  tf::TemplateRef Template;  // the gun's object, carrying a Shooter
  tf::TemplateRef Bullet;    // the projectile it fires

  static void Declare(tf::TypeBuilder<Gun>& t) {
    t.Field("Id", &Gun::Id);
    t.Field("Name", &Gun::Name);
    t.Field("Template", &Gun::Template);
    t.Field("Bullet", &Gun::Bullet);
  }
};

}  // namespace twofold
