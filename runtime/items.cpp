// Text items of prompt answers and sequential files.
#include "runtime/items.h"

#include "runtime/error.h"
#include "runtime/strings.h"

namespace rt {

namespace {

bool LineEnd(char c) { return c == '\r' || c == '\n'; }

std::string_view DropTrailingBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<std::string> OneItem(std::string_view answer) {
  for (std::size_t k = 0; k < answer.size(); ++k)
    if (LineEnd(answer[k])) {
      answer = answer.substr(0, k);
      break;
    }
  std::size_t i = 0;
  while (i < answer.size() && answer[i] == ' ') ++i;
  if (i < answer.size() && answer[i] == '"') {
    const std::size_t close = answer.find('"', i + 1);
    if (close == std::string_view::npos) return std::string(answer.substr(i + 1));
    for (std::size_t k = close + 1; k < answer.size(); ++k)
      if (answer[k] != ' ') return std::nullopt;
    return std::string(answer.substr(i + 1, close - i - 1));
  }
  const std::string_view rest = answer.substr(i);
  if (rest.find(',') != std::string_view::npos) return std::nullopt;
  return std::string(DropTrailingBlanks(rest));
}

void ItemReader::Clip() {
  const std::size_t eof = text_.find('\x1a');
  if (eof != std::string::npos) text_.resize(eof);
}

void ItemReader::SkipToItem() {
  while (pos_ < text_.size() && (text_[pos_] == ' ' || LineEnd(text_[pos_]))) ++pos_;
  if (pos_ >= text_.size()) throw RuntimeError(62);
}

void ItemReader::TakeSeparator() {
  while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  if (pos_ >= text_.size()) return;
  if (text_[pos_] == ',') {
    ++pos_;
  } else if (text_[pos_] == '\r') {
    ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  } else if (text_[pos_] == '\n') {
    ++pos_;
  }
}

bool ItemReader::HasItem() const {
  for (std::size_t k = pos_; k < text_.size(); ++k)
    if (text_[k] != ' ' && !LineEnd(text_[k])) return true;
  return false;
}

NumberItem ItemReader::ReadNumberItem() {
  SkipToItem();
  const std::size_t start = pos_;
  while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != ',' && !LineEnd(text_[pos_]))
    ++pos_;
  NumberItem item;
  item.text = text_.substr(start, pos_ - start);
  item.value = Val(item.text);
  item.well_formed = !item.text.empty() && NumberPrefix(item.text) == item.text.size();
  TakeSeparator();
  return item;
}

std::string ItemReader::ReadText() {
  SkipToItem();
  std::string out;
  if (text_[pos_] == '"') {
    const std::size_t start = ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"' && !LineEnd(text_[pos_])) ++pos_;
    out = text_.substr(start, pos_ - start);
    if (pos_ < text_.size() && text_[pos_] == '"') ++pos_;
    // Whatever stands between the closing quote and the separator is dropped.
    while (pos_ < text_.size() && text_[pos_] != ',' && !LineEnd(text_[pos_])) ++pos_;
  } else {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ',' && !LineEnd(text_[pos_])) ++pos_;
    out = std::string(DropTrailingBlanks(std::string_view(text_).substr(start, pos_ - start)));
  }
  TakeSeparator();
  return out;
}

std::string ItemReader::ReadLine() {
  if (pos_ >= text_.size()) throw RuntimeError(62);
  const std::size_t start = pos_;
  while (pos_ < text_.size() && !LineEnd(text_[pos_])) ++pos_;
  std::string out = text_.substr(start, pos_ - start);
  if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
  if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  return out;
}

}  // namespace rt
