/*
 * Writes contact records as CSV rows and reads CSV, its own or another program's export, into
 * incoming contacts. On reading, the separator is guessed from the header row, the bytes are cut
 * into rows of fields, and the header names are looked up in a table of folded names. Each later
 * row is first gathered into a map keyed by column, where competing columns are settled, and the
 * contact is then filled from that map. Many values that find no place are listed in the contact's
 * notHeld. Both directions depend on one fixed order of nineteen columns, shared by the enum, the
 * header names and the cells of a written row.
 */
#include "convert/csv.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <utility>

#include "convert/lost_values.h"
#include "convert/normalise.h"
#include "convert/text.h"

namespace convert {

namespace {

// The fields of the record in their order, by the names of the header.
enum class Column {
  // The enumerators from here to kNotes2 stand at the same positions as the names in kHeader,
  // because KnownColumns casts an index of kHeader to a Column. A new column of the record has to
  // go into both at the same place, and into CsvRow.
  kCategory,
  kLastName,
  kFirstName,
  kOrganization,
  kPhone,
  kExtension,
  kFax,
  kEmail,
  kAddress1,
  kAddress2,
  kCity,
  kState,
  kZip,
  kCountry,
  kKeyword1,
  kKeyword2,
  kKeyword3,
  kNotes1,
  kNotes2,
  // Columns of other programs' exports.
  kFullName,
  kKeywords,  // one column of several keywords
  kNotes,
  kClass,
  // The home address and numbers, and the other phones: taken where the record's own
  // (work) columns of the row are empty.
  kHomeStreet,
  kHomeStreet2,
  kHomeCity,
  kHomeState,
  kHomeZip,
  kHomeCountry,
  kHomePhone,
  kHomeFax,
  kOtherPhone,
  kPhoneticLast,
  kPhoneticFirst,
};

// CsvHeader writes these names and ReadCsv compares a file's header with them exactly, so changing
// a spelling here also means that files written before are no longer recognised as our own.
constexpr std::array<std::string_view, 19> kHeader = {
    "category", "lastName", "firstName", "organization", "phone", "extension", "fax",
    "email",    "address1", "address2",  "city",         "state", "zip",       "country",
    "keyword1", "keyword2", "keyword3",  "notes1",       "notes2"};

// A column name folded: lower case, only its letters and digits.
std::string FoldName(std::string_view name) {
  std::string out;
  // Punctuation, blanks and bytes outside ASCII all fall away, so "E-mail 1 - Value" and
  // "email1value" are the same name, and "State/Province" becomes "stateprovince".
  for (char c : AsciiLower(name))
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out.push_back(c);
  return out;
}

// The names that the usual exports give their columns (Outlook, Google, Thunderbird, Apple,
// LibreOffice), folded.
const std::map<std::string, Column>& KnownColumns() {
  // Built once, on the first call, and only read after that.
  static const std::map<std::string, Column> kColumns = [] {
    std::map<std::string, Column> m;
    for (std::size_t i = 0; i < kHeader.size(); ++i)
      m[FoldName(kHeader[i])] = static_cast<Column>(i);
    // emplace leaves an entry that is already there, so the record's own names, put in above, and
    // earlier lists win over later ones. For example "e-mail" folds to "email", which the header
    // has already claimed.
    auto add = [&](Column c, std::initializer_list<std::string_view> names) {
      for (auto n : names) m.emplace(FoldName(n), c);
    };
    add(Column::kLastName, {"last", "last name", "family name", "surname", "name suffix family"});
    add(Column::kFirstName, {"first", "first name", "given name", "forename"});
    add(Column::kOrganization, {"company", "organisation", "company name", "org",
                                "organization 1 - name", "organization name"});
    add(Column::kPhone, {"business phone", "primary phone", "work phone", "telephone",
                         "phone number", "phone 1 - value", "phone1", "work"});
    add(Column::kExtension, {"ext", "phone extension"});
    add(Column::kFax, {"business fax", "work fax", "fax number", "fax phone"});
    add(Column::kEmail, {"e-mail address", "email address", "e-mail", "e-mail 1 - value",
                         "primary email", "email 1", "mail", "e-mail 1 address"});
    add(Column::kAddress1, {"street", "business street", "work address", "street address",
                            "address", "address 1 - street", "address line 1", "work street"});
    add(Column::kAddress2, {"business street 2", "work address 2", "street 2", "address line 2",
                            "address 1 - extended address"});
    add(Column::kCity, {"business city", "work city", "locality", "town", "address 1 - city"});
    add(Column::kState, {"region", "business state", "work state", "state/province", "province",
                         "address 1 - region", "county"});
    add(Column::kZip, {"postal code", "zip code", "zipcode", "postcode", "business postal code",
                       "work zipcode", "work zip code", "address 1 - postal code"});
    add(Column::kCountry, {"business country", "business country/region", "work country",
                           "country/region", "address 1 - country"});
    add(Column::kKeywords, {"categories", "group membership", "labels", "keywords", "groups"});
    add(Column::kNotes, {"note", "notes", "comments"});
    add(Column::kFullName, {"name", "display name", "full name", "fn"});
    add(Column::kClass, {"sensitivity", "class", "visibility"});
    add(Column::kPhoneticLast,
        {"phonetic last name", "family name yomi", "surname yomi", "last name yomi"});
    add(Column::kPhoneticFirst,
        {"phonetic first name", "given name yomi", "given yomi", "first name yomi"});
    add(Column::kHomeStreet, {"home street", "home address", "home street address"});
    add(Column::kHomeStreet2, {"home street 2", "home address 2"});
    add(Column::kHomeCity, {"home city"});
    add(Column::kHomeState, {"home state", "home region", "home province"});
    add(Column::kHomeZip, {"home postal code", "home zip code", "home zipcode", "home zip"});
    add(Column::kHomeCountry, {"home country", "home country/region"});
    add(Column::kHomePhone, {"home phone"});
    add(Column::kHomeFax, {"home fax"});
    add(Column::kOtherPhone,
        {"mobile phone", "mobile number", "mobile", "cell phone", "other phone", "car phone"});
    return m;
  }();
  return kColumns;
}

template <std::size_t N>
std::string Cell(const data::Field<N>& field) {
  return ToUtf8(TrimTrailing(data::FieldText(field)));
}

void AppendCell(std::string& row, const std::string& value) {
  // Quotes are added only where a reader would otherwise cut the cell wrongly; a quote inside is
  // doubled, so Smith, "Bo" goes out as "Smith, ""Bo""". A semicolon needs none, since our header
  // row has only commas and is therefore read back with the comma as separator.
  if (value.find_first_of(",\"\r\n") == std::string::npos) {
    row += value;
    return;
  }
  row.push_back('"');
  for (char c : value) {
    if (c == '"') row.push_back('"');
    row.push_back(c);
  }
  row.push_back('"');
}

// The separator of the header row: the one of comma and semicolon that occurs more often
// outside quotes.
char FindSeparator(std::string_view bytes) {
  int commas = 0;
  int semicolons = 0;
  bool quoted = false;
  for (char c : bytes) {
    // A doubled quote inside a quoted name flips this twice and so changes nothing. A line break
    // inside quotes does not end the header row.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n' || c == '\r') break;
    if (c == ',') ++commas;
    if (c == ';') ++semicolons;
  }
  // A tie goes to the comma, which includes a header of a single column with neither character.
  return semicolons > commas ? ';' : ',';
}

std::vector<std::string> SplitKeywords(const std::string& text) {
  // Google writes " ::: " between its labels and a "* " before its own groups.
  std::string list = text;
  // Turning ":::" into ";" leaves the loop below with single-character separators only. Each
  // replacement shortens the text, so the search from the start comes to an end.
  for (std::size_t at = list.find(":::"); at != std::string::npos; at = list.find(":::"))
    list.replace(at, 3, ";");
  std::vector<std::string> keywords;
  std::string piece;
  // Runs one step past the last character so that the final keyword, which no separator follows,
  // is also stored.
  for (std::size_t i = 0; i <= list.size(); ++i) {
    if (i == list.size() || list[i] == ';' || list[i] == ',') {
      std::string k = TrimBlanks(piece);
      if (k.starts_with("* ")) k = TrimBlanks(k.substr(2));
      // Tested after the "* " is gone, so the group is dropped with or without that mark: "*
      // Friends ::: * myContacts ::: Work" gives "Friends" and "Work".
      if (!k.empty() && k != "myContacts") keywords.push_back(k);
      piece.clear();
    } else {
      piece.push_back(list[i]);
    }
  }
  return keywords;
}

// The values of one cell: parted at " ::: ", and at ";" where semicolons part it too; the
// empty ones dropped.
std::vector<std::string> SplitValues(const std::string& cell, bool semicolons) {
  // With semicolons set, "a ::: b; c" gives a, b and c; without it, a and "b; c".
  std::vector<std::string> values;
  std::size_t from = 0;
  while (from <= cell.size()) {
    std::size_t end = cell.find(":::", from);
    std::size_t next = end == std::string::npos ? end : end + 3;
    if (semicolons) {
      const std::size_t semicolon = cell.find(';', from);
      // npos is the largest value, so this one comparison also covers a missing separator of
      // either kind: the nearer one that exists ends the value.
      if (semicolon < end) {
        end = semicolon;
        next = semicolon + 1;
      }
    }
    std::string value = TrimBlanks(cell.substr(from, end == std::string::npos ? end : end - from));
    if (!value.empty()) values.push_back(std::move(value));
    if (end == std::string::npos) break;
    from = next;
  }
  return values;
}

}  // namespace

// Has no line end, unlike CsvRow, so the caller has to add one.
std::string CsvHeader() {
  std::string header;
  for (std::size_t i = 0; i < kHeader.size(); ++i) {
    if (i > 0) header.push_back(',');
    header += kHeader[i];
  }
  return header;
}

std::string CsvRow(const data::ContactRecord& r) {
  // In the order of kHeader; nothing checks that the two agree, and a cell out of place would be
  // read back as another field.
  const std::string cells[] = {
      Cell(r.category), Cell(r.lastName),  Cell(r.firstName), Cell(r.organization),
      Cell(r.phone),    Cell(r.extension), Cell(r.fax),       Cell(r.email),
      Cell(r.address1), Cell(r.address2),  Cell(r.city),      Cell(r.state),
      Cell(r.zip),      Cell(r.country),   Cell(r.keyword1),  Cell(r.keyword2),
      Cell(r.keyword3), Cell(r.notes1),    Cell(r.notes2)};
  std::string row;
  for (std::size_t i = 0; i < std::size(cells); ++i) {
    if (i > 0) row.push_back(',');
    AppendCell(row, cells[i]);
  }
  row += "\r\n";
  return row;
}

// Goes through the bytes once, with quoted telling whether separators and line breaks are plain
// text at the moment. Rows may differ in length, and callers must check an index against each row.
// A quote that is never closed makes the rest of the input one field.
std::vector<std::vector<std::string>> ParseCsv(std::string_view bytes, char separator) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;
  bool any = false;  // the row has begun
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (quoted) {
      if (c == '"') {
        // Two quotes inside a quoted field stand for one, and the second is skipped here so that
        // it does not close the field.
        if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
          field.push_back('"');
          ++i;
        } else {
          quoted = false;
        }
      } else if (c == '\r') {
        // A line break inside a field, as Outlook writes it (CR LF), is one line feed.
        field.push_back('\n');
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      } else {
        field.push_back(c);
      }
      continue;
    }
    // A quote opens a quoted stretch anywhere in a field, not just at its start: ab"c,d"e is the
    // one field abc,de. Setting any makes a line of just "" a row with one empty field.
    if (c == '"') {
      quoted = true;
      any = true;
    } else if (c == separator) {
      row.push_back(std::move(field));
      // A string that has been moved from holds an unspecified value, so it is cleared before the
      // next field is built in it.
      field.clear();
      any = true;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      // An empty line has neither a field nor any set and makes no row, while a line of one
      // separator makes a row of two empty fields.
      if (any || !field.empty()) {
        row.push_back(std::move(field));
        rows.push_back(std::move(row));
      }
      row.clear();
      field.clear();
      any = false;
    } else {
      field.push_back(c);
      any = true;
    }
  }
  // The last row may end with the input instead of a line break.
  if (any || !field.empty()) {
    row.push_back(std::move(field));
    rows.push_back(std::move(row));
  }
  return rows;
}

// A file that cannot be read comes back with refusal set and no contacts, not as an exception; the
// import command turns the refusal into its own failure.
ReadResult ReadCsv(std::string_view bytes, const std::string& label) {
  ReadResult result;
  // Left in place, the byte order mark would be part of the first header name, and the exact
  // comparison for ownFile would fail.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  const auto rows = ParseCsv(bytes, FindSeparator(bytes));
  // Also true for a file of nothing but line breaks, as ParseCsv drops empty lines.
  if (rows.empty()) {
    result.refusal = "the file is empty";
    return result;
  }
  const auto& header = rows.front();
  // Kept parallel to header, with an empty entry for an unknown name, so that cell k of a row
  // belongs to columns[k].
  std::vector<std::optional<Column>> columns;
  bool named = false;
  for (const std::string& name : header) {
    auto it = KnownColumns().find(FoldName(name));
    if (it == KnownColumns().end()) {
      columns.push_back(std::nullopt);
      continue;
    }
    columns.push_back(it->second);
    const Column c = it->second;
    if (c == Column::kLastName || c == Column::kFirstName || c == Column::kOrganization ||
        c == Column::kFullName)
      named = true;
  }
  // Without this check a file with no header row would lose its first contact to the header, and
  // the others would be read under meaningless columns.
  if (!named) {
    result.refusal =
        "the first row names no name column (last name, first name, organization or name): "
        "a file without a header row cannot be read";
    return result;
  }
  const std::string prefix = label.empty() ? "" : label + ": ";
  // Compares the number of names as well as their spelling and order.
  const bool ownFile = std::equal(header.begin(), header.end(), kHeader.begin(), kHeader.end());
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const auto& row = rows[r];
    IncomingContact c;
    std::map<Column, std::string> values;   // the first column with a value wins
    std::map<Column, std::string> headers;  // the name of that column
    std::vector<std::string> notHeld;
    for (std::size_t k = 0; k < row.size(); ++k) {
      const std::string value = TrimBlanks(row[k]);
      // Blank cells are left out of the map, so an empty column does not keep a later one of the
      // same meaning from giving the value.
      if (value.empty()) continue;
      if (k >= columns.size() || !columns[k]) {
        if (IsPlaceholder(value) || (k < header.size() && DescribesAnotherColumn(header[k])))
          continue;  // nothing anyone typed is lost
        // A row can be longer than the header; a fourth cell under three names is reported as
        // "column 4".
        notHeld.push_back(LostValue(k < header.size() && !TrimBlanks(header[k]).empty()
                                        ? TrimBlanks(header[k])
                                        : "column " + std::to_string(k + 1),
                                    value));
        continue;
      }
      // Several headers can mean one column: with both "Phone" and "Work Phone" filled, the one
      // further left is kept and the other is reported under its own name. The cell is stored
      // untrimmed, and get trims it later.
      if (values.emplace(*columns[k], row[k]).second)
        headers[*columns[k]] = TrimBlanks(header[k]);
      else
        notHeld.push_back(LostValue(TrimBlanks(header[k]), value));
    }
    if (values.empty()) continue;  // a blank row
    // A cell of several values (the web mail's " ::: ", a ";" between addresses or numbers)
    // gives the field its first; the others are reported. Our own file holds one value a
    // cell, whatever characters it has.
    for (auto& [column, value] : values) {
      // Keywords are split by SplitKeywords further down, and notes are free text in which these
      // marks may be meant literally.
      if (ownFile || column == Column::kKeywords || column == Column::kNotes ||
          column == Column::kNotes1 || column == Column::kNotes2)
        continue;
      // Only these columns are also split at ";", so an organization such as "Smith; Sons" stays
      // whole.
      const bool listed = column == Column::kEmail || column == Column::kPhone ||
                          column == Column::kFax || column == Column::kHomePhone ||
                          column == Column::kHomeFax || column == Column::kOtherPhone;
      // A number's own parameters (a tel: URI, ";ext=") are no list.
      const std::string lower = AsciiLower(TrimBlanks(value));
      const std::vector<std::string> parts = SplitValues(
          value, listed && !lower.starts_with("tel:") && lower.find(";ext=") == std::string::npos);
      if (parts.empty()) continue;
      // value refers into the map, so takeFirst and get below see just the first part.
      value = parts.front();
      for (std::size_t i = 1; i < parts.size(); ++i)
        notHeld.push_back(LostValue(headers[column], parts[i]));
    }
    // The work address, else the home one; the phone and fax in the same order, then the
    // other phones. What is not taken is reported.
    auto takeFirst = [&](std::initializer_list<std::vector<Column>> groups) {
      // Groups come in order of preference, and the first with any value is taken whole, so parts
      // of two addresses are never mixed: with only a work city and a full home address, the city
      // is kept and the home address reported. Each group must list its columns in the order of
      // the first one, because position i is copied to the first group's column i.
      bool taken = false;
      for (const std::vector<Column>& group : groups) {
        const bool filled = std::any_of(group.begin(), group.end(),
                                        [&](Column col) { return values.contains(col); });
        if (!filled) continue;
        for (std::size_t i = 0; i < group.size(); ++i) {
          auto it = values.find(group[i]);
          if (it == values.end()) continue;
          if (!taken) {
            values[groups.begin()->at(i)] = it->second;
          } else {
            notHeld.push_back(LostValue(headers[group[i]], it->second));
          }
        }
        // Set only after the whole group is done; set within the loop, it would send the group's
        // second and later values to notHeld.
        taken = true;
      }
    };
    takeFirst({{Column::kAddress1, Column::kAddress2, Column::kCity, Column::kState, Column::kZip,
                Column::kCountry},
               {Column::kHomeStreet, Column::kHomeStreet2, Column::kHomeCity, Column::kHomeState,
                Column::kHomeZip, Column::kHomeCountry}});
    // With only a home and a mobile number, the home number becomes the phone and the mobile one
    // is reported.
    takeFirst({{Column::kPhone}, {Column::kHomePhone}, {Column::kOtherPhone}});
    takeFirst({{Column::kFax}, {Column::kHomeFax}});
    auto get = [&](Column col) {
      auto it = values.find(col);
      return it == values.end() ? std::string() : TrimBlanks(it->second);
    };
    c.lastName = get(Column::kLastName);
    c.firstName = get(Column::kFirstName);
    c.organization = get(Column::kOrganization);
    c.phoneticLast = get(Column::kPhoneticLast);
    c.phoneticFirst = get(Column::kPhoneticFirst);
    SettleNames(c, {.fullName = get(Column::kFullName)});
    const std::string category = get(Column::kCategory);
    // One digit holds both facts: 1 and 2 are public, 3 and 4 personal, and the even ones are
    // organizations. So "3" is a personal individual. A valid digit outranks a class column, which
    // is consulted only for other content.
    if (category.size() == 1 && category[0] >= '1' && category[0] <= '4') {
      c.kind = category[0] == '2' || category[0] == '4' ? Kind::kOrganization : Kind::kIndividual;
      c.isPublic = category[0] <= '2';
    } else {
      c.isPublic = Visibility(get(Column::kClass));
    }
    c.phone = get(Column::kPhone);
    c.extension = get(Column::kExtension);
    // With an extension in a column of its own, the phone text is left as it stands.
    if (c.extension.empty()) {
      // "555-1234 x12" in one cell, as a card's TEL gives it.
      PhoneNumber phone = SplitPhone(c.phone);
      c.phone = std::move(phone.number);
      c.extension = std::move(phone.extension);
    }
    c.fax = get(Column::kFax);
    c.email = get(Column::kEmail);
    const std::string a1 = get(Column::kAddress1);
    const std::string a2 = get(Column::kAddress2);
    // If only the second line has text, the street starts with a line feed, which still marks that
    // text as the second line.
    c.street = a2.empty() ? a1 : a1 + "\n" + a2;
    c.city = get(Column::kCity);
    c.state = get(Column::kState);
    c.zip = get(Column::kZip);
    c.country = get(Column::kCountry);
    // The keyword columns keep their places: a blank one in front of a keyword stays blank.
    for (Column k : {Column::kKeyword1, Column::kKeyword2, Column::kKeyword3})
      c.keywords.push_back(get(k));
    while (!c.keywords.empty() && c.keywords.back().empty()) c.keywords.pop_back();
    // Added after trailing blanks are dropped, so in a file without the three keyword columns the
    // first listed keyword takes the first place.
    for (const std::string& k : SplitKeywords(get(Column::kKeywords))) c.keywords.push_back(k);
    const std::string n1 = get(Column::kNotes1);
    const std::string n2 = get(Column::kNotes2);
    c.note = n2.empty() ? n1 : n1 + "\n" + n2;
    // The general notes column is used only where both numbered ones are empty.
    if (c.note.empty()) c.note = get(Column::kNotes);
    c.notHeld.insert(c.notHeld.begin(), notHeld.begin(), notHeld.end());
    std::string name =
        c.kind == Kind::kOrganization ? c.organization : TrimBlanks(c.firstName + " " + c.lastName);
    // A contact without a name of its own kind is labelled by its organization, or failing that by
    // its e-mail address.
    if (name.empty()) name = c.organization.empty() ? c.email : c.organization;
    // The header counts as row 1, so the first contact is row 2, as in "people.csv: row 2 (Ann
    // Lee)". Empty lines are not counted, and a quoted field with line breaks does not add rows.
    c.source = prefix + "row " + std::to_string(r + 1) + (name.empty() ? "" : " (" + name + ")");
    result.contacts.push_back(std::move(c));
  }
  return result;
}

}  // namespace convert
