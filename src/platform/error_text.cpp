/*
 * Turns an error into words for the user in two independent ways. A bare error number is looked up
 * in a fixed table by a linear search, so the order of the rows carries no meaning. A refused file
 * instead gets a three-line explanation, put together from what the DosError carries and advice
 * chosen by the kind of refusal.
 */
#include "platform/error_text.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace platform {

namespace {

// The size must match the rows: a row too many does not compile, while a missing one leaves a pair
// of 0 and an empty text, which a lookup of 0 would then find.
constexpr std::array<std::pair<int, std::string_view>, 26> kErrorTexts{{
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {14, "Out of string space"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {27, "Out of paper"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {59, "Bad record length"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {74, "Rename across disks"},
    {75, "Path/File access error"},
    {76, "Path not found"},
}};

}  // namespace

std::string ErrorText(int number) {
  auto it = std::find_if(kErrorTexts.begin(), kErrorTexts.end(),
                         [number](const auto& entry) { return entry.first == number; });
  if (it == kErrorTexts.end()) return "Unprintable error";
  return std::string(it->second);
}

std::string RefusalText(const DosError& error) {
  const Refusal refusal = error.Refused();
  if (refusal == Refusal::kNone || refusal == Refusal::kReplaceRefused) {
    return {};
  }
  std::string file = error.Name();
  // Without a name, the detail up to its last ": " serves: "/data/x: refused" gives "/data/x".
  // With no ": " in it, rfind returns npos and the whole detail is kept.
  if (file.empty()) file = error.Detail().substr(0, error.Detail().rfind(": "));
  std::string todo;
  switch (refusal) {
    case Refusal::kNotRegular:
      todo = "Move it out of the data directory, or choose another data directory.";
      break;
    case Refusal::kForeignLink:
      todo =
          "Brindlow follows only your own links and those of the directory's owner. Remove the "
          "link (or ask its owner to), or choose another data directory.";
      break;
    // Every remaining kind of refusal gets this advice, including one added later without a case
    // of its own.
    default:
      todo =
          "It could lead to a file of yours elsewhere. Remove that name (or ask its owner to), "
          "or choose another data directory.";
      break;
  }
  // The name on a line of its own: a long path would otherwise break the sentence anywhere.
  return file + "\nis " + error.WhatItIs() + ", not a data file.\n" + todo + "\n";
}

}  // namespace platform
