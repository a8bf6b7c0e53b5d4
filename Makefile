# Entry points for a fresh Debian 12 machine: `make run` and `make test`.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# One Windows tree per architecture: build-windows-x64, build-windows-x86.
WINDOWS_BUILD ?= build-windows
WINDOWS_ARCHS ?= x64 x86
FUZZ_SECONDS ?= 60
FUZZ_RUNS ?= 0

.PHONY: deps build run test test-shuffled test-asan bench fuzz duktape-sites windows test-windows dist-windows deb test-deb clean

deps:
	@bash tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash tools/run-program.sh $(BUILD)/app/examtext

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Every test program once more, its tests in a random order.
test-shuffled: build
	@bash tools/run-shuffled.sh $(BUILD)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DEXAMTEXT_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@bash tools/install-deps.sh bench
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

# Each fuzz target for FUZZ_SECONDS (or FUZZ_RUNS executions), clang-built.
fuzz: deps
	@bash tools/install-deps.sh fuzz
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEXAMTEXT_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_text fuzz_pipeline fuzz_json fuzz_differential fuzz_numbers fuzz_builtins
	@bash tools/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_RUNS)

# Each patched site of the engine switched off in turn, and the test that
# its patch names seen failing (cmake/duktape-patches, tools/duktape-sites.sh).
duktape-sites: deps
	@bash tools/duktape-sites.sh $(abspath build-sites)

# The Windows programs, cross-built with mingw-w64 for x64 and x86 (the
# Linux build gives the code page tables that the cross-check compares and
# the CLI it is compared with), and their tests under Wine.
windows: build
	@bash tools/install-deps.sh windows
	@for arch in $(WINDOWS_ARCHS); do \
	  toolchain=cmake/mingw-w64-x86_64.cmake; [ $$arch = x86 ] && toolchain=cmake/mingw-w64-i686.cmake; \
	  cmake -S . -B $(WINDOWS_BUILD)-$$arch -DCMAKE_TOOLCHAIN_FILE=$$toolchain -DCMAKE_BUILD_TYPE=Release \
	    -DEXAMTEXT_HOST_GBK_TABLES=$(abspath $(BUILD))/platform/core/gbk_tables.cpp \
	    -DEXAMTEXT_HOST_CLI=$(abspath $(BUILD))/app/examtext-cli \
	    -DEXAMTEXT_HOST_PAGE_TOOL=$(abspath $(BUILD))/tests/examtext_test_page && \
	  cmake --build $(WINDOWS_BUILD)-$$arch -j $(JOBS) || exit 1; \
	done

test-windows: windows
	@status=0; for arch in $(WINDOWS_ARCHS); do \
	  echo "== Windows $$arch, under Wine"; \
	  (cd $(WINDOWS_BUILD)-$$arch && ctest --output-on-failure -j $(JOBS)) || status=1; \
	done; exit $$status

# The Debian package, from the install rules, checked with lintian.
deb: build
	@bash tools/install-deps.sh deb
	@bash tools/make-deb.sh $(BUILD)

# The package installed into a fresh Debian 12 root (debootstrap, cached in
# the build tree) and used there; skipped where no root can be made, but
# never in CI (CI=true), whose machine can make one: there a skip fails.
test-deb: deb
	@bash tools/test-deb.sh $(BUILD); status=$$?; \
	  if [ $$status -eq 77 ]; then \
	    if [ "$${CI:-}" = true ]; then echo "test-deb: FAILED (skipped, and CI must test the package)"; exit 1; fi; \
	    echo "test-deb: SKIPPED (no Debian root can be made here)"; exit 0; \
	  fi; \
	  exit $$status

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) build-sites $(WINDOWS_BUILD)-x64 $(WINDOWS_BUILD)-x86

# One zip per architecture: the two Windows programs, the sample pages and
# a README in Chinese and English.
dist-windows: windows
	@for arch in $(WINDOWS_ARCHS); do \
	  out=$(WINDOWS_BUILD)-$$arch/dist && rm -rf $$out && mkdir -p $$out/examtext/samples && \
	  cp $(WINDOWS_BUILD)-$$arch/app/examtext.exe $(WINDOWS_BUILD)-$$arch/app/examtext-cli.exe $$out/examtext/ && \
	  cp samples/*.html samples/expected-output.txt $$out/examtext/samples/ && \
	  cp dist/README-windows.txt $$out/examtext/README.txt && \
	  version=$$(sed -n 's/^project(examtext VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt) && \
	  zip=examtext-$$version-windows-$$arch.zip && \
	  (cd $$out && rm -f ../$$zip && LC_ALL=C.UTF-8 cmake -E tar cf ../$$zip --format=zip examtext) && \
	  echo "$(WINDOWS_BUILD)-$$arch/$$zip" || exit 1; \
	done
