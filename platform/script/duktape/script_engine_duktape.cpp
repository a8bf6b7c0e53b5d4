#include "platform/script/script_engine.h"
#include "platform/script/script_engine_testing.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <exception>

#include "platform/script/duktape/duk_heap.h"
#include "platform/script/duktape/duk_text.h"
#include "platform/core/native_thread.h"
#include "platform/core/thread.h"

namespace script_engine {

namespace {

using Clock = std::chrono::steady_clock;

// The calling thread's load budget, when one lives: its processor time at
// the start, and what it may use.
struct ThreadBudget {
  bool active = false;
  bool spent = false;
  std::chrono::nanoseconds startCpu{};
  std::chrono::nanoseconds total{};
  Clock::time_point lastLook{};  // Spent reads the thread's clock at most this often
  unsigned looks = 0;            // Spent's calls: even the steady clock is read only on every 16th
  int engines = 0;

  std::chrono::nanoseconds Left() const { return total - (thread_layer::ThreadCpuTime() - startCpu); }
  // Reads the clock: whether the budget is spent now.
  bool LookNow() {
    lastLook = Clock::now();
    if (!spent && Left() <= std::chrono::nanoseconds::zero()) spent = true;
    return spent;
  }
};
thread_local ThreadBudget t_budget;
constexpr auto kLookEvery = std::chrono::milliseconds(5);
// Set by MemoryForText; 0 when no scope is open.
thread_local std::size_t t_memoryForText = 0;

// Measured through one engine per object: an engine parsing a list holds at
// most about 2.4 bytes per byte of it (55 MB for the 23 MB page of 50,000
// questions); 4 per byte and 48 MiB leave a margin of 2 and more.
constexpr std::size_t kMemoryBase = std::size_t{48} << 20;
constexpr std::size_t kMemoryPerByte = 4;

std::size_t EngineMemory() {
  const std::size_t limit = testing::MemoryLimit().Get();
  return t_memoryForText ? std::min(limit, t_memoryForText) : limit;
}

enum class Want { kNothing, kBool, kNumber, kText };

struct Call {
  const std::string* source;    // CESU-8
  bool program;                 // AddCode: declarations become fixed globals
  Want want;
  const std::string* bytecode;  // instead of the source: a compiled program
};

// Runs inside duk_safe_call, so every error it raises is caught there. Leaves
// exactly one primitive: the completion value turned into what the caller
// wants as far as the script is needed for it (objects and String()).
duk_ret_t RunProtected(duk_context* ctx, void* udata) {
  const auto* call = static_cast<const Call*>(udata);
  if (call->bytecode) {
    void* buffer = duk_push_fixed_buffer(ctx, call->bytecode->size());
    std::copy(call->bytecode->begin(), call->bytecode->end(), static_cast<char*>(buffer));
    duk_load_function(ctx);
  } else {
    duk_push_lstring(ctx, call->source->data(), call->source->size());
    duk_push_string(ctx, "script");
    duk_compile(ctx, call->program ? 0 : DUK_COMPILE_EVAL);
  }
  duk_call(ctx, 0);
  switch (call->want) {
    case Want::kNothing:
      duk_pop(ctx);
      duk_push_undefined(ctx);
      break;
    case Want::kBool:
      if (!duk_check_type_mask(ctx, -1, DUK_TYPE_MASK_UNDEFINED | DUK_TYPE_MASK_NULL | DUK_TYPE_MASK_BOOLEAN |
                                            DUK_TYPE_MASK_NUMBER | DUK_TYPE_MASK_STRING)) {
        duk_pop(ctx);
        duk_push_true(ctx);  // an object is a value that exists
      }
      break;
    case Want::kNumber:
      if (!duk_check_type_mask(ctx, -1, DUK_TYPE_MASK_BOOLEAN | DUK_TYPE_MASK_NUMBER | DUK_TYPE_MASK_STRING)) {
        duk_pop(ctx);
        duk_push_int(ctx, 0);
      }
      break;
    case Want::kText:
      if (duk_is_null_or_undefined(ctx, -1)) {
        duk_pop(ctx);
        duk_push_string(ctx, "");
      } else {
        duk_to_string(ctx, -1);
      }
      break;
  }
  return 1;
}

// What a failed call's error says of its cause: the compiler's limits on a
// script's size (its message goes on to say where it stopped), or the
// instance's memory. Runs protected and within the call's deadline, as
// reading the message of a script's own error object may run its script.
duk_ret_t ClassifyProtected(duk_context* ctx, void* udata) {
  auto* failure = static_cast<Failure*>(udata);
  if (duk_get_error_code(ctx, -1) != DUK_ERR_RANGE_ERROR) return 0;
  duk_get_prop_string(ctx, -1, "message");
  const char* message = duk_get_string(ctx, -1);
  const std::string_view said = message ? message : "";
  for (std::string_view limit : {"bytecode limit", "register limit", "temp limit", "const limit", "function limit"}) {
    if (said.starts_with(limit)) *failure = Failure::TooLarge;
  }
  if (said.starts_with("alloc failed")) *failure = Failure::OutOfMemory;
  return 0;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A decimal number with optional sign, fraction and exponent, with blanks
// around it. Nothing else (no hex, no "Infinity") reads as a number.
bool ReadsAsNumber(std::string_view s, double& value) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '.')) return false;
  double parsed = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), parsed, std::chars_format::general);
  if (end != s.data() + s.size()) return false;
  if (error == std::errc::result_out_of_range) {
    // from_chars leaves the value alone; the engine would give 0 or infinity.
    std::string copy(s);
    parsed = std::strtod(copy.c_str(), nullptr);
  } else if (error != std::errc()) {
    return false;
  }
  value = negative ? -parsed : parsed;
  return true;
}

}  // namespace

class Instance {
 public:
  explicit Instance(std::unique_ptr<duk_heap::BoundedHeap> heap) : m_heap(std::move(heap)) {}

  bool SelectLanguage(const Text& language) {
    if (language != "JavaScript") return false;
    m_languageSelected = true;
    return true;
  }

  bool AddCode(const Text& code) { return Run(code, true, Want::kNothing); }

  bool AddProgram(const Program& program) {
    if (!program) return false;
    const std::string none;
    return Run(Call{&none, true, Want::kNothing, &program.m_bytecode});
  }

  bool EvalBool(const Text& code) {
    if (!Run(code, false, Want::kBool)) return false;
    return Take<bool>([](duk_context* ctx) {
      switch (duk_get_type(ctx, -1)) {
        case DUK_TYPE_BOOLEAN:
          return static_cast<bool>(duk_get_boolean(ctx, -1));
        case DUK_TYPE_NUMBER: {
          const double n = duk_get_number(ctx, -1);
          return n != 0 && !std::isnan(n);
        }
        case DUK_TYPE_STRING: {
          double n = 0;
          return ReadsAsNumber(duk_get_string(ctx, -1), n) && n != 0 && !std::isnan(n);
        }
        default:
          return false;
      }
    });
  }

  double EvalNumber(const Text& code) {
    if (!Run(code, false, Want::kNumber)) return 0;
    return Take<double>([](duk_context* ctx) {
      switch (duk_get_type(ctx, -1)) {
        case DUK_TYPE_BOOLEAN:
          return duk_get_boolean(ctx, -1) ? -1.0 : 0.0;
        case DUK_TYPE_NUMBER:
          return static_cast<double>(duk_get_number(ctx, -1));
        case DUK_TYPE_STRING: {
          double n = 0;
          return ReadsAsNumber(duk_get_string(ctx, -1), n) ? n : 0.0;
        }
        default:
          return 0.0;
      }
    });
  }

  Text EvalText(const Text& code) {
    if (!Run(code, false, Want::kText)) return {};
    return Take<Text>([](duk_context* ctx) {
      duk_size_t length = 0;
      const char* bytes = duk_get_lstring(ctx, -1, &length);
      return bytes ? duk_text::FromEngine(std::string_view(bytes, length)) : Text();
    });
  }

  Failure LastFailure() const { return m_failure; }

  void RaiseFatal() {
    if (!Usable()) return;
    Guarded([&] { duk_fatal(m_heap->Context(), "fatal error raised for a test"); });
  }

 private:
  bool Usable() const { return m_languageSelected && !m_heap->Broken(); }

  // Calls f, turning a fatal engine error into a broken instance. Duktape's
  // fatal handler must not return; built with C++ exceptions, it throws
  // duk_fatal_exception (a std::runtime_error) past every protected call.
  template <typename F>
  bool Guarded(F&& f) {
    try {
      f();
      return true;
    } catch (const std::exception&) {
      m_heap->MarkBroken();
      return false;
    }
  }

  // Runs code; on success its coerced result is left on the value stack for
  // Take, which reads and pops it.
  bool Run(const Text& code, bool program, Want want) {
    const std::string source = duk_text::ToEngine(code);
    return Run(Call{&source, program, want, nullptr});
  }

  bool Run(const Call& call) {
    const Want want = call.want;
    thread_layer::SuspensionPoint();
    m_failure = Failure::NoInstance;
    if (!Usable() || thread_layer::IsProcessExiting()) return false;
    // Only the time inside calls counts against the load's budget: a person
    // in the dialog or a slow pipe spends none of it.
    Clock::duration allowed = testing::TimeLimit().Get();
    bool budgetBinds = false;  // the budget ends the call before its own limit would
    if (t_budget.active) {
      if (t_budget.LookNow()) {
        m_failure = Failure::OutOfTime;
        return false;
      }
      const auto left = std::chrono::duration_cast<Clock::duration>(t_budget.Left());
      budgetBinds = left < allowed;
      allowed = std::min(allowed, left);
    }
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + allowed;
    duk_context* ctx = m_heap->Context();
    const duk_idx_t top = duk_get_top(ctx);
    duk_int_t rc = DUK_EXEC_ERROR;
    m_heap->StartDeadline(deadline);
    Failure failure = Failure::None;
    const bool survived = Guarded([&] {
      rc = duk_safe_call(ctx, RunProtected, const_cast<Call*>(&call), 0, 1);
      if (rc == DUK_EXEC_SUCCESS) return;
      failure = Failure::Script;
      duk_dup_top(ctx);
      duk_safe_call(ctx, ClassifyProtected, &failure, 1, 1);
      duk_pop(ctx);
    });
    m_heap->EndDeadline();
    if (Clock::now() >= deadline && failure != Failure::None) failure = Failure::OutOfTime;
    m_failure = survived ? failure : Failure::NoInstance;
    if (t_budget.active) {
      // A call stopped at the budget's end has spent it, whatever the
      // thread's clock (which lags) says yet.
      if (budgetBinds && m_failure == Failure::OutOfTime) t_budget.spent = true;
      t_budget.LookNow();
    }
    if (!survived) return false;
    if (rc != DUK_EXEC_SUCCESS || want == Want::kNothing) {
      duk_set_top(ctx, top);  // drops the error or the result
      return rc == DUK_EXEC_SUCCESS;
    }
    return true;
  }

  template <typename T, typename Read>
  T Take(Read&& read) {
    duk_context* ctx = m_heap->Context();
    T value = read(ctx);
    duk_pop(ctx);  // a primitive: popping it runs no script
    return value;
  }

  std::unique_ptr<duk_heap::BoundedHeap> m_heap;
  bool m_languageSelected = false;
  Failure m_failure = Failure::None;
};

namespace {

std::atomic<std::uint64_t> g_instancesMade{0};

// A page's script sees ECMAScript's own globals and nothing of the
// engine's: not the Duktape object (finalizers, coroutines, enc/dec, act,
// info, gc), CBOR, the Node.js Buffer or the plain-buffer makers, and not the
// web platform's encoders or clock that the engine adds, which no page needs.
duk_ret_t RemoveEngineSpecifics(duk_context* ctx, void*) {
  duk_push_global_object(ctx);
  for (const char* name : {"Duktape", "CBOR", "Buffer", "TextEncoder", "TextDecoder", "performance"}) {
    duk_del_prop_string(ctx, -1, name);
  }
  duk_get_prop_string(ctx, -1, "Uint8Array");
  duk_del_prop_string(ctx, -1, "allocPlain");
  duk_del_prop_string(ctx, -1, "plainOf");
  return 0;
}

}  // namespace

Engine Engine::Create() {
  thread_layer::SuspensionPoint();
  // An ending process starts no engine, so a worker still loading runs out fast.
  if (!CanCreate()) return {};
  if (t_budget.active) {
    if (t_budget.LookNow()) return {};
    if (++t_budget.engines > testing::EngineInstancesPerLoad().Get()) {
      t_budget.spent = true;
      return {};
    }
  }
  auto heap = duk_heap::BoundedHeap::Create(EngineMemory());
  if (!heap) return {};
  try {
    // An instance that still offers any of it is not handed out.
    if (duk_safe_call(heap->Context(), RemoveEngineSpecifics, nullptr, 0, 1) != DUK_EXEC_SUCCESS) return {};
    duk_pop(heap->Context());
  } catch (const std::exception&) {
    heap->MarkBroken();
    return {};
  }
  ++g_instancesMade;
  return Engine(std::make_shared<Instance>(std::move(heap)));
}

Failure Engine::LastFailure() const { return m_instance ? m_instance->LastFailure() : Failure::NoInstance; }
bool Engine::SelectLanguage(const Text& language) { return m_instance && m_instance->SelectLanguage(language); }
bool Engine::AddCode(const Text& code) { return m_instance && m_instance->AddCode(code); }
bool Engine::AddProgram(const Program& program) { return m_instance && m_instance->AddProgram(program); }

namespace {

struct Compiling {
  const std::string* source;
  std::string* bytecode;
};

duk_ret_t CompileProtected(duk_context* ctx, void* udata) {
  auto* io = static_cast<Compiling*>(udata);
  duk_push_lstring(ctx, io->source->data(), io->source->size());
  duk_push_string(ctx, "script");
  duk_compile(ctx, 0);
  duk_dump_function(ctx);
  duk_size_t size = 0;
  const auto* bytes = static_cast<const char*>(duk_get_buffer(ctx, -1, &size));
  io->bytecode->assign(bytes, size);
  return 0;
}

}  // namespace

Program Compile(const Text& code) {
  Program program;
  auto heap = duk_heap::BoundedHeap::Create(EngineMemory());
  if (!heap) return program;
  const std::string source = duk_text::ToEngine(code);
  Compiling io{&source, &program.m_bytecode};
  heap->StartDeadline(Clock::now() + testing::TimeLimit().Get());
  try {
    if (duk_safe_call(heap->Context(), CompileProtected, &io, 0, 1) != DUK_EXEC_SUCCESS) program.m_bytecode.clear();
    duk_pop(heap->Context());
  } catch (const std::exception&) {
    heap->MarkBroken();
    program.m_bytecode.clear();
  }
  heap->EndDeadline();
  return program;
}

std::optional<double> TextAsNumber(std::string_view text) {
  double value = 0;
  if (!ReadsAsNumber(text.substr(0, text.find('\0')), value)) return std::nullopt;
  return value;
}

bool CanCreate() { return !testing::CreationFails().Get() && !thread_layer::IsProcessExiting(); }
bool Engine::EvalBool(const Text& code) { return m_instance && m_instance->EvalBool(code); }
double Engine::EvalNumber(const Text& code) { return m_instance ? m_instance->EvalNumber(code) : 0; }
Text Engine::EvalText(const Text& code) { return m_instance ? m_instance->EvalText(code) : Text(); }

LoadBudget::LoadBudget() : LoadBudget(testing::LoadBudgetLimit().Get()) {}

LoadBudget::LoadBudget(std::chrono::milliseconds total) {
  if (t_budget.active) return;
  m_owner = true;
  t_budget = {};
  t_budget.active = true;
  t_budget.startCpu = thread_layer::ThreadCpuTime();
  t_budget.total = total;
  t_budget.lastLook = Clock::now();
}

LoadBudget::~LoadBudget() {
  if (m_owner) t_budget = {};
}

bool LoadBudget::Spent() {
  if (!t_budget.active) return false;
  if (t_budget.spent) return true;
  // A load of small items asks for every one: reading even the steady clock
  // each time cost it a few percent.
  if (++t_budget.looks % 16 != 0) return false;
  if (Clock::now() - t_budget.lastLook < kLookEvery) return false;
  return t_budget.LookNow();
}

MemoryForText::MemoryForText(std::size_t textBytes) : m_outer(t_memoryForText) { t_memoryForText = For(textBytes); }

MemoryForText::~MemoryForText() { t_memoryForText = m_outer; }

std::size_t MemoryForText::For(std::size_t textBytes) {
  const std::size_t most = testing::MemoryLimit().Get();
  if (textBytes > (most - std::min(most, kMemoryBase)) / kMemoryPerByte) return most;
  return std::min(most, kMemoryBase + kMemoryPerByte * textBytes);
}

namespace testing {

Overridable<std::chrono::milliseconds>& LoadBudgetLimit() {
  static Overridable<std::chrono::milliseconds> limit(std::chrono::seconds(30));
  return limit;
}

Overridable<int>& EngineInstancesPerLoad() {
  static Overridable<int> most(kMostEngineInstancesPerLoad);
  return most;
}

Overridable<bool>& CreationFails() {
  static Overridable<bool> fails(false);
  return fails;
}

Overridable<std::chrono::milliseconds>& TimeLimit() {
  static Overridable<std::chrono::milliseconds> limit(std::chrono::seconds(10));
  return limit;
}

// A 32-bit process has 2 to 4 GiB of addresses in all: an instance gets a
// quarter of the smaller.
Overridable<std::size_t>& MemoryLimit() {
  static Overridable<std::size_t> limit(sizeof(void*) >= 8 ? std::size_t{1} << 30 : std::size_t{512} << 20);
  return limit;
}

std::uint64_t InstancesMade() { return g_instancesMade.load(); }

void RaiseFatalError(Engine& engine) {
  if (engine.m_instance) engine.m_instance->RaiseFatal();
}

}  // namespace testing
}  // namespace script_engine
