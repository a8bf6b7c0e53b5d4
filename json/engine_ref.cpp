#include "json/engine_ref.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "json/support_script.h"
#include "platform/core/codepage.h"
#include "platform/core/per_thread.h"

namespace json {
namespace {

// What a native document of a text may cost at most: a base and a share
// per unit of the text, so that any page whose document fits the page's
// memory goal is read here; a larger one is the engine's, whose own ceiling
// then decides.
std::size_t NativeMemoryFor(std::size_t units) {
  constexpr std::size_t kBase = std::size_t{128} << 20;
  constexpr std::size_t kPerUnit = 8;
  return kBase + std::min(units, (SIZE_MAX - kBase) / kPerUnit) * kPerUnit;
}

// The empty object of Init and Clear, one for all: native documents are
// never changed in place.
const std::shared_ptr<const native::Value>& EmptyObject() {
  static const std::shared_ptr<const native::Value> empty = [] {
    std::shared_ptr<const native::Document> document = native::Document::EmptyObject();
    return std::shared_ptr<const native::Value>(document, &document->Root());
  }();
  return empty;
}

const script_engine::Program& SupportProgram() {
  static const script_engine::Program program = script_engine::Compile(SupportScript());
  return program;
}

// Whether the text ends in a lead byte with nothing after it: spliced into a
// script, that byte would take the next character with it, which only the
// engine's own reading of the whole script shows.
//
// Any other byte ends a character (alone or as a second byte), so the run of
// lead bytes at the end pairs up from its start: an odd run leaves one.
bool EndsInLoneLeadByte(std::string_view text) {
  std::size_t leads = 0;
  for (auto k = text.size(); k > 0; --k) {
    const auto b = static_cast<unsigned char>(text[k - 1]);
    if (b < 0x81 || b > 0xFE) break;
    ++leads;
  }
  return leads % 2 == 1;
}

// Texts whose documents this thread knows without parsing them: the last
// few remembered, and the last one parsed. The texts are shared with the
// instances that took them, for a move into a real engine.
struct KnownText {
  SharedPiece text;
  std::shared_ptr<const native::Value> document;

  bool Is(std::string_view other) const { return document && text.View() == other; }
};
struct KnownTexts {
  std::array<KnownText, kRememberedTexts> remembered;
  std::size_t nextRemembered = 0;
  KnownText lastParse;
};

KnownTexts& ThisThreadsTexts() { return PerThread<KnownTexts>(); }

const KnownText* Known(std::string_view text) {
  KnownTexts& texts = ThisThreadsTexts();
  for (const KnownText& known : texts.remembered) {
    if (known.Is(text)) return &known;
  }
  if (texts.lastParse.Is(text)) return &texts.lastParse;
  return nullptr;
}

}  // namespace

class Instance {
 public:
  explicit Instance(Text rootName) : m_rootName(std::move(rootName)), m_document(EmptyObject()) {}

  const native::Value* Document() const { return m_real ? nullptr : m_document.get(); }
  std::shared_ptr<const native::Value> SharedDocument() const { return m_real ? nullptr : m_document; }

  // The steps that brought the document here, taken again in a real engine
  // instance: Init, then the last Parse and Clear.
  script_engine::Engine& Real() {
    if (m_real) return m_engine;
    m_real = true;
    m_document.reset();
    m_engine = script_engine::Engine::Create();
    if (!m_engine) return m_engine;  // every call fails from now on
    m_engine.SelectLanguage("JavaScript");
    if (!m_engine.AddProgram(SupportProgram())) m_engine.AddCode(SupportScript());
    m_engine.EvalBool("var " + m_rootName +
                      " = {}, str_Code = String.fromCharCode(9216), str_reg = new RegExp(str_Code, 'g')");
    if (m_parsedText.text) {
      m_engine.EvalBool("var " + m_rootName + " = null");
      m_engine.AddCode("var " + m_rootName + " = eval(" + Text(m_parsedText.View()) + ")");
      m_parsedText = {};
    }
    if (m_cleared) m_engine.EvalBool(m_rootName + " = {}");
    return m_engine;
  }

  std::optional<bool> ParseNatively(const Text& text) {
    if (m_real || m_rootName != "da") return std::nullopt;
    if (text.empty()) {
      m_document = std::make_shared<native::Value>();  // eval() without an argument: undefined
      m_parsedText = SharedPiece::Whole(std::make_shared<const Text>());
    } else if (const KnownText* known = Known(text)) {
      m_document = known->document;
      m_parsedText = known->text;
    } else {
      if (EndsInLoneLeadByte(text)) return std::nullopt;
      std::u16string units = GbkToUtf16(text);
      const std::size_t budget = NativeMemoryFor(units.size());
      std::shared_ptr<const native::Document> parsed = native::Parse(std::move(units), budget);
      if (!parsed) return std::nullopt;
      m_document = std::shared_ptr<const native::Value>(parsed, &parsed->Root());
      m_parsedText = SharedPiece::Whole(std::make_shared<const Text>(text));
      ThisThreadsTexts().lastParse = {m_parsedText, m_document};
    }
    m_cleared = false;
    return !m_document->IsNullish();
  }

  bool Renew() {
    if (m_real) return false;
    m_document = EmptyObject();
    m_parsedText = {};
    m_cleared = false;
    return true;
  }

  std::optional<bool> ClearNatively() {
    if (m_real) return std::nullopt;
    m_document = EmptyObject();
    m_cleared = true;
    return true;  // the object stored, as a boolean
  }

 private:
  Text m_rootName;
  bool m_real = false;
  std::shared_ptr<const native::Value> m_document;  // while not real
  SharedPiece m_parsedText;                          // for the engine to take again
  bool m_cleared = false;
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
bool EngineRef::EvalBool(const Text& code) { return m_instance && m_instance->Real().EvalBool(code); }
double EngineRef::EvalNumber(const Text& code) { return m_instance ? m_instance->Real().EvalNumber(code) : 0; }
Text EngineRef::EvalText(const Text& code) { return m_instance ? m_instance->Real().EvalText(code) : Text(); }

script_engine::Engine EngineRef::Engine() { return m_instance ? m_instance->Real().Share() : script_engine::Engine(); }

const native::Value* EngineRef::Document() const { return m_instance ? m_instance->Document() : nullptr; }

std::shared_ptr<const native::Value> EngineRef::SharedDocument() const {
  return m_instance ? m_instance->SharedDocument() : nullptr;
}

void RememberText(SharedPiece text, std::shared_ptr<const native::Value> value) {
  KnownTexts& texts = ThisThreadsTexts();
  texts.remembered[texts.nextRemembered] = {std::move(text), std::move(value)};
  texts.nextRemembered = (texts.nextRemembered + 1) % kRememberedTexts;
}

void ForgetTexts() { ThisThreadsTexts() = {}; }

std::optional<std::string_view> RememberedText(const native::Value& value) {
  for (const KnownText& known : ThisThreadsTexts().remembered) {
    if (known.document.get() == &value) return known.text.View();
  }
  return std::nullopt;
}

std::optional<bool> EngineRef::ParseNatively(const Text& text) {
  if (!m_instance) return std::nullopt;
  return m_instance->ParseNatively(text);
}

std::optional<bool> EngineRef::ClearNatively() {
  if (!m_instance) return std::nullopt;
  return m_instance->ClearNatively();
}

std::uint64_t testing::InstancesMade() { return g_instancesMade.load(); }

Overridable<bool>& OneEnginePerObject() {
  static Overridable<bool> one([] {
    const char* value = std::getenv("EXAMTEXT_ONE_ENGINE");
    return value && std::strcmp(value, "1") == 0;
  }());
  return one;
}

}  // namespace json
