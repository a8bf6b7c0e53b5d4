# Entry points for a fresh Debian 12 machine: `make run` and `make test`.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
WINDOWS_BUILD ?= build-windows
FUZZ_SECONDS ?= 60
FUZZ_RUNS ?= 0

.PHONY: deps build run test test-shuffled test-asan bench fuzz windows test-windows clean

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
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_text fuzz_pipeline fuzz_json fuzz_differential
	@bash tools/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_RUNS)

# The Windows programs, cross-built with mingw-w64 (the Linux build gives
# the code page tables that the cross-check compares and the CLI it is
# compared with), and their tests under Wine.
windows: build
	@bash tools/install-deps.sh windows
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DEXAMTEXT_HOST_GBK_TABLES=$(abspath $(BUILD))/platform/core/gbk_tables.cpp \
	  -DEXAMTEXT_HOST_CLI=$(abspath $(BUILD))/app/examtext-cli
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

test-windows: windows
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)
