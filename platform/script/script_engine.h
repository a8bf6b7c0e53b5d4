#pragma once
// The JavaScript engine behind the JSON object: instances with their own
// global scope that run code and hand back completion values.
//
// Scripts come from data files and are untrusted: an instance has no host
// functions at all, one call that runs past the time limit is stopped, an
// instance cannot allocate past the memory limit, and deep recursion stops
// before the native stack does. A script error of any kind makes the call
// fail (false, 0 or the empty text); nothing is printed or thrown.
// Texts cross the boundary as GBK; a character without a GBK form comes back
// as "?".
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <string>

#include "platform/core/text.h"

namespace script_engine {

class Instance;
class Engine;
class Program;

// Why the last call of an instance failed.
enum class Failure {
  None,         // it did not
  Script,       // the script raised an error (a syntax error among them)
  TooLarge,     // the script is larger than the engine can compile
  OutOfTime,    // the call's time, or the load's, ran out
  OutOfMemory,  // the instance's memory ran out
  NoInstance,   // there is no usable instance
};

namespace testing {
void RaiseFatalError(Engine& engine);
}

// A counted reference to an engine instance, or empty. Copies share the
// instance; it ends with its last reference. An empty reference fails every
// call. One instance is used by one thread at a time.
class Engine {
 public:
  Engine() = default;

  // A fresh instance; empty when creation fails.
  static Engine Create();

  explicit operator bool() const { return m_instance != nullptr; }

  // Only "JavaScript" is known; code runs only after it has been selected.
  bool SelectLanguage(const Text& language);

  // Runs code as a program in the global scope: var and function declarations
  // become globals. True when it ran without error.
  bool AddCode(const Text& code);
  // The same for a program compiled before, without compiling it again.
  bool AddProgram(const Program& program);

  // Run code in the global scope and coerce its completion value.
  // Boolean: true, a non-zero number, a text reading as a non-zero number, and
  // any object are true. Number: true -1, false 0, a text reading as a number
  // that number, anything else 0. Text: a string itself, undefined and null
  // the empty text, any other value as the script's String() gives it.
  bool EvalBool(const Text& code);
  double EvalNumber(const Text& code);
  Text EvalText(const Text& code);

  // Why the last call failed; NoInstance for an empty reference.
  Failure LastFailure() const;

  // A second reference to the same instance.
  Engine Share() const { return *this; }

  // Drops this reference, leaving it empty.
  void Release() { m_instance.reset(); }

 private:
  friend void testing::RaiseFatalError(Engine& engine);
  explicit Engine(std::shared_ptr<Instance> instance) : m_instance(std::move(instance)) {}
  std::shared_ptr<Instance> m_instance;
};

// Code compiled once, to be run in many instances. Only for the program's
// own code: an instance runs the compiled form without checking it.
class Program {
 public:
  Program() = default;
  explicit operator bool() const { return !m_bytecode.empty(); }

 private:
  friend Program Compile(const Text& code);
  friend class Instance;
  std::string m_bytecode;
};

// Compiles code as a program; an empty Program when it does not compile.
Program Compile(const Text& code);

// The number that a text result reads as when a call wants a number (the
// text given as the engine holds it, UTF-8, read up to its first NUL as the
// engine hands a string over): nothing when it does not read as one.
std::optional<double> TextAsNumber(std::string_view text);

// Whether an instance can be made now (creation fails only when a test makes
// it, or while the process is ending).
bool CanCreate();

// The work of one load: the processor time of the thread that does it,
// from the budget's start (the reading and rendering of its list: engine
// calls, engine instances made and freed, items read, converted and
// appended). Waits cost nothing: a person in a dialog or a notice, a slow
// pipe, the window taking the text, a pause. Each engine call ends by its
// own limit of 10 s or when the budget runs out, whichever comes first; once
// the budget is spent no call starts and no instance is made: the load's
// remaining calls fail at once. A load may also make at most
// kMostEngineInstancesPerLoad instances; the next one spends the budget.
// Budgets do not nest: an inner one leaves the outer in force.
constexpr int kMostEngineInstancesPerLoad = 10'000;

class LoadBudget {
 public:
  // 30 s unless a test says otherwise.
  LoadBudget();
  explicit LoadBudget(std::chrono::milliseconds total);
  ~LoadBudget();
  LoadBudget(const LoadBudget&) = delete;
  LoadBudget& operator=(const LoadBudget&) = delete;

  // Whether the calling thread's load has used up its budget (checked often:
  // the thread's clock is read only now and then).
  static bool Spent();

 private:
  bool m_owner = false;
};

// The memory of the engines made on the calling thread while it lives:
// what a text of that many bytes may need (a base and a share per byte),
// never more than the engine's own limit. A page of a few bytes then cannot
// take the machine's memory, while the largest page fits with room to spare.
// Scopes nest; the inner one holds until it ends.
class MemoryForText {
 public:
  explicit MemoryForText(std::size_t textBytes);
  ~MemoryForText();
  MemoryForText(const MemoryForText&) = delete;
  MemoryForText& operator=(const MemoryForText&) = delete;

  // What a text of that many bytes is given.
  static std::size_t For(std::size_t textBytes);

 private:
  std::size_t m_outer;
};

}  // namespace script_engine
