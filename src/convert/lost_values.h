#pragma once
// What a column of another program's CSV export loses when no field holds it: only a value
// that a person typed. A column that describes another column's value, and the values an
// exporter writes where nobody typed anything, lose nothing.
#include <string>
#include <string_view>

namespace convert {

// "E-mail 1 - Type", "Phone 1 - Label", "Address 1 - Formatted", "E-mail Display Name",
// "IM 1 - Service": the type, label or formatted form of another column's value.
bool DescribesAnotherColumn(std::string_view header);

// What the exporters write into an empty field: "0/0/00" (no birthday), "Unspecified" (no
// gender), "Normal" (no priority), "False" (not private).
bool IsPlaceholder(std::string_view value);

// One value that no field holds, as its line of the report names it: where it came from (a
// property, a column) and the value, shortened where it is long.
std::string LostValue(std::string_view from, std::string_view value);

}  // namespace convert
