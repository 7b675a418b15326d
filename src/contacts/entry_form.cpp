#include "contacts/entry_form.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "contacts/form_layout.h"
#include "data/contact_record.h"
#include "keywords/keyword_list.h"
#include "platform/code_page.h"
#include "platform/key.h"
#include "screen/draw_box.h"
#include "screen/key_legend.h"
#include "screen/line_input.h"
#include "screen/pick_row.h"

namespace contacts {

namespace {

namespace codes = screen::codes;

struct FormState {
  // The two halves of the category text; a record without a category keeps the last ones.
  std::string kind;
  std::string visibility;
  // The keyword picked last while the form is open.
  std::string pickedKeyword;
};

// Waits for one of the accepted keys (compared upper-cased); every other key is ignored.
char WaitForOneOf(app::App& app, std::string_view accepted) {
  for (;;) {
    const platform::Key key = app.terminal.ReadKey();
    if (key.extended) continue;
    const char c = static_cast<char>(platform::UpperCase(key.code));
    if (accepted.find(c) != std::string_view::npos) return c;
  }
}

void DrawForm(app::App& app, FormState& state) {
  auto& s = app.screen;
  s.Cls();
  screen::ShowKeyLegend(app.screen, screen::Legend::kEntryForm, screen::Colors{15, 4});
  screen::DrawBox(app.screen, screen::Rect{2, 1, 23, 80}, screen::Frame::kDouble,
                  screen::Colors{15, 1}, screen::Shadow::kNone);

  const data::Category category = data::CategoryOf(app.currentRecord);
  if (category != data::Category::kNone) {
    state.kind = data::IsIndividual(category) ? "Individual" : "Organization";
    const bool isPublic = category == data::Category::kPublicIndividual ||
                          category == data::Category::kPublicOrganization;
    state.visibility = isPublic ? " (Public)" : " (Personal)";
    s.Color(data::CategoryForeground(category), 1);
  }
  s.Locate(kCategoryRow, kFormLabelColumn);
  s.Print(kCategoryLabel);
  s.Print(state.kind);
  s.Print(state.visibility);

  for (const FormRow& row : FormRows()) {
    if (!row.label.empty()) {
      s.Locate(row.row, kFormLabelColumn);
      s.Print(row.label);
    }
    if (!row.isField) continue;
    const auto bytes = FieldBytes(app.currentRecord, row);
    s.Locate(row.row, row.inputColumn);
    s.Print(std::string_view(bytes.data(), bytes.size()));
  }

  s.Locate(kKeywordsRow, kFormLabelColumn);
  s.Print(kKeywordsLabel);
  for (int slot = 1; slot <= 3; ++slot) {
    s.Locate(kKeywordSlotRow, kKeywordSlotColumns[slot - 1]);
    s.Print(data::FieldText(KeywordSlot(app.currentRecord, slot)));
  }
}

void ChooseCategory(app::App& app) {
  auto& s = app.screen;
  auto& category = app.currentRecord.category[0];
  s.Locate(kCategoryRow, kCategoryInputColumn);
  s.Print("(I)ndividual or (O)rganization?");
  category = WaitForOneOf(app, "IO") == 'I' ? '1' : '2';
  s.Locate(kCategoryRow, kCategoryInputColumn);
  s.Print("pe(R)sonal or (P)ublic?        ");
  if (WaitForOneOf(app, "RP") == 'R') category = category == '1' ? '3' : '4';
}

void ReenterField(app::App& app, const FormRow& row) {
  auto& s = app.screen;
  // The old value is not offered: the bar blanks it.
  s.Locate(row.row, row.inputColumn);
  s.Print(std::string(static_cast<std::size_t>(row.barWidth), '\0'));
  s.Locate(row.row, row.inputColumn);
  std::string line = screen::ReadLineOverBar(app.screen, app.terminal);
  if (row.upperCased) line = platform::UpperCase(line);
  const auto bytes = FieldBytes(app.currentRecord, row);
  std::fill(bytes.begin(), bytes.end(), ' ');
  std::copy_n(line.begin(), std::min(line.size(), bytes.size()), bytes.begin());
}

void DrawDialogueBox(app::App& app, int bottom) {
  screen::DrawBox(app.screen, screen::Rect{3, 5, bottom, 31}, screen::Frame::kDouble,
                  screen::Colors{15, 5}, screen::Shadow::kNone);
}

void KeywordDialogue(app::App& app, FormState& state) {
  auto& s = app.screen;
  // The form's legend gives way to a plain red bar.
  s.Color(4, 4);
  s.Locate(1, 1);
  s.Print(std::string(platform::kCols, '\0'));
  std::string panel = keywords::kFirstScreen;
  keywords::KeywordList(app, panel, keywords::kDisplayOnly);

  DrawDialogueBox(app, 5);
  s.Locate(4, 6);
  s.Print(" KeyWord (1), (2), (3)");
  const int slot = WaitForOneOf(app, "123") - '0';

  DrawDialogueBox(app, 6);
  s.Locate(4, 6);
  s.Print(" (D)elete or (R)eplace ");
  s.Locate(5, 6);
  s.Print(" KeyWord " + platform::FormatNumber(slot) + " ?");
  if (WaitForOneOf(app, "DR") == 'D') {
    data::SetField(KeywordSlot(app.currentRecord, slot), "");
    return;
  }

  DrawDialogueBox(app, 6);
  s.Locate(4, 6);
  s.Print(" Select Keyword " + platform::FormatNumber(slot));
  s.Locate(5, 6);
  s.Print(" From list ----->>>");
  // Renaming or removing a keyword in the list reads every contact through currentRecord;
  // without this the record on the form would come back as the last contact of the file.
  const data::ContactRecord onForm = app.currentRecord;
  app.keywordEdits.clear();
  keywords::KeywordList(app, state.pickedKeyword, slot);
  app.currentRecord = onForm;
  // What the list did to the keywords of every contact it does to the record on the form too,
  // so that F2 does not write back a keyword that was renamed or removed meanwhile.
  data::Field<14> picked{};
  data::SetField(picked, state.pickedKeyword);
  for (const data::KeywordEdit& edit : app.keywordEdits) {
    for (data::Field<14>* held : {&app.currentRecord.keyword1, &app.currentRecord.keyword2,
                                  &app.currentRecord.keyword3, &picked})
      if (*held == edit.from) *held = edit.to;
  }
  if (!app.keywordEdits.empty()) state.pickedKeyword = data::FieldText(picked);
  app.keywordEdits.clear();
  data::SetField(KeywordSlot(app.currentRecord, slot), state.pickedKeyword);
}

}  // namespace

void RecordEntryForm(app::App& app) {
  FormState state;
  for (;;) {
    DrawForm(app, state);
    const int code =
        screen::PickRow(app.screen, app.terminal, screen::Rows{kFormFirstRow, kFormLastRow}, 3,
                        screen::Colors{15, 1});
    app.screen.Color(1, 15);
    if (code == kCategoryRow) {
      ChooseCategory(app);
    } else if (const FormRow* row = code < 100 ? FormFieldAt(code) : nullptr) {
      ReenterField(app, *row);
    } else if (code == kKeywordsRow || code == codes::F(8)) {
      KeywordDialogue(app, state);
    } else if (code == codes::F(2)) {
      return;
    } else if (code == codes::kEsc) {
      data::SetField(app.currentRecord.phone, data::kAbortMarker);
      return;
    }
    // Every other code (row 17, paging keys, other function keys) only redraws the form.
  }
}

}  // namespace contacts
