/*
 * Turns fuzz bytes into a run of operations on two JSON objects that share one instance. A Reader
 * takes bytes from the front, first for the document text, then for each step's object, operation,
 * index and arguments. Paths come from a fixed table or straight from the bytes. A step checks
 * only that GetType gives a known type and that GetMemberNames counts what it fills in. Everything
 * else just has to run without a crash.
 */
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "fuzz/bounds.h"
#include "fuzz/check.h"
#include "fuzz/targets.h"
#include "json/json_object.h"

namespace fuzz {
namespace {

// The bytes, read from the front as the operations ask for them.
class Reader {
 public:
  explicit Reader(std::string_view data) : m_data(data) {}
  bool Empty() const { return m_data.empty(); }
  unsigned char Byte() {
    // Once the bytes run out, every read gives 0, so a step never reads past the input.
    if (m_data.empty()) return 0;
    const auto b = static_cast<unsigned char>(m_data.front());
    m_data.remove_prefix(1);
    return b;
  }
  // A text of up to 255 bytes, its length first.
  Text Piece() {
    const unsigned char length = Byte();  // before the size is looked at: it takes a byte
    const std::size_t n = std::min<std::size_t>(length, m_data.size());
    Text piece(m_data.substr(0, n));
    m_data.remove_prefix(n);
    return piece;
  }
  double Number() {
    static const double kNumbers[] = {0, -0.0, 1, -1, 2.5, 1e21, 1e-7, 4294967295.0, 9007199254740993.0,
                                      std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    // The byte picks one of these values by its remainder. Infinity, NaN, negative zero and
    // doubles past 2^53 all come up.
    return kNumbers[Byte() % (sizeof kNumbers / sizeof kNumbers[0])];
  }

 private:
  std::string_view m_data;
};

Text Path(Reader& in) {
  static const char* const kPaths[] = {"",        "a",          "b",        "[0]",      "[1]",         "a.b",
                                       "a[0]",    "[0].a",      "da",       "da.a",     "da[0]",       "length",
                                       "a.length", "__proto__", "toString", "[-1]",     "[99999999999]", "a b",
                                       "x.y.z",   "num",        "[0].lpQuestionAnswerList[1].optionNum", "$"};
  const unsigned char choice = in.Byte();
  // One choice in eight takes the path as raw text from the bytes. The rest index the table by the
  // remainder, so choice 9 gives "a".
  if (choice % 8 == 7) return in.Piece();  // any text at all: the engine's to judge
  return kPaths[choice % (sizeof kPaths / sizeof kPaths[0])];
}

std::optional<Text> Value(Reader& in) {
  // One byte in five leaves the value out, which tests each call's omitted-argument path.
  if (in.Byte() % 5 == 0) return std::nullopt;  // the argument omitted
  return in.Piece();
}

void Check(int type) {
  FUZZ_CHECK(type == JsonObject::kMissing || type == JsonObject::kBoolean || type == JsonObject::kNumber ||
             type == JsonObject::kObject || type == JsonObject::kArray || type == JsonObject::kString ||
             type == JsonObject::kUnknown);
}

}  // namespace

void JsonOperations(std::string_view data) {
  EngineBounds bounds;
  Reader in(data);
  JsonObject first;
  first.Parse(in.Piece());
  JsonObject second = first;  // shares the instance
  // There are at most 64 steps, and the loop ends early once the bytes run out.
  for (int step = 0; step < 64 && !in.Empty(); ++step) {
    // A remainder of 0 picks second, so one step in four works on the copy that shares first's
    // instance.
    JsonObject& o = in.Byte() % 4 == 0 ? second : first;
    const unsigned char op = in.Byte();
    // The byte is read as signed, so indexes run from -128 to 127. For example, 0xFF gives -1.
    const int index = static_cast<int>(static_cast<signed char>(in.Byte()));
    // The top bit of op picks JSON output. The remainder below picks the operation, so both vary
    // with one byte.
    const bool asJson = op & 0x80;
    switch (op % 24) {
      case 0: o.Parse(in.Piece()); break;
      case 1: o.Clear(); break;
      case 2: o.ToJson(); break;
      case 3: o.SetText(Path(in), Value(in), asJson); break;
      case 4: o.SetJson(Path(in), Value(in)); break;
      case 5: {
        Text path = Path(in);
        o.ResolvePath(path);
        break;
      }
      case 6: o.Exists(Path(in)); break;
      case 7: Check(o.GetType(Path(in))); break;
      case 8: o.GetText(Path(in), asJson); break;
      case 9: {
        TextArray names;
        // The count GetMemberNames returns must match the names it filled in.
        FUZZ_CHECK(o.GetMemberNames(names, Path(in)) == static_cast<int>(names.size()));
        break;
      }
      case 10: o.GetCount(Path(in)); break;
      case 11: o.Extract(Path(in))->ToJson(); break;
      case 12: o.AppendItem(Value(in), Path(in), asJson); break;
      case 13: o.ExtractItem(index, Path(in))->GetText(); break;
      case 14: o.GetItemText(index, Path(in), asJson); break;
      case 15: o.SetItem(index, Path(in), Value(in), asJson); break;
      case 16: o.RemoveItem(index, Path(in)); break;
      case 17: o.Delete(Path(in)); break;
      case 18: o.SetNumber(Path(in), in.Number()); break;
      case 19: o.GetNumber(Path(in)); break;
      case 20: o.GetJson(Path(in)); break;
      // Copying first into second again makes the two share an instance even after either was
      // parsed or cleared.
      case 21: second = first; break;
      case 22: o.Init(); break;
      default: {
        // A text the object hands out, parsed by an object of its own.
        JsonObject again;
        again.Parse(o.GetText(Path(in), true));
        again.GetCount();
      }
    }
  }
}

}  // namespace fuzz
