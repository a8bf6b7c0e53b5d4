#pragma once
// A JSON text that a JsonObject handed out, together with the value it is
// the text of. A Parse of it, or of the text of a list or object cut out of
// it, takes that value as it stands instead of reading the text anew (a
// page's questions are read so: each question's text is parsed again for
// every field, and its options are cut out of it). It reads as a text in
// every other way.
#include <memory>
#include <ostream>
#include <string_view>
#include <vector>

#include "json/native_value.h"
#include "platform/core/text.h"

namespace json {

class JsonText {
 public:
  JsonText() = default;
  // A text of its own, of no known value.
  explicit JsonText(::Text text);

  // The text that a value of a document has there (its own text).
  static JsonText InDocument(std::shared_ptr<const native::Document> document, const native::Value& value);
  // A text written for a value, with where the values within stand in it.
  static JsonText Written(::Text text, std::vector<native::Span> spans,
                          std::shared_ptr<const native::Document> document, const native::Value& value);

  std::string_view View() const { return m_text; }
  operator std::string_view() const { return m_text; }  // NOLINT(google-explicit-constructor)
  operator ::Text() const { return ::Text(m_text); }     // NOLINT(google-explicit-constructor)
  bool empty() const { return m_text.empty(); }
  std::size_t size() const { return m_text.size(); }

  // length bytes from offset on: a piece that knows the values within as
  // the whole does.
  JsonText Piece(std::size_t offset, std::size_t length) const;

  // The list or object whose JSON text this is, when parsing it gives that
  // very value again; nothing otherwise.
  native::HeldValue Value() const;
  // Whether an object handed the text out (or it is cut out of one that
  // an object did).
  bool HandedOut() const { return m_value != nullptr || m_document != nullptr; }
  // The text of the whole document, and its root.
  static JsonText OfDocument(std::shared_ptr<const native::Document> document);

  friend bool operator==(const JsonText& a, std::string_view b) { return a.m_text == b; }
  friend std::ostream& operator<<(std::ostream& out, const JsonText& text) { return out << text.m_text; }

 private:
  struct OwnText {
    ::Text text;
    std::vector<native::Span> spans;  // where the values within stand
  };

  std::shared_ptr<const native::Document> m_document;  // of m_value
  const native::Value* m_value = nullptr;              // what the whole text is the text of
  std::shared_ptr<const OwnText> m_own;                // when not the document's own text
  std::string_view m_text;
};

}  // namespace json
