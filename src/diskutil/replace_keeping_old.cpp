#include "diskutil/replace_keeping_old.h"

namespace diskutil {

// Renaming the data file away and the finished file in would leave a moment without a data
// file: a crash or an error there starts the next run on a new, empty file, with the user's
// data hidden in the old and the temporary file, and the next merge deletes "*.old". The old
// file gets its second name first, and the finished file then takes the data file's place in
// one step. Only where the file system has no hard links do the two renames run.
bool KeepOld(shell::App& app, const std::string& dataName, const std::string& oldName) {
  return app.fs.Link(app.DataFile(dataName), app.DataFile(oldName));
}

void ReplaceKeepingOld(shell::App& app, const std::string& finished, const std::string& dataName,
                       const std::string& oldName, bool linked) {
  if (linked) {
    app.fs.Replace(app.DataFile(finished), app.DataFile(dataName));
    return;
  }
  app.fs.Rename(app.DataFile(dataName), app.DataFile(oldName));
  app.fs.Rename(app.DataFile(finished), app.DataFile(dataName));
}

}  // namespace diskutil
