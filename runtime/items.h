// Text items: the answer to a one-item prompt, and the sequential items of a
// text file as INPUT #n reads them.  Both work on text already read; the
// channels and the keyboard routines hand their bytes here.
//
// Separators are single bytes (blank 20h, comma, double quote, CR, LF, 1Ah),
// none of which can be the trail byte of a Shift-JIS character, so texts
// with double-byte characters pass through whole.  NUL bytes and invalid
// Shift-JIS are ordinary bytes of an item.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace rt {

// The one-item rule of the prompts (INPUT of one text): blanks around the
// item are dropped, a text in double quotes is taken without them (and may
// hold commas; an unclosed quote runs to the end of the answer).  An answer
// holding more than one comma-separated item, or anything but blanks after
// a closing quote, gives nothing: the caller asks again.  An empty answer is
// the empty text.  A CR or LF in the answer ends it.
std::optional<std::string> OneItem(std::string_view answer);

// One number item as read from a sequential file.
struct NumberItem {
  double value = 0.0;   // VAL of the item text (0 for an empty item)
  std::string text;     // the item as it stood
  bool well_formed = false;  // the whole text is a number (not empty)
};

// Reads the items of a whole text (a sequential file) one after the other:
//   - before an item, blanks and line ends are skipped;
//   - a number ends at a blank, a comma or a line end;
//   - a text ends at a comma or a line end, its trailing blanks dropped; a
//     text that starts with a double quote runs to the next quote (or the
//     line end), and what follows the quote up to the separator is dropped;
//   - after an item, blanks and then one comma or one line end are taken,
//     so a number list may run over several lines, and a line whose last
//     item is followed only by blanks is finished with it;
//   - line ends are CR LF, CR or LF; 1Ah ends the text (the DOS end mark).
// Reading when no item is left is run-time error 62 (input past end).
class ItemReader {
 public:
  explicit ItemReader(std::string text) : text_(std::move(text)) { Clip(); }

  // INPUT # into a number.
  double ReadNumber() { return ReadNumberItem().value; }
  NumberItem ReadNumberItem();
  // INPUT # into a text.
  std::string ReadText();
  // LINE INPUT #: the rest of the current line without its line end, which
  // is taken.  Error 62 at the end of the text.
  std::string ReadLine();

  // EOF: nothing at all is left.
  bool Eof() const { return pos_ >= text_.size(); }
  // Whether an item can still be read (something but blanks and line ends).
  bool HasItem() const;
  // Byte offset of the next unread byte in the text.
  std::size_t pos() const { return pos_; }

 private:
  void Clip();
  void SkipToItem();
  void TakeSeparator();

  std::string text_;
  std::size_t pos_ = 0;
};

}  // namespace rt
