#pragma once
// The engine instance of a JsonObject, as the object holds it: a counted
// reference that copies share. An instance behaves exactly as a script
// engine instance loaded with the support script would, but starts as one
// only when something needs script: while its document is plain JSON (the
// empty object of Init, or a text that is JSON through and through) it holds
// the document natively and the object answers its reads from there. The
// first call that needs script moves the document into a real engine
// instance (the support script loaded, the document's text evaluated again,
// as the object's own steps did) and there it stays.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "json/native_value.h"
#include "platform/core/scoped_override.h"
#include "platform/core/text.h"
#include "platform/script/script_engine.h"

namespace json {

class Instance;

class EngineRef {
 public:
  EngineRef() = default;

  // A new instance after Init: the support script loaded and the root
  // variable (named rootName) holding an empty object. Empty when no engine
  // instance could be made.
  static EngineRef Create(const Text& rootName);

  explicit operator bool() const { return m_instance != nullptr; }
  // Makes the instance as Create would make a new one, when nothing else
  // shares it and it never turned real (then nothing could tell the two
  // apart); false, and no change, otherwise.
  bool Renew();
  EngineRef Share() const { return *this; }
  void Release() { m_instance.reset(); }

  // Script, as the engine runs it; a native instance turns real first.
  bool AddCode(const Text& code);
  bool EvalBool(const Text& code);
  double EvalNumber(const Text& code);
  Text EvalText(const Text& code);
  // The real engine instance (made now if need be); empty when there is none.
  script_engine::Engine Engine();

  // The document, while the instance holds it natively; null otherwise.
  const native::Value* Document() const;
  std::shared_ptr<const native::Value> SharedDocument() const;

  // Parse's evaluation of text (ended at its NUL) without the engine, when
  // the text is JSON that the engine would read as the same value: gives
  // whether the root is neither null nor undefined. Nothing when the text
  // needs the engine; the instance is then unchanged.
  std::optional<bool> ParseNatively(const Text& text);
  // Clear's evaluation without the engine: the root becomes an empty object.
  // Nothing when the instance is a real one.
  std::optional<bool> ClearNatively();

 private:
  std::shared_ptr<Instance> m_instance;
};

// A JSON text that an object made from a native value (the value's own, see
// native::RoundTrips): parsing that text again on this thread takes the
// value as it is. A page's items are made this way and then read field by
// field, each read parsing the item's text anew.
// The thread remembers this many texts, the last ones.
constexpr std::size_t kRememberedTexts = 16;

// A piece of a shared text: the texts of a value's lists and objects are
// pieces of the value's own, not copies.
struct SharedPiece {
  std::shared_ptr<const Text> text;
  std::size_t offset = 0;
  std::size_t length = 0;

  static SharedPiece Whole(std::shared_ptr<const Text> text) {
    const std::size_t length = text ? text->size() : 0;
    return {std::move(text), 0, length};
  }
  std::string_view View() const { return text ? std::string_view(*text).substr(offset, length) : std::string_view(); }
};

void RememberText(SharedPiece text, std::shared_ptr<const native::Value> value);

// The JSON text remembered for this very value on this thread, if any (valid
// until the next RememberText).
std::optional<std::string_view> RememberedText(const native::Value& value);

// Forgets the texts this thread remembers, and its last parse, with the
// documents they keep alive: what a load read is gone once it is done,
// but for what the objects themselves still hold.
void ForgetTexts();

// Whether every instance starts as a real engine instance at once, as the
// object was first built: one engine per object, nothing answered natively.
// For checking the native answers against the engine's, and for bug reports;
// on when the environment variable EXAMTEXT_ONE_ENGINE is 1.
Overridable<bool>& OneEnginePerObject();

namespace testing {
// How many instances EngineRef::Create has made (one per JsonObject's Init
// and Parse), for tests that count engine instances against them.
std::uint64_t InstancesMade();
}  // namespace testing

}  // namespace json
