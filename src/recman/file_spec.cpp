// Parsing and checking of create specifications, the key values they define
// and the catalogue's text form of the keys.
#include "recman/file_spec.hpp"

#include <charconv>

#include "core/encoding.hpp"

namespace oquz::recman {
namespace {

std::uint16_t u16_at(ConstArea area, std::size_t offset) { return core::read_u16(area.subspan(offset, 2)); }

// The checks shared by the parser and the catalogue reader.
Status check_keys(const std::vector<KeyDefinition>& keys, std::uint16_t record_length) {
  if (record_length == 0) return Status::kBadRecordLength;
  if (keys.empty() || keys.size() > kMaxKeys) return Status::kBadKeyCount;
  for (const KeyDefinition& key : keys) {
    for (const KeySegment& segment : key.segments) {
      if (segment.length == 0) return Status::kBadKeyLength;
      // Position 0 must be refused before the sum: 0 - 1u wraps, and a length of 8 would bring it
      // back to 7, which looks in range. For position 143 and length 8 the sum is 150, so a
      // 150-byte record passes and a 149-byte one fails.
      if (segment.position == 0 || segment.position - 1u + segment.length > record_length)
        return Status::kBadKeyPosition;
    }
  }
  return Status::kOk;
}

// Needs at least one segment, since front() on an empty vector is undefined; both callers store a
// segment in each key before they come here.
void set_key_flags(KeyDefinition& key) {
  key.duplicates = (key.segments.front().flags & kKeyDuplicates) != 0;
  key.modifiable = (key.segments.front().flags & kKeyModifiable) != 0;
}

}  // namespace

std::size_t KeyDefinition::length() const {
  std::size_t total = 0;
  for (const KeySegment& segment : segments) total += segment.length;
  return total;
}

// Relies on check_keys having placed the segments inside the record. Segments 1:3 and 143:8 give
// an 11-byte value: bytes 0-2, then 142-149. OUT is cleared first, so a caller may reuse one
// string.
void KeyDefinition::extract(ConstArea record, std::string& out) const {
  out.clear();
  for (const KeySegment& segment : segments) out.append(record.data() + segment.position - 1, segment.length);
}

Status parse_create_spec(ConstArea file_spec, FileSpec& out) {
  if (file_spec.size() < kSpecPartSize) return Status::kBufferTooShort;
  // Everything is gathered in a local, so OUT keeps its old content on each failing return.
  FileSpec parsed;
  parsed.record_length = u16_at(file_spec, 0);
  parsed.page_size = u16_at(file_spec, 2);
  const std::uint16_t key_count = u16_at(file_spec, 4);
  parsed.file_flags = u16_at(file_spec, 10);
  if (parsed.record_length == 0) return Status::kBadRecordLength;
  if (key_count == 0 || key_count > kMaxKeys) return Status::kBadKeyCount;

  std::size_t offset = kSpecPartSize;
  for (std::uint16_t k = 0; k < key_count; ++k) {
    KeyDefinition key;
    bool follows = true;
    // The count in the file part is of keys, not segments, so the segments are found by following
    // flag 16. Flags 19 (16 + 2 + 1) make the loop read one more segment into this key; flags 3
    // end it.
    while (follows) {
      // A key may not have more segments than the record has bytes.
      if (file_spec.size() < offset + kSpecPartSize || key.segments.size() >= parsed.record_length)
        return Status::kBufferTooShort;
      KeySegment segment{u16_at(file_spec, offset), u16_at(file_spec, offset + 2), u16_at(file_spec, offset + 4)};
      follows = (segment.flags & kKeySegmentFollows) != 0;
      key.segments.push_back(segment);
      offset += kSpecPartSize;
    }
    set_key_flags(key);
    parsed.keys.push_back(std::move(key));
  }
  // Segments are checked after all parts are read, so a truncated buffer answers 22 even when an
  // earlier segment is bad.
  if (const Status status = check_keys(parsed.keys, parsed.record_length); status != Status::kOk) return status;
  out = std::move(parsed);
  return Status::kOk;
}

std::string write_create_spec(const FileSpec& file_spec) {
  std::size_t segments = 0;
  for (const KeyDefinition& key : file_spec.keys) segments += key.segments.size();
  // One part for the file and one per segment: three segments make 64 bytes. The fill leaves the
  // reserved bytes in their final state.
  std::string bytes(kSpecPartSize * (1 + segments), '0');
  const Area area(bytes.data(), bytes.size());
  auto put = [&area](std::size_t offset, std::uint16_t value) { core::write_u16(area.subspan(offset, 2), value); };
  put(0, file_spec.record_length);
  put(2, file_spec.page_size);
  put(4, static_cast<std::uint16_t>(file_spec.keys.size()));
  put(10, file_spec.file_flags);
  std::size_t offset = kSpecPartSize;
  for (const KeyDefinition& key : file_spec.keys) {
    for (const KeySegment& segment : key.segments) {
      put(offset, segment.position);
      put(offset + 2, segment.length);
      put(offset + 4, segment.flags);
      offset += kSpecPartSize;
    }
  }
  return bytes;
}

std::string keys_to_text(const std::vector<KeyDefinition>& keys) {
  std::string text;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (k > 0) text += ';';
    for (std::size_t s = 0; s < keys[k].segments.size(); ++s) {
      const KeySegment& segment = keys[k].segments[s];
      if (s > 0) text += ',';
      text += std::to_string(segment.position) + ':' + std::to_string(segment.length) + ':' +
              std::to_string(segment.flags);
    }
  }
  return text;
}

std::optional<std::vector<KeyDefinition>> keys_from_text(std::string_view text, std::uint16_t record_length) {
  std::vector<KeyDefinition> keys(1);
  std::uint16_t numbers[3] = {};
  int field = 0;
  const char* p = text.data();
  const char* end = text.data() + text.size();
  while (true) {
    // from_chars fails on missing digits and on a value above 65535, so an empty text, a doubled
    // separator or a trailing one ends here as malformed.
    const auto [next, error] = std::from_chars(p, end, numbers[field]);
    if (error != std::errc()) return std::nullopt;
    p = next;
    if (field < 2) {
      if (p == end || *p != ':') return std::nullopt;
      ++field;
      ++p;
      continue;
    }
    // The third number completes a segment. Only the separator after it decides which key the next
    // one joins; flag 16 is stored but not consulted.
    keys.back().segments.push_back(KeySegment{numbers[0], numbers[1], numbers[2]});
    field = 0;
    if (p == end) break;
    if (*p == ';') keys.emplace_back();
    else if (*p != ',') return std::nullopt;
    ++p;
  }
  for (KeyDefinition& key : keys) set_key_flags(key);
  if (check_keys(keys, record_length) != Status::kOk) return std::nullopt;
  return keys;
}

}  // namespace oquz::recman
