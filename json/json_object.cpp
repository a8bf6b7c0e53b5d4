#include "json/json_object.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "json/native_path.h"
#include "platform/core/codepage.h"
#include "platform/core/com.h"

namespace {

// Turns the backslash substitute of plain texts back into backslashes once
// the text has been formed.
constexpr const char* kUnsubstitute = R"(.replace(str_reg, '\\'))";

// A text ends at its first NUL, as the program's text type has it.
Text Ended(const Text& text) { return text.substr(0, text.find('\0')); }

// Plain values go into a script literal in apostrophes. The escaping steps
// through the value exactly as the code page will decode the script: a
// two-byte character is passed over whole (so its second byte is never
// taken for a backslash or an apostrophe), 0x80 and 0xFF are characters of
// their own, and a lead byte that ends the value is handed over as the "?"
// it reads as alone, rather than taking the closing apostrophe with it.
Text EscapeForLiteral(const Text& value) {
  Text escaped;
  escaped.reserve(value.size() + value.size() / 8);
  for (std::size_t i = 0; std::size_t n = Cp936CharLength(value, i); i += n) {
    const char c = value[i];
    if (n == 2) {
      escaped.append(value, i, 2);
    } else if (static_cast<unsigned char>(c) >= 0x81 && static_cast<unsigned char>(c) <= 0xFE) {
      escaped += '?';
    } else if (c == '\\' || c == '\'' || c == '"') {
      escaped += '\\';
      escaped += c;
    } else if (c == '\r') {
      escaped += "\\r";
    } else if (c == '\n') {
      escaped += "\\n";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

Text ItemValue(const Text& value, bool isJson) {
  if (isJson) return Ended(value);
  // Appended, not "'" + text: GCC 12 warns falsely (-Wrestrict) about that form.
  Text quoted(1, '\'');
  quoted += Ended(value);
  quoted += '\'';
  return quoted;
}

// "%.13g", independent of the C locale (which the GUI runtime may change).
Text FormatNumber(double number) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::general, 13);
  return Text(buffer, result.ptr);
}

// An engine's text result as the object hands it over: the backslash
// substitute turned back into backslashes (where the script says so), then
// GBK up to its first NUL.
Text FromEngineText(std::u16string text, bool unsubstitute) {
  if (unsubstitute) {
    for (char16_t& c : text) {
      if (c == 0x2400) c = u'\\';
    }
  }
  Text gbk = Utf16ToGbk(text);
  gbk.resize(std::strlen(gbk.c_str()));
  return gbk;
}

int TruncateToInt(double number) {
  if (std::isnan(number)) return 0;
  if (number >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (number <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(number);
}

}  // namespace

JsonObject::JsonObject() : m_name("da") { Init(); }

JsonObject::JsonObject(const JsonObject& other) : m_name(other.m_name), m_engine(other.m_engine.Share()) {}

JsonObject& JsonObject::operator=(const JsonObject& other) {
  if (this != &other) {
    m_name = other.m_name;
    m_engine = other.m_engine.Share();
  }
  return *this;
}

JsonObject::~JsonObject() {
  m_engine.Release();
  CoUninitialize();
}

void JsonObject::Init() {
  CoInitialize(nullptr);
  // The instance comes with the support script and the root holding an
  // empty object; it starts a real engine only when script is needed.
  json::EngineRef created = json::EngineRef::Create(m_name);
  if (!created) return;
  m_engine = std::move(created);
}

bool JsonObject::Parse(const Text& text) { return Parse(Text(text)); }

bool JsonObject::Parse(Text&& text) { return ParseOwnText(std::move(text), false); }

bool JsonObject::ParseOwnText(Text&& text, bool cutFromHandedText) {
  if (!RenewEngine()) return false;
  if (const std::size_t nul = text.find('\0'); nul != Text::npos) text.resize(nul);
  // A text that the native reading does not take is left as it was.
  if (std::optional<bool> parsed = m_engine.ParseNatively(std::move(text), cutFromHandedText)) return *parsed;
  return Evaluate(text);
}

bool JsonObject::Parse(const json::JsonText& text) {
  json::native::HeldValue shared = text.Value();
  if (!shared) return ParseOwnText(Text(text.View()), text.HandedOut());
  if (!RenewEngine()) return false;
  if (std::optional<bool> parsed = m_engine.ParseShared(std::move(shared))) return *parsed;
  return Evaluate(Text(text.View()));
}

// Parse's first two steps: a new engine instance, unless the object has none.
bool JsonObject::RenewEngine() {
  if (m_engine) {
    if (m_engine.Renew()) {
      CoInitialize(nullptr);  // as Init does for its new instance
    } else {
      m_engine.Release();
      Init();
    }
  }
  return static_cast<bool>(m_engine);
}

// Parse's last steps, in the engine.
bool JsonObject::Evaluate(const Text& text) {
  m_engine.EvaluateDocument(text);
  return m_engine.EvalBool(m_name + " != null");
}

bool JsonObject::Clear() {
  if (std::optional<bool> cleared = m_engine.ClearNatively()) return *cleared;
  return m_engine.EvalBool(m_name + " = {}");
}

Text JsonObject::ToJson() {
  // The root itself, not a path resolved.
  if (const json::native::Value* root = m_engine.Document()) return JsonOf({json::native::Reached::Outcome::Value, root});
  return EngineJsonOf(m_name);
}

bool JsonObject::SetText(const Text& path, const std::optional<Text>& value, bool isJson) {
  Text p = path;
  const Text v = Ended(value.value_or(Text()));
  const bool exists = ResolvePath(p);
  if (isJson) {
    // An empty value stands for an empty object in both branches.
    const Text json = v.empty() ? Text("{}") : v;
    if (exists) return m_engine.EvalBool(p + " = get__extend(" + p + ", " + json + ")");
    return m_engine.EvalBool(p + " = eval(" + json + ")");
  }
  return m_engine.EvalBool(p + " = '" + EscapeForLiteral(v) + R"('.replace(/\\/g, str_Code))");
}

bool JsonObject::SetJson(const Text& path, const std::optional<Text>& value) {
  return m_engine.EvalBool(Resolved(path) + " = eval(" + Ended(value.value_or(Text())) + ")");
}

bool JsonObject::ResolvePath(Text& path) {
  if (path.find('\0') != Text::npos) path = Ended(path);
  if (const std::optional<NativeResolution> native = ResolveNatively(path)) {
    if (!native->asGiven) path = Rewritten(path);
    return native->reached.Exists();
  }
  if (path.starts_with(m_name) && m_engine.EvalBool(path + " != null")) return true;
  path = Rewritten(path);
  return m_engine.EvalBool(path + " != null");
}

Text JsonObject::Rewritten(const Text& path) const {
  if (path.empty()) return m_name;
  if (path.front() == '[') return m_name + path;
  return m_name + "." + path;
}

// ResolvePath's steps on the native document: a path that begins with the
// root's name and names a value stays as given, any other is read as
// rewritten. Nothing where only the engine can tell.
std::optional<JsonObject::NativeResolution> JsonObject::ResolveNatively(std::string_view path) const {
  const json::native::Value* document = m_engine.Document();
  if (!document) return std::nullopt;
  if (path.starts_with(m_name)) {
    const char after = path.size() > m_name.size() ? path[m_name.size()] : '\0';
    if (after == '\0' || after == '.' || after == '[') {
      const json::native::Reached reached = json::native::Walk(*document, path, m_name);
      if (reached.IsUnknown()) return std::nullopt;
      if (reached.Exists()) return NativeResolution{reached, true};
    } else if (!json::native::IsIdentifierChar(after)) {
      return std::nullopt;  // an expression of another form
    }
    // Otherwise a name of its own, which is no global: a reference error.
  }
  const json::native::Reached reached = json::native::WalkPath(*document, path);
  if (reached.IsUnknown()) return std::nullopt;
  return NativeResolution{reached, false};
}

// Where a path argument leads natively, as the operations resolve it (on a
// copy, up to a NUL): nothing where the engine must be asked.
std::optional<json::native::Reached> JsonObject::NativeAt(const Text& path) const {
  std::string_view p = path;
  p = p.substr(0, p.find('\0'));
  const std::optional<NativeResolution> native = ResolveNatively(p);
  if (!native) return std::nullopt;
  return native->reached;
}

bool JsonObject::Exists(const Text& path) {
  Text p = path;
  return ResolvePath(p);
}

int JsonObject::GetType(const Text& path) {
  Text type;
  if (const std::optional<json::native::Reached> at = NativeAt(path)) {
    if (at->IsError()) return kUnknown;  // both texts fail
    if (!at->Exists()) return kMissing;
    type = Text(json::native::ClassName(*at->value));
  } else {
    const Text p = Resolved(path);
    if (m_engine.EvalBool(p + " == null")) return kMissing;
    type = m_engine.EvalText("Object.prototype.toString.call(" + p + ")");
  }
  if (type == "[object String]") return kString;
  if (type == "[object Array]") return kArray;
  if (type == "[object Object]") return kObject;
  if (type == "[object Number]") return kNumber;
  if (type == "[object Boolean]") return kBoolean;
  return kUnknown;
}

Text JsonObject::GetText(const Text& path, bool asJson) {
  if (const std::optional<json::native::Reached> at = NativeAt(path)) {
    if (asJson) return JsonOf(*at);
    // toString of null or undefined, or of an object whose own "toString"
    // is no function, raises an error.
    if (!at->Exists()) return {};
    return json::native::PlainText(*at->value).value_or(Text());
  }
  const Text p = Resolved(path);
  if (asJson) return EngineJsonOf(p);
  return m_engine.EvalText(p + ".toString()" + kUnsubstitute);
}

int JsonObject::GetMemberNames(TextArray& names, const Text& path) {
  Text joined;
  if (const std::optional<json::native::Reached> at = NativeAt(path)) {
    // get__name_All: an object's enumerable members that are not functions
    // (a JSON document has no functions; the two that the support script
    // adds are), joined by CR LF.
    std::u16string names16;
    if (at->Exists()) {
      for (const json::native::Member& member : at->value->Members()) {
        if (&member != at->value->members) names16 += u"\r\n";
        const json::native::Chars& name = member.name;
        names16 += name.wide ? std::u16string(name.units()) : GbkToUtf16(name.bytes());
      }
    }
    joined = FromEngineText(std::move(names16), false);
  } else {
    joined = m_engine.EvalText("get__name_All(" + Resolved(path) + ")");
  }
  names = text::Split(joined, "\r\n");
  return static_cast<int>(names.size());
}

int JsonObject::GetCount(const Text& path) {
  if (const std::optional<json::native::Reached> at = NativeAt(path)) {
    if (!at->Exists() || at->value->kind != json::native::Value::Kind::Array) return 0;
    return TruncateToInt(static_cast<double>(at->value->count));
  }
  return TruncateToInt(m_engine.EvalNumber("get__count(" + Resolved(path) + ")"));
}

std::unique_ptr<JsonObject> JsonObject::Extract(const Text& path) {
  auto copy = std::make_unique<JsonObject>();
  copy->Parse(GetJson(path));
  return copy;
}

bool JsonObject::AppendItem(const std::optional<Text>& value, const Text& path, bool isJson) {
  const Text p = Resolved(path);
  const Text v = ItemValue(value.value_or(Text()), isJson);
  return m_engine.EvalBool("if (Object.prototype.toString.call(" + p + ") != '[object Array]') { " + p +
                           " = new Array() } " + p + ".push(" + v + ")");
}

std::unique_ptr<JsonObject> JsonObject::ExtractItem(int index, const Text& path) {
  auto copy = std::make_unique<JsonObject>();
  std::optional<json::native::Reached> at = NativeAt(path);
  if (at) at = json::native::Index(*at, index);
  copy->Parse(at && !at->IsUnknown() ? JsonOf(*at) : EngineJsonOf(ItemExpression(index, path)));
  return copy;
}

json::JsonText JsonObject::GetItemText(int index, const Text& path, bool asJson) {
  // One index step more from where the path leads, as the engine would go.
  std::optional<json::native::Reached> at = NativeAt(path);
  if (at) at = json::native::Index(*at, index);
  if (at && !at->IsUnknown()) {
    if (asJson) return SharedJsonOf(*at);
    // replace is a method of strings only.
    if (!at->Exists() || at->value->kind != json::native::Value::Kind::String) return {};
    return json::JsonText(json::native::PlainText(*at->value).value_or(Text()));
  }
  const Text item = ItemExpression(index, path);
  if (asJson) return EngineJsonText(EngineJsonOf(item));
  return json::JsonText(m_engine.EvalText(item + kUnsubstitute));
}

Text JsonObject::ItemExpression(int index, const Text& path) {
  return Resolved(path) + "[" + std::to_string(index) + "]";
}

bool JsonObject::SetItem(int index, const Text& path, const std::optional<Text>& value, bool isJson) {
  const Text p = Resolved(path);
  return m_engine.EvalBool(p + "[" + std::to_string(index) + "] = " + ItemValue(value.value_or(Text()), isJson));
}

bool JsonObject::RemoveItem(int index, const Text& path) {
  return m_engine.EvalBool(Resolved(path) + ".splice(" + std::to_string(index) + ", 1)");
}

bool JsonObject::Delete(const Text& path) { return m_engine.EvalBool("delete " + Resolved(path)); }

bool JsonObject::SetNumber(const Text& path, double number) {
  const Text p = Resolved(path);
  // No script literal spells infinity or NaN: the store fails, as a script
  // error would, without evaluating whatever the text would name.
  if (!std::isfinite(number)) return false;
  return m_engine.EvalBool(p + " = " + FormatNumber(number));
}

double JsonObject::GetNumber(const Text& path) {
  if (const std::optional<json::native::Reached> at = NativeAt(path)) {
    if (!at->Exists()) return 0;
    const json::native::Value& value = *at->value;
    switch (value.kind) {
      case json::native::Value::Kind::Number: return value.number;
      case json::native::Value::Kind::Boolean: return value.boolean ? -1 : 0;
      case json::native::Value::Kind::String:
        return script_engine::TextAsNumber(json::native::PlainTextUtf8(value).value_or("")).value_or(0);
      default: return 0;  // objects and arrays
    }
  }
  return m_engine.EvalNumber(Resolved(path));
}

Text JsonObject::GetJson(const Text& path) {
  if (const std::optional<json::native::Reached> at = NativeAt(path)) return JsonOf(*at);
  return EngineJsonOf(Resolved(path));
}

script_engine::Engine JsonObject::GetEngine() const { return json::EngineRef(m_engine).Engine(); }

// The caller's path stays as it is: the resolution works on a copy.
Text JsonObject::Resolved(const Text& path) {
  Text p = path;
  ResolvePath(p);
  return p;
}

Text JsonObject::JsonOf(const json::native::Reached& at) {
  // JSON.stringify of undefined gives no string to replace in: an error.
  if (at.IsError() || !at.value) return {};
  return json::native::JsonText(*at.value).value_or(Text());
}

Text JsonObject::EngineJsonOf(const Text& expression) {
  return m_engine.EvalText("JSON.stringify(" + expression + ")" + kUnsubstitute);
}

// The same text, knowing its value: the document's own text of a list or
// object that has one, or one written with where the values within stand.
json::JsonText JsonObject::SharedJsonOf(const json::native::Reached& at) {
  if (at.IsError() || !at.value) return {};
  const json::native::Value& value = *at.value;
  if (!value.IsContainer() || !value.roundTrips) return json::JsonText(json::native::JsonText(value).value_or(Text()));
  json::native::HeldValue document = m_engine.HeldDocument();
  if (value.ownText) return json::JsonText::InDocument(std::move(document.document), value);
  std::vector<json::native::Span> spans;
  std::optional<Text> written = json::native::JsonText(value, &spans);
  if (!written) return {};
  return json::JsonText::Written(std::move(*written), std::move(spans), std::move(document.document), value);
}

// A text that the engine wrote, read natively once, so that what is made of
// it shares that reading (one engine per object shares nothing).
json::JsonText JsonObject::EngineJsonText(Text written) {
  if (json::OneEnginePerObject().Get() || written.empty()) return json::JsonText(std::move(written));
  const std::size_t memory = json::native::MemoryFor(written.size());
  if (std::shared_ptr<const json::native::Document> read = json::native::Parse(written, memory)) {
    return json::JsonText::OfDocument(std::move(read));
  }
  return json::JsonText(std::move(written));
}
