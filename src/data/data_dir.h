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
// brindlow-convert's record of what each vdir paired with the directory holds.
inline constexpr char kSyncStateFile[] = "VDIRSYNC.DAT";

struct DataDir {
  explicit DataDir(platform::DosFs& fsRef) : fs(fsRef) {}

  platform::DosFs& fs;
  // With its drive, always ending in a backslash once it is settled. It may change between
  // two opens (the retry's Esc switches to the current directory), so files are named from
  // it anew each time.
  std::string dataPath;
  // The directory or its data files cannot be written (a CD, a share mounted read-only, a
  // colleague's directory): the files are opened for reading only, and every command that
  // would write refuses before it starts.
  bool readOnly = false;

  // Whether an open of this file must only read: a file of a read-only data directory.
  bool ReadsOnly(const platform::FileName& name) const {
    return readOnly && !name.InPrivateDirectory() && name.Text().starts_with(dataPath);
  }

  // A data-directory file, named anew from dataPath every time it is opened.
  platform::FileName DataFile(std::string name) const {
    return platform::FileName::Under(dataPath, std::move(name));
  }
};

}  // namespace data
