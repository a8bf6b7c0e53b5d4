#include "support/hostile_pages.h"

#include <initializer_list>

namespace hostile {
namespace {

// examtext-cli's statuses, as app/cli.h gives them.
constexpr int kOk = 0;
constexpr int kNoList = 2;

std::string Repeated(const std::string& piece, int times) {
  std::string text;
  text.reserve(piece.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// The pieces one after another (appended: GCC 12 warns falsely about
// "literal" + std::string chains).
std::string Join(std::initializer_list<std::string> pieces) {
  std::string out;
  for (const std::string& piece : pieces) out += piece;
  return out;
}

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

const char* const kNotParsed = "does not parse";
const char* const kTooMuchText = "more text than a page may";

// A list of that many copies of an item, as JSON.
std::string ListOf(const std::string& item, int count) {
  std::string list = "[";
  for (int i = 0; i < count; ++i) {
    if (i > 0) list += ",";
    list += item;
  }
  return list + "]";
}
const std::string kLoop = "\"for(;;);\"";
constexpr bool kReadsMegabytes = true;

std::vector<ListCase> MakeCases() {
  return {
      // A list claims more elements than could render: nothing is made for them.
      {"ArrayOfTwoToTheThirtyOne", "new Array(2147483647)", kNoList, kEmptyEntry, false, "too long to render"},
      {"ArrayOfAHundredMillion", "new Array(100000000)", kNoList, kEmptyEntry, false, "too long to render"},
      // Long work inside built-ins, the regexp matcher and its compiler is stopped.
      {"JoinOfAHugeArray", "new Array(300000000).join(\"\")", kNoList, kEmptyEntry, false, kNotParsed},
      {"BacktrackingRegExp", "/^(a+)+$/.test(\"" + std::string(40, 'a') + "!\")", kNoList, kEmptyEntry, false,
       kNotParsed},
      {"QuadraticIndexOf", "\"a\".repeat(2000000).indexOf(\"a\".repeat(1000000)+\"b\")", kNoList, kEmptyEntry,
       false, kNotParsed},
      {"CaseFoldedClassesRegExp", "new RegExp(\"[\\\\u0000-\\\\uffff]\".repeat(5000),\"i\")", kNoList,
       kEmptyEntry, false, kNotParsed},
      {"EndlessLoop", "(function(){for(;;);})()", kNoList, kEmptyEntry, false, kNotParsed},
      // Every field read evaluates each item again: the load's budget ends it.
      {"FiftyEndlessLoops", Join({"[", Repeat(kLoop + ",", 49), kLoop, "]"}), kNoList, "、", true, "ran out of time"},
      // Memory: a bomb runs into the instance's ceiling, and a script that
      // goes on after it does not spend its time collecting garbage.
      {"MemoryBomb", "(function(){var a=[];for(;;){a.push(new Array(100000).join(\"x\"))}})()", kNoList,
       kEmptyEntry, false, kNotParsed},
      {"ArrayBomb", "(function(){var a=[];for(;;){a.push([1,2,3,4,5,6,7,8])}})()", kNoList, kEmptyEntry, false,
       kNotParsed},
      {"DoublingString", "(function(){var a=\"x\";for(;;){a=a+a}})()", kNoList, kEmptyEntry, false, kNotParsed},
      {"PushingAfterOutOfMemory",
       "(function(){var a=[];for(;;){try{a.push(new Array(100000).join(\"x\"))}catch(e){}}})()", kNoList,
       kEmptyEntry, false, kNotParsed},
      {"HugeString", "\"x\".repeat(1073741824)", kNoList, kEmptyEntry, false, kNotParsed},
      // Deep nesting fails before the native stack does.
      {"DeepNesting", std::string(200000, '[') + std::string(200000, ']'), kNoList, kEmptyEntry, false, kNotParsed},
      {"DeepFunctions", Join({"(", Repeat("function(){", 2400), Repeat("}", 2400), ")"}), kNoList, kEmptyEntry, false,
       kNotParsed},
      // The engine's own objects are not there: no finalizer (which could run
      // at teardown and re-arm itself for ever), no coroutine, no raw buffer.
      {"FinalizerOnEveryObject", "(Duktape.fin(Object.prototype,function(){}),[{\"num\":1,\"question\":\"q\"}])",
       kNoList, kEmptyEntry, false, kNotParsed},
      {"ThrowingFinalizer", "(Duktape.fin(Object.prototype,function(){null.x}),{})", kNoList, kEmptyEntry, false,
       kNotParsed},
      {"RecursiveCoroutines",
       "(function r(){Duktape.Thread.resume(new Duktape.Thread(function(){r()}))})()", kNoList, kEmptyEntry,
       false, kNotParsed},
      {"EngineObjectsAreAbsent",
       "[{\"num\":typeof Duktape+typeof CBOR+typeof Buffer+typeof Uint8Array.allocPlain,"
       "\"question\":typeof TextEncoder+typeof performance}]",
       kOk, "undefinedundefinedundefinedundefined、undefinedundefined\r\n\r\n\r\n"},
      // No host function exists to reach files or the process.
      {"ProbesForTheHost",
       "[{\"num\":typeof require+typeof process+typeof print+typeof load+typeof readFile,"
       "\"question\":typeof XMLHttpRequest+typeof alert+typeof console}]",
       kOk, "undefinedundefinedundefinedundefinedundefined、undefinedundefinedundefined\r\n\r\n\r\n"},
      // A change to a prototype stays in the list's own engine instance:
      // the field reads, each in an instance of its own, do not see it.
      {"PrototypeChange",
       "(Object.prototype.num = \"polluted\", Object.prototype.optionNum = \"X\", "
       "[{\"question\":\"Q\",\"lpQuestionAnswerList\":[{\"contentType\":\"c\"}],\"num\":1}])",
       kOk, "1、Q\r\n    、c\r\n\r\n"},
      // Statements spliced around the list run in the list's own
      // instance and reach nothing else: here the list is the number 1.
      {"StatementsAroundTheList", "1); var injected = (2", kOk, ""},
      // Text without end from a few bytes: line ends (each a line of the
      // box) and one long word, fifty times; a replaced stringify and
      // replace that give one large item for every element of a long list.
      // The load appends whole questions until its bound, then stops.
      {"LineEndsWithoutEnd",
       "(function(){var s='\\n'.repeat(300000);var a=[];for(var i=0;i<50;i++)a.push({question:s,num:i});"
       "return a})()",
       kNoList, "0、", true, kTooMuchText, true, true, kReadsMegabytes},
      {"WordsWithoutEnd",
       "(function(){var s='x'.repeat(1000000);var a=[];for(var i=0;i<50;i++)a.push({question:s,num:i});"
       "return a})()",
       kNoList, "0、" + std::string(100, 'x'), true, kTooMuchText, true, true, kReadsMegabytes},
      {"StringifyGivesALargeItemForEveryElement",
       "(function(){var s='{\"question\":\"'+'x'.repeat(8000000)+'\",\"num\":1}';"
       "JSON.stringify=function(){return s};String.prototype.replace=function(){return s};"
       "var a=[];a.length=1000000;return a})()",
       kNoList, "1、" + std::string(100, 'x'), true, kTooMuchText, true, true, kReadsMegabytes},
      // Plain JSON that renders more lines than the box may hold: lists of
      // zeros and of empty items, whose every element is a question. (The
      // engine's memory, a share of the list's size, holds no such list.)
      {"NineHundredThousandZeros", ListOf("0", 900000), kNoList, kEmptyEntry + kEmptyEntry, true, kTooMuchText,
       true, false, kReadsMegabytes},
      {"AMillionEmptyItems", ListOf("{}", 1000000), kNoList, kEmptyEntry + kEmptyEntry, true, kTooMuchText, true,
       false, kReadsMegabytes},
      // Items that only the engine reads (the options are strings, which
      // eval would run as script): two instances for every field, until
      // the load's instances or its work run out.
      {"OptionsThatAreStrings",
       ListOf("{\"question\":\"q\",\"lpQuestionAnswerList\":[\"A. x\",\"B. y\"],\"num\":1}", 30000), kNoList,
       "1、q\r\n    、    、\r\n\r\n", true, "ran out of time", false, true, kReadsMegabytes},
      // One line of a million characters without a space, and a script's of
      // three million: read whole.
      {"AMillionCharacterWord", "[{\"question\":\"" + std::string(1000000, 'x') + "\",\"num\":1}]", kOk,
       "1、" + std::string(1000000, 'x') + "\r\n\r\n\r\n", false, "", false, true, kReadsMegabytes},
      {"ThreeMillionCharactersByScript", "(function(){return [{question:'x'.repeat(3000000),num:1}]})()", kOk,
       "1、" + std::string(3000000, 'x') + "\r\n\r\n\r\n", false, "", false, true, kReadsMegabytes},
      // Lines longer than a piece of a line in the window's batches (1 MiB)
      // go into its box in pieces: Chinese characters from an odd byte on (a
      // cut at the piece's size would part a pair), and a line whose CR is a
      // piece's last byte (its LF must go with it).
      {"AChineseLineLongerThanAPiece", "[{\"question\":\"" + Repeated("汉", 600000) + "\",\"num\":1}]", kOk,
       "1、" + Repeated("汉", 600000) + "\r\n\r\n\r\n", false, "", false, true, kReadsMegabytes},
      {"ALineThatEndsAtTheEdgeOfAPiece",
       "[{\"question\":\"" + std::string((1 << 20) - 4, 'x') + "\",\"num\":1}]", kOk,
       "1、" + std::string((1 << 20) - 4, 'x') + "\r\n\r\n\r\n", false, "", false, true, kReadsMegabytes},
  };
}

}  // namespace

const std::string kEmptyEntry = "、\r\n\r\n\r\n";

const std::vector<ListCase>& ListCases() {
  static const std::vector<ListCase> cases = MakeCases();
  return cases;
}

}  // namespace hostile
