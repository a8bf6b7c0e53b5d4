#pragma once
// The engine instance of a JsonObject, as the object holds it: a counted
// reference that copies share. An instance behaves exactly as a script
// engine instance loaded with the support script would, but starts as one
// only when something needs script: while its document is plain JSON (the
// empty object of Init, a text that is JSON through and through, or a value
// shared with the object that handed out its text) it holds the document
// natively and the object answers its reads from there. The first call that
// needs script moves the document into a real engine instance (the support
// script loaded, the document's text evaluated again, as the object's own
// steps did) and there it stays.
#include <cstdint>
#include <memory>
#include <optional>

#include "json/json_text.h"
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
  // Parse's evaluation of a text in the engine: the root made null, then
  // given the value of the text as a script expression.
  void EvaluateDocument(const Text& text);
  // Why the last such evaluation failed (None when it did not, or when the
  // last Parse was answered natively).
  script_engine::Failure EvaluationFailure() const;
  bool EvalBool(const Text& code);
  double EvalNumber(const Text& code);
  Text EvalText(const Text& code);
  // Why the last call failed (the engine's account).
  script_engine::Failure LastFailure() const;
  // The real engine instance (made now if need be); empty when there is none.
  script_engine::Engine Engine();
  bool IsReal() const;

  // The document's root, while the instance holds it natively; null
  // otherwise.
  const native::Value* Document() const;
  // The same, with what keeps it alive (for a text handed out of it).
  native::HeldValue HeldDocument() const;

  // Parse's evaluation of text without the engine, when the text is JSON
  // that the engine would read as the same value: gives whether the root is
  // neither null nor undefined. Nothing when the text needs the engine; the
  // text is then left as it was, and the instance unchanged. A text read is
  // kept without a copy. A text cut out of one that an object handed out
  // is read so even when lists go through the engine (it is the engine's
  // own writing when they do).
  std::optional<bool> ParseNatively(Text&& text, bool cutFromHandedText = false);
  // The same for a value that an object handed out the text of (see
  // JsonText), taken as it stands.
  std::optional<bool> ParseShared(native::HeldValue value);
  // Clear's evaluation without the engine: the root becomes an empty object.
  // Nothing when the instance is a real one.
  std::optional<bool> ClearNatively();

 private:
  std::shared_ptr<Instance> m_instance;
};

// Whether every instance starts as a real engine instance at once, as the
// object was first built: one engine per object, nothing answered natively
// and nothing shared. For checking the native answers against the engine's.
Overridable<bool>& OneEnginePerObject();

// Whether the texts that objects parse go to the engine (the path of a list
// that is a script, taken by every list): a list is evaluated by the engine
// and its items handed out as the engine writes them; what is made of an
// item shares it as on the fast path. On when the environment variable
// EXAMTEXT_ONE_ENGINE is 1; --one-engine of examtext-cli.
Overridable<bool>& ListsThroughTheEngine();

namespace testing {
// How many instances EngineRef::Create has made (one per JsonObject's Init
// and Parse), for tests that count engine instances against them.
std::uint64_t InstancesMade();
}  // namespace testing

}  // namespace json
