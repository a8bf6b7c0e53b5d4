/*
 * JsonText pairs a view of JSON text with, when known, the native value and document that text
 * came from, so that parsing it again can reuse that value. The view points either into a shared
 * document's buffer (InDocument, OfDocument) or into a shared owned copy (the constructor,
 * Written), whose spans record which value stands at which offset. Piece copies the whole, keeping
 * every owner alive, and only narrows the view. Value maps the current view back to a value: by an
 * exact span match in owned text, or else by descending from m_value through the containers whose
 * text encloses the view.
 */
#include "json/json_text.h"

namespace json {
namespace {

// Whether the text lies within the other, both views of one buffer.
bool Within(std::string_view inner, std::string_view outer) {
  return std::less_equal<>()(outer.data(), inner.data()) &&
         std::less_equal<>()(inner.data() + inner.size(), outer.data() + outer.size());
}

// The list or object within value (or value itself) whose own text is
// exactly text, in the document's text: each step goes into the one value
// that holds the text.
const native::Value* OwnTextOf(const native::Value& value, std::string_view text) {
  const native::Value* at = &value;
  for (;;) {
    if (!at->IsContainer() || !Within(text, at->Text())) return nullptr;
    // Same start pointer and same length mean this container's text is exactly the view.
    if (at->Text().data() == text.data() && at->Text().size() == text.size()) return at;
    const native::Value* next = nullptr;
    // Each container child whose text encloses the view is recorded; the last one found is
    // descended into.
    for (const native::Value& item : at->Items()) {
      if (item.IsContainer() && Within(text, item.Text())) next = &item;
    }
    for (const native::Member& member : at->Members()) {
      if (member.value.IsContainer() && Within(text, member.value.Text())) next = &member.value;
    }
    if (!next) return nullptr;
    at = next;
  }
}

}  // namespace

JsonText::JsonText(::Text text) {
  auto own = std::make_shared<OwnText>();
  own->text = std::move(text);
  // The view is taken only after the text sits in the shared OwnText, so it stays valid for as
  // long as any copy holds m_own.
  m_text = own->text;
  m_own = std::move(own);
}

JsonText JsonText::InDocument(std::shared_ptr<const native::Document> document, const native::Value& value) {
  JsonText made;
  made.m_text = value.Text();
  made.m_value = &value;
  made.m_document = std::move(document);
  return made;
}

JsonText JsonText::OfDocument(std::shared_ptr<const native::Document> document) {
  JsonText made;
  made.m_text = document->Text();
  // The root is kept only as a container whose text is its own.
  if (document->Root().IsContainer() && document->Root().ownText) made.m_value = &document->Root();
  made.m_document = std::move(document);
  return made;
}

JsonText JsonText::Written(::Text text, std::vector<native::Span> spans,
                           std::shared_ptr<const native::Document> document, const native::Value& value) {
  auto own = std::make_shared<OwnText>();
  own->text = std::move(text);
  own->spans = std::move(spans);
  JsonText made;
  made.m_text = own->text;
  made.m_own = std::move(own);
  made.m_value = &value;
  made.m_document = std::move(document);
  return made;
}

JsonText JsonText::Piece(std::size_t offset, std::size_t length) const {
  JsonText piece = *this;
  piece.m_text = m_text.substr(offset, length);
  return piece;
}

native::HeldValue JsonText::Value() const {
  if (!m_value) return {};
  const native::Value* found = nullptr;
  if (m_own) {
    // The view's offset in the owned text; Piece(5, 10) gives offset 5, which must match a span of
    // offset 5 and length 10.
    const auto offset = static_cast<std::size_t>(m_text.data() - m_own->text.data());
    for (const native::Span& span : m_own->spans) {
      if (span.offset == offset && span.length == m_text.size()) found = span.value;
    }
  } else {
    found = OwnTextOf(*m_value, m_text);
  }
  // A value that would not round-trip yields nothing, so the text is read anew.
  if (!found || !found->roundTrips) return {};
  return {m_document, found};
}

}  // namespace json
