/*
 * Turns the remembered sync state into bytes and back. The encoder puts the lengths of the
 * variable parts in a tagged size line ahead of the raw parts, and the decoder walks the same
 * order with one Reader, so a change on one side needs its match on the other. Encoding uses the
 * current header alone, while decoding takes both forms. ReadSyncStateBytes only fetches the
 * bytes; DecodeSyncState then accepts or refuses them as a whole.
 */
#include "convert/sync_state.h"

#include <charconv>
#include <cstring>

#include "data/whole_file.h"

namespace convert {

namespace {

constexpr std::string_view kHeader = "BRINDLOW VDIR SYNC 2\r\n";
// The first form, without the pair's scope; still read, and written over by the next sync.
constexpr std::string_view kHeaderWithoutScope = "BRINDLOW VDIR SYNC 1\r\n";
constexpr int kStateFile = 3;
constexpr int kChunk = 32767;  // the longest record the file layer reads at once

// A pair with a 9-byte path, two entries and an empty default scope gives "P 9 2 0 0" and a line
// end. Reader::Number demands the blank before each number.
void Sizes(std::string& out, char tag, std::initializer_list<std::size_t> sizes) {
  out.push_back(tag);
  for (std::size_t n : sizes) out += " " + std::to_string(n);
  out += "\r\n";
}

// Reads the bytes from at on, a part at a time; any fault makes the whole state unreadable.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool AtEnd() const { return at_ == bytes_.size(); }
  bool Tag(char& tag) {
    if (at_ >= bytes_.size()) return false;
    tag = bytes_[at_++];
    return true;
  }
  bool Number(std::size_t& n) {
    if (at_ >= bytes_.size() || bytes_[at_] != ' ') return false;
    ++at_;
    const char* begin = bytes_.data() + at_;
    // The target is unsigned, so from_chars refuses a minus sign, and a number too large for it is
    // an error rather than a wrapped length.
    const auto [end, error] = std::from_chars(begin, bytes_.data() + bytes_.size(), n);
    if (error != std::errc() || end == begin) return false;
    at_ += static_cast<std::size_t>(end - begin);
    return true;
  }
  bool Literal(std::string_view text) {
    // A mismatch leaves at_ where it was, which lets the decoder try the second header after the
    // first.
    if (bytes_.substr(at_, text.size()) != text) return false;
    at_ += text.size();
    return true;
  }
  bool Take(std::size_t n, std::string_view& part) {
    // Measured against what is left, since at_ + n could wrap round on a huge length.
    if (bytes_.size() - at_ < n) return false;
    part = bytes_.substr(at_, n);
    at_ += n;
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

}  // namespace

std::string EncodeSyncState(const SyncState& state) {
  std::string out(kHeader);
  for (const auto& [vdir, pair] : state.pairs) {
    // A pair always has a scope once this program has synced it.
    const SyncScope scope = pair.scope.value_or(SyncScope{});
    Sizes(out, 'P',
          {vdir.size(), pair.entries.size(), scope.publicOnly ? 1u : 0u, scope.keyword.size()});
    out += vdir + "\r\n";
    out += scope.keyword + "\r\n";
    for (const SyncEntry& e : pair.entries) {
      // Times before the epoch are no stamp: the card is read.
      const CardStamp t = e.stamp.modifiedNs < 0 || e.stamp.changedNs < 0 ? CardStamp{} : e.stamp;
      // With a UID of 4 bytes, a name of 8 and a card of 120, the line starts "E 4 8 120" and 132
      // bytes follow before the record.
      Sizes(out, 'E',
            {e.uid.size(), e.fileName.size(), e.card.size(), t.device, t.inode, t.size,
             static_cast<std::size_t>(t.modifiedNs), static_cast<std::size_t>(t.changedNs)});
      out += e.uid;
      out += e.fileName;
      out += e.card;
      // The record goes out as its bytes in memory, without a length, so a change to
      // ContactRecord's layout changes the file format too.
      out.append(reinterpret_cast<const char*>(&e.record), sizeof e.record);
      out += "\r\n";
    }
  }
  return out;
}

std::optional<SyncState> DecodeSyncState(std::string_view bytes) {
  Reader in(bytes);
  const bool current = in.Literal(kHeader);
  if (!current && !in.Literal(kHeaderWithoutScope)) return std::nullopt;
  SyncState state;
  // Bytes left after the last entry must open another pair, or the state is refused.
  while (!in.AtEnd()) {
    char tag = 0;
    std::size_t pathSize = 0, count = 0, publicOnly = 0, keywordSize = 0;
    std::string_view path, keyword;
    if (!in.Tag(tag) || tag != 'P' || !in.Number(pathSize) || !in.Number(count))
      return std::nullopt;
    if (current && (!in.Number(publicOnly) || publicOnly > 1 || !in.Number(keywordSize)))
      return std::nullopt;
    if (!in.Literal("\r\n") || !in.Take(pathSize, path) || !in.Literal("\r\n")) return std::nullopt;
    if (current && (!in.Take(keywordSize, keyword) || !in.Literal("\r\n"))) return std::nullopt;
    SyncPair& pair = state.pairs[std::string(path)];
    if (current) pair.scope = SyncScope{publicOnly == 1, std::string(keyword)};
    std::vector<SyncEntry>& entries = pair.entries;
    // Nothing is reserved from count, so an overlarge one just fails at the first missing entry.
    for (std::size_t k = 0; k < count; ++k) {
      std::size_t uidSize = 0, nameSize = 0, cardSize = 0;
      std::size_t device = 0, inode = 0, size = 0, modified = 0, changed = 0;
      std::string_view uid, name, card, record;
      if (!in.Tag(tag) || tag != 'E' || !in.Number(uidSize) || !in.Number(nameSize) ||
          !in.Number(cardSize))
        return std::nullopt;
      if (current && (!in.Number(device) || !in.Number(inode) || !in.Number(size) ||
                      !in.Number(modified) || !in.Number(changed)))
        return std::nullopt;
      if (!in.Literal("\r\n") || !in.Take(uidSize, uid) || !in.Take(nameSize, name) ||
          !in.Take(cardSize, card) || !in.Take(sizeof(data::ContactRecord), record) ||
          !in.Literal("\r\n"))
        return std::nullopt;
      // In the first form the five stamp numbers are still 0 here, which makes no stamp.
      SyncEntry e{std::string(uid),
                  std::string(name),
                  std::string(card),
                  {},
                  CardStamp{device, inode, size, static_cast<long long>(modified),
                            static_cast<long long>(changed)}};
      std::memcpy(&e.record, record.data(), sizeof e.record);
      entries.push_back(std::move(e));
    }
  }
  return state;
}

std::optional<std::string> ReadSyncStateBytes(data::DataDir& dir) {
  // A missing file gives nullopt, distinct from a file whose bytes fail to decode.
  if (!dir.fs.Exists(dir.DataFile(kSyncStateFile))) return std::nullopt;
  dir.fs.OpenRandom(kStateFile, dir.DataFile(kSyncStateFile), kChunk);
  std::string bytes = data::ReadWholeFile(dir, kStateFile, kChunk);
  dir.fs.Close(kStateFile);
  return bytes;
}

}  // namespace convert
