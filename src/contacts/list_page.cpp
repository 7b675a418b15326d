/*
 * Shows one page of a contact list and finds the first record for a typed letter. Both functions
 * open the given file under number 1 for reading and close that number before they return. They
 * read through app.currentRecord, so a caller finds it overwritten with the last record read.
 */
#include "contacts/list_page.h"

#include "data/record_file.h"
#include "platform/code_page.h"
#include "screen/shown_path.h"

namespace contacts {

namespace {

constexpr int kListFile = 1;
constexpr std::string_view kReadOnlyMark = "  (READ ONLY)";

// Tests only the end of the name, so a directory may stand in front; the bytes are compared as
// they are, against lower-case letters.
bool ListsTheContactFile(const std::string& name) {
  constexpr std::string_view kTail = "contacts.dat";
  return name.size() >= kTail.size() &&
         name.compare(name.size() - kTail.size(), kTail.size(), kTail) == 0;
}

void WriteStatusLine(app::App& app, long long count) {
  auto& s = app.screen;
  s.Locate(24, 1);
  // Blanks the whole row first, since the new text may be shorter than what stands there.
  s.Print(std::string(80, '\0'));
  s.Locate(24, 4);
  s.Print(platform::FormatNumber(count));
  s.Print(" RECORDS ");
  s.Print(std::string(1, '\x04'));
  s.Print(" <F9> DIRECTORY ->  ");
  // The rest of the row and no more: a longer path would wrap onto the legend and scroll. A
  // read-only directory says so behind it; the path gives way to the mark.
  const std::string_view mark = app.readOnly ? kReadOnlyMark : std::string_view();
  // Col() is the next free column, hence the + 1: on 80 columns with the cursor at 40, 41 cells
  // are left, or 28 once the 13 characters of the mark are taken off.
  const int room = platform::kCols - s.Col() + 1 - static_cast<int>(mark.size());
  s.Print(screen::ShownPath(app.dataPath, room) + std::string(mark));
}

}  // namespace

void ShowListPage(app::App& app, const platform::FileName& fileName, int& row, int column,
                  long long first, long long last) {
  auto& s = app.screen;
  data::ContactFile::OpenAtToRead(app, kListFile, fileName);
  const long long count = data::ContactFile::Count(app, kListFile);
  if (ListsTheContactFile(fileName.Text())) WriteStatusLine(app, count);

  data::ContactRecord& record = app.currentRecord;
  long long n = first;
  // Records 11 to 20 give ten rounds, one screen row each.
  for (long long i = 0; i < last - first + 1; ++i) {
    data::ContactFile::Read(app, kListFile, n, record);
    const data::Category category = data::CategoryOf(record);
    if (category == data::Category::kNone) break;  // n would stay here: the page ends
    s.Color(data::CategoryForeground(category), 1);
    s.Locate(row, column);
    if (data::IsIndividual(category))
      s.Print(data::FieldText(record.lastName) + data::FieldText(record.firstName) +
              data::FieldText(record.phone));
    else
      s.Print(data::FieldText(record.organization) + data::FieldText(record.phone));
    ++row;
    ++n;
    // Set back after every row, so the caller gets 15 on 1 whichever way the loop ends after a
    // printed row.
    s.Color(15, 1);
  }
  app.fs.Close(kListFile);
}

long long FindFirstLetter(app::App& app, const platform::FileName& fileName, std::string& letter) {
  letter = platform::UpperCase(letter);
  data::ContactFile::OpenAtToRead(app, kListFile, fileName);
  const long long count = data::ContactFile::Count(app, kListFile);
  data::ContactRecord& record = app.currentRecord;
  for (long long n = 1; n <= count; ++n) {
    data::ContactFile::Read(app, kListFile, n, record);
    // A record without a category is skipped here, whereas it ends the page in ShowListPage.
    const data::Category category = data::CategoryOf(record);
    char initial;
    if (data::IsIndividual(category))
      initial = record.lastName[0];
    else if (data::IsOrganization(category))
      initial = record.organization[0];
    else
      continue;
    // The cast to an unsigned byte keeps a letter above 127 from becoming negative. The result is
    // a one-character string, so a letter that is empty or longer matches nothing and the search
    // returns 0.
    const std::string first(
        1, static_cast<char>(platform::UpperCase(static_cast<std::uint8_t>(initial))));
    if (first == letter) {
      app.fs.Close(kListFile);
      return n;
    }
  }
  app.fs.Close(kListFile);
  return 0;
}

}  // namespace contacts
