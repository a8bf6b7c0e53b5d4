# Duktape is built from the source that Debian's duktape-dev ships, pinned
# to the release in cmake/duktape-release.txt. The three files are copied
# into the build tree so that our configuration in the copy of duk_config.h
# is the one that duktape.c includes, and the copy of duktape.c takes our
# patches (cmake/duktape-patches, applied in order, each saying why).
#
# The engine runs untrusted scripts, so the copy is configured to bound them:
# - compiled as C++ with C++ exceptions instead of setjmp/longjmp, so that a
#   fatal error arrives as a C++ exception (duk_fatal_exception, derived from
#   std::runtime_error) that the platform layer catches at its boundary
#   instead of the process aborting;
# - an execution timeout checked through the interrupt counter, against the
#   deadline that the platform layer keeps in the heap's user data, and
#   inside the built-ins that work long within one instruction (the patches);
# - a native stack check, so deep recursion in the compiler, JSON or regexp
#   code fails with a RangeError before the C stack runs out.
# The memory bound is the platform layer's allocator, passed at heap creation.
set(DUKTAPE_SOURCE_DIR /usr/share/duktape CACHE PATH "Folder holding duktape.c")
set(DUKTAPE_COPY_DIR ${CMAKE_BINARY_DIR}/duktape)
set(DUKTAPE_PATCH_DIR ${CMAKE_CURRENT_LIST_DIR}/duktape-patches)
set(DUKTAPE_RELEASE_FILE ${CMAKE_CURRENT_LIST_DIR}/duktape-release.txt)
foreach(f duktape.c duktape.h duk_config.h)
  if(NOT EXISTS ${DUKTAPE_SOURCE_DIR}/${f})
    message(FATAL_ERROR "${DUKTAPE_SOURCE_DIR}/${f} missing: install duktape-dev")
  endif()
endforeach()

# The release the patches were made for, and no other.
file(STRINGS ${DUKTAPE_RELEASE_FILE} DUKTAPE_RELEASE REGEX "^(version|sha256) ")
foreach(line IN LISTS DUKTAPE_RELEASE)
  if(line MATCHES "^version ([0-9]+)$")
    set(expected_version ${CMAKE_MATCH_1})
  elseif(line MATCHES "^sha256 ([a-z_.]+) ([0-9a-f]+)$")
    file(SHA256 ${DUKTAPE_SOURCE_DIR}/${CMAKE_MATCH_1} actual)
    if(NOT actual STREQUAL CMAKE_MATCH_2)
      message(FATAL_ERROR "${DUKTAPE_SOURCE_DIR}/${CMAKE_MATCH_1} is not the Duktape release that the engine's "
                          "patches were made for (SHA-256 ${actual}, recorded ${CMAKE_MATCH_2} in "
                          "${DUKTAPE_RELEASE_FILE}). Run tools/duktape-reapply.sh ${DUKTAPE_SOURCE_DIR} to see "
                          "which patches still apply, and read that file for the rest.")
    endif()
  endif()
endforeach()
file(STRINGS ${DUKTAPE_SOURCE_DIR}/duktape.h version_line REGEX "^#define DUK_VERSION +[0-9]+L")
string(REGEX REPLACE "^#define DUK_VERSION +([0-9]+)L.*" "\\1" actual_version "${version_line}")
if(NOT actual_version STREQUAL expected_version)
  message(FATAL_ERROR "duktape.h says DUK_VERSION ${actual_version}; the patches were made for ${expected_version}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${DUKTAPE_RELEASE_FILE})

# The series, applied to a fresh copy: every hunk where it was made (no
# offset, no fuzz), or the build stops and names the patch.
find_program(PATCH_PROGRAM patch REQUIRED)
file(GLOB DUKTAPE_PATCHES ${DUKTAPE_PATCH_DIR}/[0-9][0-9][0-9][0-9]-*.patch)
list(SORT DUKTAPE_PATCHES)
set(work ${DUKTAPE_COPY_DIR}/patching)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
file(COPY ${DUKTAPE_SOURCE_DIR}/duktape.c DESTINATION ${work})
foreach(patch_file IN LISTS DUKTAPE_PATCHES)
  execute_process(COMMAND ${PATCH_PROGRAM} -p1 --batch --forward --fuzz=0 --no-backup-if-mismatch -i ${patch_file}
                  WORKING_DIRECTORY ${work} RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(NOT status EQUAL 0 OR said MATCHES "offset|fuzz|FAILED|reversed")
    message(FATAL_ERROR "${patch_file} does not apply cleanly to ${DUKTAPE_SOURCE_DIR}/duktape.c:\n${said}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patch_file})
endforeach()
file(READ ${work}/duktape.c DUKTAPE_SOURCE)

# A build for proving the tests can switch any one named site off while it
# runs (the environment variable EXAMTEXT_DUK_SITE_OFF; see
# tools/duktape-sites.sh); never a build that ships.
option(EXAMTEXT_DUK_SITES_SWITCHABLE "Let EXAMTEXT_DUK_SITE_OFF switch a patched site of the engine off" OFF)
string(REGEX MATCHALL "EXAMTEXT_DUK_(CHECK|CHARGE|CHARGE_HEAP|GC_RETRIES|ON)\\(([a-z_]+)" site_uses "${DUKTAPE_SOURCE}")
set(DUKTAPE_SITES "")
foreach(use IN LISTS site_uses)
  string(REGEX REPLACE ".*\\(" "" site "${use}")
  list(APPEND DUKTAPE_SITES ${site})
endforeach()
list(REMOVE_DUPLICATES DUKTAPE_SITES)
list(SORT DUKTAPE_SITES)
string(REPLACE ";" "\n" sites_lines "${DUKTAPE_SITES}")
file(WRITE ${DUKTAPE_COPY_DIR}/sites.txt "${sites_lines}\n")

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
/* Not while the engine makes an error: the timeout would become a double error.
   The error raised here is one that a script can catch, so the executor is
   made to check at its next instruction too: from there on it raises the
   timeout at every instruction, and no catch holds the script for long. */
#define EXAMTEXT_DUK_LOOP_CHECK(thr) do { \
    if (!(thr)->heap->creating_error && examtext_duk_loop_check((thr)->heap->heap_udata)) { \
      (thr)->interrupt_counter = 0; \
      DUK_ERROR_RANGE((thr), "execution timeout"); \
    } \
  } while (0)
/* Each patched site has a name (cmake/duktape-patches). A build made to
   prove the tests lets the environment switch one of them off. */
#if defined(EXAMTEXT_DUK_SITES_SWITCHABLE)
static inline int examtext_duk_site_off(const char *site) {
  static const char *off = getenv("EXAMTEXT_DUK_SITE_OFF");  /* names, by commas */
  const size_t length = strlen(site);
  for (const char *at = off; at != NULL; ) {
    if (strncmp(at, site, length) == 0 && (at[length] == ',' || at[length] == '\0')) return 1;
    at = strchr(at, ',');
    if (at != NULL) ++at;
  }
  return 0;
}
#define EXAMTEXT_DUK_ON(site) (!examtext_duk_site_off(#site))
#else
#define EXAMTEXT_DUK_ON(site) 1
#endif
#define EXAMTEXT_DUK_CHECK(site, thr) do { \
    if (EXAMTEXT_DUK_ON(site)) { EXAMTEXT_DUK_LOOP_CHECK(thr); } \
  } while (0)
/* Work in bytes brought to the executor's countdown to its next check. */
#define EXAMTEXT_DUK_CHARGE(site, thr, bytes) do { \
    if (EXAMTEXT_DUK_ON(site)) { (thr)->interrupt_counter -= (duk_int_t) ((bytes) >> 8); } \
  } while (0)
#define EXAMTEXT_DUK_CHARGE_HEAP(site, heap, bytes) do { \
    if ((bytes) >= 4096 && (heap)->curr_thread) { EXAMTEXT_DUK_CHARGE(site, (heap)->curr_thread, (bytes)); } \
  } while (0)
/* Past the deadline a failed allocation collects no more, and the executor
   checks at its next instruction. */
#define EXAMTEXT_DUK_GC_RETRIES(site, heap) ((EXAMTEXT_DUK_ON(site) && examtext_duk_past_deadline((heap)->heap_udata)) ? \
    ((heap)->curr_thread ? ((heap)->curr_thread->interrupt_counter = 0) : 0) : 10)
/* Strings hashed over every byte: a sparse hash let a page make thousands of
   texts that collide, each interned in a time that grew with all the others. */
#define DUK_USE_STRHASH_DENSE
/* Marking goes as deep as the native stack allows (see its patch). */
#undef DUK_USE_MARK_AND_SWEEP_RECLIMIT
#define DUK_USE_MARK_AND_SWEEP_RECLIMIT 1000000
#define DUK_USE_NATIVE_STACK_CHECK() examtext_duk_native_stack_low()
#if defined(_WIN32)
#define EXAMTEXT_DUK_AFTER_FATAL() abort()
#else
#define EXAMTEXT_DUK_AFTER_FATAL() do {} while (0)
#endif
]=])
# Every option set above is one that this release reads: a renamed option
# would otherwise be ignored without a word.
file(READ ${DUKTAPE_SOURCE_DIR}/duktape.c DUKTAPE_PRISTINE)
string(REGEX MATCHALL "#(define|undef) DUK_USE_[A-Z0-9_]+" our_options "${DUKTAPE_OVERRIDES}")
foreach(option IN LISTS our_options)
  string(REGEX REPLACE "^#[a-z]+ " "" option "${option}")
  string(REGEX MATCH "${option}[^A-Z0-9_]" found "${DUKTAPE_PRISTINE}")  # the whole name
  if(NOT found)
    message(FATAL_ERROR "${option}: the Duktape release does not know this option (renamed or gone?)")
  endif()
endforeach()
unset(DUKTAPE_PRISTINE)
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
# The engine's warnings are shown as our own are; those that the release
# itself raises are switched off by name, one line each.
target_compile_options(duktape PRIVATE ${EXAMTEXT_WARNINGS} -O2
  -Wno-implicit-fallthrough)  # duk_util_hashbytes.c: the hash's tail, falling through on purpose
# duk_bi_date.c: "x += y" on volatile doubles, deprecated in C++20.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(duktape PRIVATE -Wno-deprecated-volatile)
else()
  target_compile_options(duktape PRIVATE -Wno-volatile)
endif()
if(EXAMTEXT_DUK_SITES_SWITCHABLE)
  target_compile_definitions(duktape PRIVATE EXAMTEXT_DUK_SITES_SWITCHABLE)
endif()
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
