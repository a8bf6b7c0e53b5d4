# Duktape is built from the source that Debian's duktape-dev ships. The three
# files are copied into the build tree so that our configuration in the copy
# of duk_config.h is the one that duktape.c includes.
#
# The engine runs untrusted scripts, so the copy is configured to bound them:
# - compiled as C++ with C++ exceptions instead of setjmp/longjmp, so that a
#   fatal error arrives as a C++ exception (duk_fatal_exception, derived from
#   std::runtime_error) that the platform layer catches at its boundary
#   instead of the process aborting;
# - an execution timeout checked through the interrupt counter, against the
#   deadline that the platform layer keeps in the heap's user data;
# - a native stack check, so deep recursion in the compiler, JSON or regexp
#   code fails with a RangeError before the C stack runs out.
# The memory bound is the platform layer's allocator, passed at heap creation.
set(DUKTAPE_SOURCE_DIR /usr/share/duktape CACHE PATH "Folder holding duktape.c")
set(DUKTAPE_COPY_DIR ${CMAKE_BINARY_DIR}/duktape)
foreach(f duktape.c duktape.h duk_config.h)
  if(NOT EXISTS ${DUKTAPE_SOURCE_DIR}/${f})
    message(FATAL_ERROR "${DUKTAPE_SOURCE_DIR}/${f} missing: install duktape-dev")
  endif()
endforeach()
# The executor's interrupt counter is reached only between instructions,
# every 256K of them, and one instruction can call a built-in that works for
# minutes. So the copy checks the deadline inside every loop of a built-in,
# the regular-expression compiler and matcher, and the lexer whose work can
# grow faster than its input or run for seconds without reading a property
# (an audit of duktape.c found them; tests/script lists a call for each):
# - every property read, write and existence test (every built-in loop over
#   an array or object does one);
# - the naive string searches of indexOf, lastIndexOf, includes,
#   replace(string) and split(string), quadratic in the worst case;
# - the insertion sort of an object's index keys (Object.keys, for-in);
# - the regexp compiler: each token, the case-folding of a class's ranges
#   under /i (a code point at a time), the copies of a bounded quantifier's
#   atom; the matcher: each step, each range of a class, each character of
#   a back reference;
# - case conversion of long texts and the sort's string comparisons.
# Large allocations and long string comparisons also count against the
# executor's counter, so that an instruction that moves megabytes brings the
# next check closer; and once the deadline has passed, an allocation that
# fails does not go on collecting garbage ten times over (it only makes the
# executor check at its next instruction). Each patch must apply exactly once.
file(READ ${DUKTAPE_SOURCE_DIR}/duktape.c DUKTAPE_SOURCE)
function(duktape_patch original patched)
  string(FIND "${DUKTAPE_SOURCE}" "${original}" first)
  string(FIND "${DUKTAPE_SOURCE}" "${original}" final REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL final)
    message(FATAL_ERROR "duktape.c: the patch point '${original}' is not there exactly once")
  endif()
  string(REPLACE "${original}" "${patched}" patched_source "${DUKTAPE_SOURCE}")
  set(DUKTAPE_SOURCE "${patched_source}" PARENT_SCOPE)
endfunction()
# A deadline check right after the line, with the engine thread named so.
function(duktape_check_after original thread)
  duktape_patch("${original}" "${original} EXAMTEXT_DUK_LOOP_CHECK(${thread});")
  set(DUKTAPE_SOURCE "${DUKTAPE_SOURCE}" PARENT_SCOPE)
endfunction()
duktape_check_after("DUK_STATS_INC(thr->heap, stats_getprop_all);" thr)
duktape_check_after("DUK_STATS_INC(thr->heap, stats_putprop_all);" thr)
duktape_patch("DUK_DDD(DUK_DDDPRINT(\"hasprop: thr=%p, obj=%p, key=%p (obj -> %!T, key -> %!T)\","
              "EXAMTEXT_DUK_LOOP_CHECK(thr); DUK_DDD(DUK_DDDPRINT(\"hasprop: thr=%p, obj=%p, key=%p (obj -> %!T, key -> %!T)\",")
duktape_check_after("re_ctx->steps_count++;" re_ctx->thr)
duktape_check_after("duk_small_int_t expect) {\n\tduk_hthread *thr = comp_ctx->thr;" thr)
duktape_check_after("if ((t == firstbyte) && ((duk_size_t) (p_end - p) >= (duk_size_t) q_blen)) {" thr)
duktape_check_after("match_start_coff = 0;\n\n\t\t\twhile (p <= p_end) {" thr)
duktape_check_after("DUK_ASSERT(q_blen > 0); /* no issues with empty memcmp() */" thr)
duktape_check_after("for (idx_insert = idx - 1; idx_insert >= idx_start; idx_insert--) {" thr)
duktape_check_after("for (i = r1 + 1; i <= r2;) {" re_ctx->thr)
duktape_check_after("duk_lexer_parse_re_token(&re_ctx->lex, &re_ctx->curr_token);" re_ctx->thr)
duktape_check_after("while (tmp_qmin > 0) {" re_ctx->thr)
duktape_check_after("while (tmp_qmax > 0) {" re_ctx->thr)
duktape_check_after("r1 = (duk_codepoint_t) duk__bc_get_u32(re_ctx, &pc);" re_ctx->thr)
duktape_check_after("c1 = duk__inp_get_cp(re_ctx, &p);" re_ctx->thr)
duktape_check_after("DUK_BW_ENSURE(thr, bw, 8 * DUK_UNICODE_MAX_XUTF8_LENGTH);" thr)
duktape_patch("\t10 /* Retry allocation after mark-and-sweep for this \\"
              "\tEXAMTEXT_DUK_GC_RETRIES(heap) /* Retry allocation after mark-and-sweep for this \\")
duktape_patch("DUK_INTERNAL DUK_INLINE_PERF DUK_HOT void *duk_heap_mem_alloc(duk_heap *heap, duk_size_t size) {"
              "DUK_INTERNAL DUK_INLINE_PERF DUK_HOT void *duk_heap_mem_alloc(duk_heap *heap, duk_size_t size) {\n\tEXAMTEXT_DUK_CHARGE_HEAP(heap, size);")
duktape_patch("DUK_INTERNAL DUK_INLINE_PERF DUK_HOT void *duk_heap_mem_realloc(duk_heap *heap, void *ptr, duk_size_t newsize) {"
              "DUK_INTERNAL DUK_INLINE_PERF DUK_HOT void *duk_heap_mem_realloc(duk_heap *heap, void *ptr, duk_size_t newsize) {\n\tEXAMTEXT_DUK_CHARGE_HEAP(heap, newsize);")
duktape_patch("rc = duk_js_string_compare(h1, h2);"
              "EXAMTEXT_DUK_CHARGE(thr, DUK_HSTRING_GET_BYTELEN(h1)); rc = duk_js_string_compare(h1, h2);")
duktape_patch("ret = duk_js_string_compare(h1, h2); /* retval is directly usable */"
              "EXAMTEXT_DUK_CHARGE(thr, DUK_HSTRING_GET_BYTELEN(h1)); EXAMTEXT_DUK_LOOP_CHECK(thr); ret = duk_js_string_compare(h1, h2); /* retval is directly usable */")
# The compiler counts its recursion but never asks about the native stack:
# a few thousand nested brackets or functions overran a small stack.
duktape_patch("DUK_ASSERT(comp_ctx->recursion_depth >= 0);\n\tif (comp_ctx->recursion_depth >= comp_ctx->recursion_limit) {"
              "DUK_ASSERT(comp_ctx->recursion_depth >= 0);\n\tduk_native_stack_check(comp_ctx->thr);\n\tif (comp_ctx->recursion_depth >= comp_ctx->recursion_limit) {")
# Marking recurses only so deep and then rescans the whole heap from where
# it stopped: a long chain of objects made every collection quadratic
# (seconds, inside one call, where no deadline can stop it). It now goes as
# deep as the native stack allows, and never less deep than it did.
duktape_patch("if (heap->ms_recursion_depth >= DUK_USE_MARK_AND_SWEEP_RECLIMIT) {"
              "if (heap->ms_recursion_depth >= DUK_USE_MARK_AND_SWEEP_RECLIMIT || (heap->ms_recursion_depth >= 256 && examtext_duk_native_stack_low())) {")
# After calling the fatal handler (which throws here), the engine spins in
# an empty loop. Wine's unwinder appears to take that loop's jump, right after the
# call, for an epilogue and loses the frames: the handler's exception never
# reached the layer's catch and the thread spun for ever. On Windows the
# call is followed by abort() instead, which is never reached.
duktape_patch("DUK_D(DUK_DPRINT(\"fatal error handler returned, all bets are off!\"));"
              "DUK_D(DUK_DPRINT(\"fatal error handler returned, all bets are off!\")); EXAMTEXT_DUK_AFTER_FATAL();")
# Written through a scratch file so that an unchanged copy is not rebuilt.
file(WRITE ${DUKTAPE_COPY_DIR}/duktape.cpp.new "${DUKTAPE_SOURCE}")
configure_file(${DUKTAPE_COPY_DIR}/duktape.cpp.new ${DUKTAPE_COPY_DIR}/duktape.cpp COPYONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${DUKTAPE_SOURCE_DIR}/duktape.c)
configure_file(${DUKTAPE_SOURCE_DIR}/duktape.h ${DUKTAPE_COPY_DIR}/duktape.h COPYONLY)

set(DUKTAPE_OVERRIDES [=[
/* examtext: bounds for untrusted scripts (see cmake/Duktape.cmake). */
#if !defined(__cplusplus)
#error "Duktape is configured for C++ exceptions: compile and include it as C++"
#endif
#define DUK_USE_CPP_EXCEPTIONS
#define DUK_USE_INTERRUPT_COUNTER
extern "C++" int examtext_duk_timed_out(void *heap_udata);
extern "C++" int examtext_duk_native_stack_low(void);
#define DUK_USE_EXEC_TIMEOUT_CHECK(udata) examtext_duk_timed_out((udata))
extern "C++" int examtext_duk_loop_check(void *heap_udata);
extern "C++" int examtext_duk_past_deadline(void *heap_udata);
/* Not while the engine makes an error: the timeout would become a double error. */
#define EXAMTEXT_DUK_LOOP_CHECK(thr) do { \
    if (!(thr)->heap->creating_error && examtext_duk_loop_check((thr)->heap->heap_udata)) { \
      DUK_ERROR_RANGE((thr), "execution timeout"); \
    } \
  } while (0)
/* Work in bytes brought to the executor's countdown to its next check. */
#define EXAMTEXT_DUK_CHARGE(thr, bytes) ((thr)->interrupt_counter -= (duk_int_t) ((bytes) >> 8))
#define EXAMTEXT_DUK_CHARGE_HEAP(heap, bytes) do { \
    if ((bytes) >= 4096 && (heap)->curr_thread) { EXAMTEXT_DUK_CHARGE((heap)->curr_thread, (bytes)); } \
  } while (0)
/* Past the deadline a failed allocation collects no more, and the executor
   checks at its next instruction. */
#define EXAMTEXT_DUK_GC_RETRIES(heap) (examtext_duk_past_deadline((heap)->heap_udata) ? \
    ((heap)->curr_thread ? ((heap)->curr_thread->interrupt_counter = 0) : 0) : 10)
/* Strings hashed over every byte: a sparse hash let a page make thousands of
   texts that collide, each interned in a time that grew with all the others. */
#define DUK_USE_STRHASH_DENSE
/* Marking goes as deep as the native stack allows (see the patch above). */
#undef DUK_USE_MARK_AND_SWEEP_RECLIMIT
#define DUK_USE_MARK_AND_SWEEP_RECLIMIT 1000000
#define DUK_USE_NATIVE_STACK_CHECK() examtext_duk_native_stack_low()
#if defined(_WIN32)
#define EXAMTEXT_DUK_AFTER_FATAL() abort()
#else
#define EXAMTEXT_DUK_AFTER_FATAL() do {} while (0)
#endif
]=])
file(READ ${DUKTAPE_SOURCE_DIR}/duk_config.h DUKTAPE_CONFIG)
string(FIND "${DUKTAPE_CONFIG}" "/* __OVERRIDE_DEFINES__ */" DUKTAPE_MARKER)
if(DUKTAPE_MARKER EQUAL -1)
  message(FATAL_ERROR "duk_config.h has no override marker")
endif()
string(REPLACE "/* __OVERRIDE_DEFINES__ */" "${DUKTAPE_OVERRIDES}" DUKTAPE_CONFIG "${DUKTAPE_CONFIG}")
# Written only when it changes, so a re-configure does not rebuild the engine.
file(CONFIGURE OUTPUT ${DUKTAPE_COPY_DIR}/duk_config.h CONTENT "${DUKTAPE_CONFIG}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${DUKTAPE_SOURCE_DIR}/duk_config.h)

add_library(duktape STATIC ${DUKTAPE_COPY_DIR}/duktape.cpp)
target_include_directories(duktape SYSTEM PUBLIC ${DUKTAPE_COPY_DIR})
target_compile_options(duktape PRIVATE -w -O2)
# The engine turns doubles into integers by casting and comparing back (an
# array index, a length), out-of-range values included: defined on every
# target we build for, but undefined in C, which clang's UBSan reports.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(duktape PRIVATE -fno-sanitize=float-cast-overflow)
endif()
# Fuzzing aims at our code: the engine is not traced for coverage, which
# would cost most of every run that starts an instance.
if(EXAMTEXT_FUZZ)
  target_compile_options(duktape PRIVATE -fno-sanitize=fuzzer-no-link)
endif()
target_link_libraries(duktape PUBLIC m)
set_target_properties(duktape PROPERTIES POSITION_INDEPENDENT_CODE ON)
