#pragma once
// A data file changed whole or not at all: its new content is worked out in memory, written
// whole to a temporary file of the data directory, flushed to the disk, and then takes the
// data file's place in one step while the caller still holds the old file, so that no other
// user writes to it meanwhile and whatever stops the program leaves the old file or the new
// one.
#include <functional>
#include <string>
#include <string_view>

#include "data/data_dir.h"

namespace data {

// A file number not in use, from the top down, so that it never meets the numbers that the
// commands name themselves.
int FreeFileNumber(const platform::DosFs& fs);

// Every byte of an open random-access file, as long as the file is.
std::string ReadWholeFile(DataDir& dir, int fileNo, int recordLength);

// Record n (from 1) of bytes becomes record; bytes grow to hold it, as a write of that record
// would grow the file.
void SetRecordBytes(std::string& bytes, long long recordNo, std::string_view record);

// kByCaller leaves the flush to FlushTemporary: a command that writes a small file and a large
// one flushes the small one last, once the large one's flush has taken most of it to the
// disk along with its own.
enum class TempFlush { kNow, kByCaller };

// Writes bytes as the whole of dataPath + tempName, created fresh as file fileNo, and flushes
// it. The file stays open, and so held, until the caller has put it in place and closes it:
// another user's command that starts a temporary file of the same name removes only one
// that nobody holds, and would otherwise put its own in place of this one or this one in
// place of its own. On a failure the temporary file is closed and removed before the error
// goes on.
void WriteWholeFile(DataDir& dir, int fileNo, const std::string& tempName, std::string_view bytes,
                    TempFlush flush = TempFlush::kNow);
// The same with the bytes handed to put in pieces as make makes them, so that a large file
// is never held whole before it is written.
using PieceMaker = std::function<void(const std::function<void(std::string_view)>& put)>;
void WriteWholeFile(DataDir& dir, int fileNo, const std::string& tempName, const PieceMaker& make,
                    TempFlush flush = TempFlush::kNow);

// WriteWholeFile to temp, or where another user's leftover of that name cannot be removed
// (a sticky directory), to TEMP1.$$$ and so on: returns the name written.
std::string WriteTemporary(DataDir& dir, int fileNo, const std::string& temp,
                           std::string_view bytes, TempFlush flush = TempFlush::kNow);
std::string WriteTemporary(DataDir& dir, int fileNo, const std::string& temp,
                           const PieceMaker& make, TempFlush flush = TempFlush::kNow);
// The flush of a temporary file written with kByCaller (name, open as fileNo); on a failure
// the file is closed and removed before the error goes on.
void FlushTemporary(DataDir& dir, int fileNo, const std::string& name);

// The temporary file name (open as fileNo, holding bytes) takes target's place. Where the
// directory forbids that replace, it is removed and bytes go into target in place through a
// journal (data/journal.h); fileNo then holds target. With kByCaller the caller flushes the
// data directory afterwards (the journal's own steps are flushed either way).
void PutFinished(DataDir& dir, int fileNo, const std::string& name, const std::string& target,
                 std::string_view bytes,
                 platform::DirectoryFlush flush = platform::DirectoryFlush::kNow);
// The same for a file written in pieces: they are made again, whole, only for the journal.
void PutFinished(DataDir& dir, int fileNo, const std::string& name, const std::string& target,
                 const PieceMaker& make,
                 platform::DirectoryFlush flush = platform::DirectoryFlush::kNow);

// Puts bytes in the place of the data file target: written to the data-directory file temp
// (created fresh) as WriteWholeFile does, then the atomic replace, which flushes the
// directory. The caller holds target open until afterwards. Returns the number under which
// the new file stays open and held, so that no other user can change it before the caller
// has finished; the caller closes it. Where the directory forbids the replace, the content
// is written into target in place through a journal (data/journal.h) and target is held
// under that number instead. The new file keeps target's permission bits and group. A temporary
// file of that name that this user may not remove (another user's, in a sticky directory) is passed
// over for TEMP1.$$$ and so on. On any failure the temporary file is closed and removed, and the
// old file is untouched.
int PutInPlace(DataDir& dir, const std::string& temp, const std::string& target,
               std::string_view bytes);
// The same for a file made in pieces (made again, whole, only where a journal is needed).
int PutInPlace(DataDir& dir, const std::string& temp, const std::string& target,
               const PieceMaker& make);

// Gives a data file its second name oldName, so that its old content stays there once it is
// replaced, until the command removes it. False where the file system has no links, where
// this user could not remove the name again (another user's file in a sticky directory,
// which is then written in place and whose old content no second name would keep), or
// where a file of that name is left from a command that was stopped: the data file is then
// only replaced, which keeps it in place at every moment just the same.
bool KeepOld(DataDir& dir, const std::string& dataName, const std::string& oldName);

// A second name left by a command stopped between KeepOld and its end: with the data file
// there, the old content is of no use and goes; with the data file missing, it is the data
// file and gets its name back. The directory is flushed after either.
void ResolveLeftoverOld(DataDir& dir, const std::string& dataName, const std::string& oldName);

}  // namespace data
