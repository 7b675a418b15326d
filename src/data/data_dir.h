#pragma once
// The data directory: the file layer and the path of the directory whose files the commands
// read and write.
#include <string>

#include "platform/dos_fs.h"
#include "platform/source_location.h"

namespace data {

using Where = platform::SourceLocation;

// The two data files, as every command and brindlow-convert name them.
inline constexpr char kContactsFile[] = "CONTACTS.DAT";
inline constexpr char kKeywordsFile[] = "KEYWORDS.DAT";

struct DataDir {
  explicit DataDir(platform::DosFs& fsRef) : fs(fsRef) {}

  platform::DosFs& fs;
  // With its drive, always ending in a backslash once it is settled. It may change between
  // two opens (the retry's Esc switches to the current directory), so files are named from
  // it anew each time.
  std::string dataPath;

  // A data-directory file, named anew from dataPath every time it is opened.
  platform::FileName DataFile(std::string name) const {
    return platform::FileName::Under(dataPath, std::move(name));
  }
};

}  // namespace data
