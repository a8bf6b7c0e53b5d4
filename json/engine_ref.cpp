#include "json/engine_ref.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "json/support_script.h"

namespace json {
namespace {

const script_engine::Program& SupportProgram() {
  static const script_engine::Program program = script_engine::Compile(SupportScript());
  return program;
}

native::HeldValue RootOf(std::shared_ptr<const native::Document> document) {
  const native::Value* root = &document->Root();
  return {std::move(document), root};
}

// The empty object of Init and Clear, one for all and never freed: taken
// without a count (native documents are never changed in place).
native::HeldValue EmptyObject() {
  static const std::shared_ptr<const native::Document> empty = native::Document::EmptyObject();
  return {nullptr, &empty->Root()};
}

// JSON text as a script's string literal in apostrophes: what the engine's
// own JSON.parse reads when the text is too large to compile as a literal.
Text StringLiteral(std::string_view text) {
  Text literal = "'";
  literal.reserve(text.size() + 16);
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto b = static_cast<unsigned char>(text[k]);
    if (b >= 0x81 && b <= 0xFE && k + 1 < text.size()) {
      literal.append(text, k++, 2);  // a second byte is never an escape
    } else if (b == '\\' || b == '\'') {
      literal += '\\';
      literal += static_cast<char>(b);
    } else if (b == '\r') {
      literal += "\\r";
    } else if (b == '\n') {
      literal += "\\n";
    } else {
      literal += static_cast<char>(b);
    }
  }
  literal += '\'';
  return literal;
}

// Whether the native reading takes the text (and so would eval and
// JSON.parse alike).
bool IsJson(const Text& text) {
  Text copy = text;
  return native::Parse(copy, native::MemoryFor(copy.size())) != nullptr;
}

}  // namespace

class Instance {
 public:
  // The root's name is "da" in every object: only another name is copied.
  explicit Instance(const Text& rootName)
      : m_otherName(rootName == kRootName ? Text() : rootName),
        m_rootName(rootName == kRootName ? kRootName : m_otherName),
        m_document(EmptyObject()) {}

  const native::Value* Document() const { return m_real ? nullptr : m_document.value; }
  native::HeldValue HeldDocument() const { return m_real ? native::HeldValue() : m_document; }
  bool IsReal() const { return m_real; }
  script_engine::Failure LastFailure() const {
    return m_engine ? m_engine.LastFailure() : script_engine::Failure::NoInstance;
  }

  // The steps that brought the document here, taken again in a real engine
  // instance: Init, then the last Parse and Clear.
  script_engine::Engine& Real() {
    if (m_real) return m_engine;
    const std::optional<Text> parsed = ParsedText();
    m_real = true;
    m_document = {};
    m_engine = script_engine::Engine::Create();
    if (!m_engine) return m_engine;  // every call fails from now on
    m_engine.SelectLanguage("JavaScript");
    if (!m_engine.AddProgram(SupportProgram())) m_engine.AddCode(SupportScript());
    m_engine.EvalBool("var " + Name() + " = {}, str_Code = String.fromCharCode(9216), str_reg = new RegExp(str_Code, 'g')");
    if (parsed) EvaluateDocument(*parsed);
    if (m_cleared) m_engine.EvalBool(Name() + " = {}");
    return m_engine;
  }

  // Parse's steps 3 and 4 in the engine. A JSON text that is too large for
  // the engine to compile as a literal (past the compiler's limits, or its
  // memory: a literal compiles to far more than its value takes) is read by
  // the engine's JSON.parse, which gives the same value for any text the
  // native reading takes.
  void EvaluateDocument(const Text& text) {
    script_engine::Engine& engine = Real();
    engine.EvalBool("var " + Name() + " = null");
    m_evaluationFailure = script_engine::Failure::None;
    if (engine.AddCode("var " + Name() + " = eval(" + text + ")")) return;
    m_evaluationFailure = engine.LastFailure();
    const bool tooLarge = m_evaluationFailure == script_engine::Failure::TooLarge ||
                          m_evaluationFailure == script_engine::Failure::OutOfMemory;
    if (!tooLarge || !IsJson(text)) return;
    if (engine.AddCode("var " + Name() + " = JSON.parse(" + StringLiteral(text) + ")")) {
      m_evaluationFailure = script_engine::Failure::None;
    } else {
      m_evaluationFailure = engine.LastFailure();
    }
  }

  script_engine::Failure EvaluationFailure() const { return m_evaluationFailure; }

  std::optional<bool> ParseShared(native::HeldValue value) {
    if (!CanHoldNatively()) return std::nullopt;
    return Parsed(std::move(value));
  }

  std::optional<bool> ParseNatively(Text&& text, bool cutFromHandedText) {
    if (!CanHoldNatively() || (ListsThroughTheEngine().Get() && !cutFromHandedText)) return std::nullopt;
    if (text.empty()) return Parsed(RootOf(native::Document::Undefined()));  // eval() gives undefined
    const std::size_t memory = native::MemoryFor(text.size());
    std::shared_ptr<const native::Document> parsed = native::Parse(text, memory);
    if (!parsed) return std::nullopt;
    return Parsed(RootOf(std::move(parsed)));
  }

  bool Renew() {
    if (m_real) return false;
    m_document = EmptyObject();
    m_parsed = m_cleared = false;
    return true;
  }

  std::optional<bool> ClearNatively() {
    if (m_real) return std::nullopt;
    m_document = EmptyObject();
    m_cleared = true;
    return true;  // the object stored, as a boolean
  }

 private:
  Text Name() const { return Text(m_rootName); }

  // A real instance stays real. (A value shared with the object that
  // handed out its text is held natively even when lists go through the
  // engine: the engine wrote that text.)
  bool CanHoldNatively() const { return !m_real && m_rootName == kRootName; }

  bool Parsed(native::HeldValue document) {
    m_document = std::move(document);
    m_parsed = true;
    m_cleared = false;
    m_evaluationFailure = script_engine::Failure::None;
    return !m_document.value->IsNullish();
  }

  // The text that the last Parse read, for the engine to evaluate again:
  // the document's own text, or the JSON text of a value shared (which
  // reads back as that very value).
  std::optional<Text> ParsedText() const {
    if (!m_parsed || m_cleared) return std::nullopt;  // Clear replaced the value
    const native::HeldValue& held = m_document;
    if (held.document && held.value == &held.document->Root()) return Text(held.document->Text());
    return native::JsonText(*held.value).value_or(Text());
  }

  static constexpr std::string_view kRootName = "da";
  Text m_otherName;
  std::string_view m_rootName;
  bool m_real = false;
  native::HeldValue m_document;  // while not real
  bool m_parsed = false;
  bool m_cleared = false;
  script_engine::Failure m_evaluationFailure = script_engine::Failure::None;
  script_engine::Engine m_engine;
};

namespace {
std::atomic<std::uint64_t> g_instancesMade{0};
}  // namespace

EngineRef EngineRef::Create(const Text& rootName) {
  if (!script_engine::CanCreate()) return {};
  ++g_instancesMade;
  EngineRef created;
  created.m_instance = std::make_shared<Instance>(rootName);
  if (OneEnginePerObject().Get() && !created.m_instance->Real()) return {};
  return created;
}

bool EngineRef::Renew() { return m_instance && m_instance.use_count() == 1 && m_instance->Renew(); }

bool EngineRef::AddCode(const Text& code) { return m_instance && m_instance->Real().AddCode(code); }
void EngineRef::EvaluateDocument(const Text& text) {
  if (m_instance) m_instance->EvaluateDocument(text);
}

script_engine::Failure EngineRef::EvaluationFailure() const {
  return m_instance ? m_instance->EvaluationFailure() : script_engine::Failure::NoInstance;
}
bool EngineRef::EvalBool(const Text& code) { return m_instance && m_instance->Real().EvalBool(code); }
double EngineRef::EvalNumber(const Text& code) { return m_instance ? m_instance->Real().EvalNumber(code) : 0; }
Text EngineRef::EvalText(const Text& code) { return m_instance ? m_instance->Real().EvalText(code) : Text(); }

script_engine::Failure EngineRef::LastFailure() const {
  return m_instance ? m_instance->LastFailure() : script_engine::Failure::NoInstance;
}

script_engine::Engine EngineRef::Engine() { return m_instance ? m_instance->Real().Share() : script_engine::Engine(); }

bool EngineRef::IsReal() const { return m_instance && m_instance->IsReal(); }

const native::Value* EngineRef::Document() const { return m_instance ? m_instance->Document() : nullptr; }

native::HeldValue EngineRef::HeldDocument() const {
  return m_instance ? m_instance->HeldDocument() : native::HeldValue();
}

std::optional<bool> EngineRef::ParseShared(native::HeldValue value) {
  if (!m_instance) return std::nullopt;
  return m_instance->ParseShared(std::move(value));
}

std::optional<bool> EngineRef::ParseNatively(Text&& text, bool cutFromHandedText) {
  if (!m_instance) return std::nullopt;
  return m_instance->ParseNatively(std::move(text), cutFromHandedText);
}

std::optional<bool> EngineRef::ClearNatively() {
  if (!m_instance) return std::nullopt;
  return m_instance->ClearNatively();
}

std::uint64_t testing::InstancesMade() { return g_instancesMade.load(); }

Overridable<bool>& OneEnginePerObject() {
  static Overridable<bool> one(false);
  return one;
}

Overridable<bool>& ListsThroughTheEngine() {
  static Overridable<bool> through([] {
    const char* value = std::getenv("EXAMTEXT_ONE_ENGINE");
    return value && std::strcmp(value, "1") == 0;
  }());
  return through;
}

}  // namespace json
