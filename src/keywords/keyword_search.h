#pragma once
#include <string>

#include "shell/app.h"

namespace keywords {

// Lists every contact that carries keyword (all 14 characters).
void SearchByKeyword(shell::App& app, const std::string& keyword);

}  // namespace keywords
