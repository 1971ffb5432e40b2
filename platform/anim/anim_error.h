// Content errors of animators, logged as "anim: what, where".
#pragma once
#include <initializer_list>
#include <string_view>

namespace tf {

// Joins the parts into one line after "anim: ".
void AnimError(std::initializer_list<std::string_view> parts);

}  // namespace tf
