#include "shell/read_only_access.h"

#include "data/contact_record.h"
#include "data/data_dir.h"
#include "data/keyword_record.h"

namespace shell {

namespace {

constexpr int kProbeFile = 1;

bool CanRead(app::App& app, const std::string& name, int recordLength) {
  try {
    app.fs.OpenRandomReadOnly(kProbeFile, name, recordLength);
    app.fs.CloseAll();
    return true;
  } catch (const platform::DosError&) {
    app.fs.CloseAll();
    return false;
  }
}

}  // namespace

bool ServesForReading(app::App& app, const std::string& path, const platform::DosError& error) {
  if (error.Number() != platform::dos::kPathFileAccess) return false;
  return CanRead(app, path + data::kContactsFile, static_cast<int>(sizeof(data::ContactRecord)));
}

bool DataFilesReadOnly(app::App& app, const std::string& path) {
  const struct {
    const char* name;
    int recordLength;
  } files[] = {
      {data::kContactsFile, static_cast<int>(sizeof(data::ContactRecord))},
      {data::kKeywordsFile, static_cast<int>(sizeof(data::KeywordRecord))},
  };
  for (const auto& file : files) {
    const std::string name = path + file.name;
    if (!app.fs.Exists(name)) continue;  // made when first used, in a directory that takes it
    try {
      app.fs.OpenRandom(kProbeFile, name, file.recordLength, platform::TempFile::kKeep);
      app.fs.CloseAll();
    } catch (const platform::DosError& error) {
      app.fs.CloseAll();
      // Held by another user, say, is no reason to refuse writing later; and a file that
      // cannot be read either (a directory of that name) is left to fail where it is used.
      if (error.Number() == platform::dos::kPathFileAccess && CanRead(app, name, file.recordLength))
        return true;
    }
  }
  return false;
}

}  // namespace shell
