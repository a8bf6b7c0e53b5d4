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
# The executor's interrupt counter is not reached from inside built-ins (a
# join over a huge sparse array), the regular-expression matcher or the
# compiler, so the copy checks the deadline there too: at every property
# read and write (which every built-in loop over an array or object does),
# at every step of the matcher, and at every token of the lexer. Each patch
# must apply exactly once.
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
duktape_patch("DUK_STATS_INC(thr->heap, stats_getprop_all);"
              "DUK_STATS_INC(thr->heap, stats_getprop_all); EXAMTEXT_DUK_LOOP_CHECK(thr);")
duktape_patch("DUK_STATS_INC(thr->heap, stats_putprop_all);"
              "DUK_STATS_INC(thr->heap, stats_putprop_all); EXAMTEXT_DUK_LOOP_CHECK(thr);")
duktape_patch("re_ctx->steps_count++;" "re_ctx->steps_count++; EXAMTEXT_DUK_LOOP_CHECK(re_ctx->thr);")
duktape_patch("duk_small_int_t expect) {\n\tduk_hthread *thr = comp_ctx->thr;"
              "duk_small_int_t expect) {\n\tduk_hthread *thr = comp_ctx->thr; EXAMTEXT_DUK_LOOP_CHECK(thr);")
# The compiler counts its recursion but never asks about the native stack:
# a few thousand nested brackets or functions overran a small stack.
duktape_patch("DUK_ASSERT(comp_ctx->recursion_depth >= 0);\n\tif (comp_ctx->recursion_depth >= comp_ctx->recursion_limit) {"
             "DUK_ASSERT(comp_ctx->recursion_depth >= 0);\n\tduk_native_stack_check(comp_ctx->thr);\n\tif (comp_ctx->recursion_depth >= comp_ctx->recursion_limit) {")
# Tearing a heap down runs no script: the finalizers still pending are not
# called (a page's finalizer could otherwise throw and re-arm itself for ever).
duktape_patch("\tduk__free_run_finalizers(heap);" "\t/* examtext: no finalizer runs at teardown */")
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
#define EXAMTEXT_DUK_LOOP_CHECK(thr) do { \
    if (examtext_duk_loop_check((thr)->heap->heap_udata)) { DUK_ERROR_RANGE((thr), "execution timeout"); } \
  } while (0)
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
