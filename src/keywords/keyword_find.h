#pragma once
#include <string>

#include "app/app.h"
#include "platform/dos_fs.h"

namespace keywords {

// Upper-cases letter and returns the number of the first record of the keyword file fileName
// whose first character, upper-cased, is that letter, or 0.
long long FindKeywordByLetter(app::App& app, const platform::FileName& fileName,
                              std::string& letter);

}  // namespace keywords
