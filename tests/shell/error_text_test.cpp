/*
 * Checks the wording ErrorText gives for each error number, taken from one table of number and
 * expected text. The last three rows cover the fallback: a number above the others, zero, and 73,
 * a gap between 72 and 74, must all give "Unprintable error".
 */
#include "platform/error_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorText, EveryNumberOfTheTable) {
  const struct {
    int number;
    const char* text;
  } cases[] = {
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
      {200, "Unprintable error"},
      {0, "Unprintable error"},
      {73, "Unprintable error"},
  };
  // EXPECT_EQ does not stop the loop, so one run reports every wrong row, each named by its
  // number.
  for (const auto& c : cases) EXPECT_EQ(platform::ErrorText(c.number), c.text) << c.number;
}

}  // namespace
