// Field access of the spectrum programs' records (SPECHDR, SCANBLK, FTHDR).
//
// Each record lists its fields once, with their offsets, in a function that
// calls field(offset, member) for every field in the order of the layout;
// FieldWriter puts each field at its offset, FieldReader gets it, both
// through runtime/bytes.h.  A text field is a std::string member as wide as
// the field, stored as its raw bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "runtime/bytes.h"

namespace spectrum::detail {

class FieldWriter {
 public:
  explicit FieldWriter(std::span<std::uint8_t> buf) : buf_(buf) {}
  void operator()(std::size_t off, const std::string& text) const {
    rt::PutText(buf_, off, text.size(), text);
  }
  void operator()(std::size_t off, float v) const { rt::PutF32(buf_, off, v); }
  void operator()(std::size_t off, std::int16_t v) const { rt::PutI16(buf_, off, v); }

 private:
  std::span<std::uint8_t> buf_;
};

class FieldReader {
 public:
  explicit FieldReader(std::span<const std::uint8_t> buf) : buf_(buf) {}
  void operator()(std::size_t off, std::string& text) const {
    text = rt::GetText(buf_, off, text.size());
  }
  void operator()(std::size_t off, float& v) const { v = rt::GetF32(buf_, off); }
  void operator()(std::size_t off, std::int16_t& v) const { v = rt::GetI16(buf_, off); }

 private:
  std::span<const std::uint8_t> buf_;
};

// The head that a spectrum file and an FT file both begin with: title, CR LF,
// sample, CR LF 1Ah (a typed listing stops there), measured-data file, date.
template <class Header, class Field>
void FileHeadFields(Header& h, const Field& field) {
  field(0, h.title);
  field(40, h.crlf);
  field(42, h.sample);
  field(107, h.crlf_eof);
  field(110, h.data_file);
  field(122, h.date);
}

}  // namespace spectrum::detail
