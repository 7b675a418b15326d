#pragma once
#include <string>

#include "app/app.h"

namespace keywords {

// Lists every contact that carries keyword (all 14 characters).
void SearchByKeyword(app::App& app, const std::string& keyword);

}  // namespace keywords
