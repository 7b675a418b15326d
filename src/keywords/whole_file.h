#pragma once
// How the keyword commands change a data file: the new bytes are worked out in memory, written
// whole to a temporary file beside it, flushed, and put in its place in one step while the old
// file is still held, so that whatever stops the program leaves the old file or the new one.
#include <string>
#include <string_view>
#include <vector>

#include "keywords/keyword_record.h"
#include "shell/app.h"

namespace keywords {

// A file number not in use, from the top down, so that it never meets the numbers that the
// commands name themselves.
int FreeFileNumber(shell::App& app);

// Every byte of an open random-access file, as long as the file is.
std::string ReadWholeFile(shell::App& app, int fileNo, int recordLength);

// The records one after another, as the bytes of a keyword file.
std::string KeywordBytes(const std::vector<KeywordRecord>& records);

// Record n (from 1) of bytes becomes record; bytes grow to hold it, as a write of that record
// would grow the file.
void SetRecordBytes(std::string& bytes, long long recordNo, std::string_view record);

// Puts bytes in the place of the data file target: written to the data-directory file temp
// (created fresh), flushed, then the atomic replace and the directory flushed. The caller
// holds target open until afterwards. Returns the number under which the new file stays open
// and held, so that no other user can change it before the caller has finished; the caller
// closes it. On a failure the temporary file goes again.
int PutInPlace(shell::App& app, const std::string& temp, const std::string& target,
               std::string_view bytes);

}  // namespace keywords
