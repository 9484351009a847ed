# Everyday entry points. `make run` and `make test` do all set-up on a fresh Debian machine.
JOBS ?= $(shell nproc)
BUILD ?= build
TEST_BUILD ?= build-test
BENCH_BUILD ?= build-bench
RUN_ARGS ?=

CLANG_BUILD ?= build-clang
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZERS = FlatRecordFuzz ServerMessageFuzz ClientMessageFuzz LocalStoreFuzz CommandListFuzz
.PHONY: deps build run test test-only layers clang-libs fuzz bench clean

deps:
	tools/install-deps

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# With a display the game opens its window; without one two computer players fight a
# battle headless (its command list goes to out/battle.txt) and a screenshot of the title
# screen is written.
run: deps build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD)/bin/vexmoor $(RUN_ARGS); \
	else \
	  mkdir -p out && \
	  $(BUILD)/bin/vexmoor battle --headless --out out/battle.txt $(RUN_ARGS) && \
	  $(BUILD)/bin/vexmoor --screenshot out/screen.png; \
	fi

# Tests run under AddressSanitizer and UndefinedBehaviorSanitizer.
$(TEST_BUILD)/CMakeCache.txt:
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=ON

# The whole check: no include runs up the layers, the sanitized tests, a minute of fuzzing
# for each reader of outside input (FUZZ_SECONDS), then the libraries built with clang too.
test: deps layers test-only fuzz clang-libs

layers:
	tools/layers.sh

# Every test runs once: a test that fails has found something, in the code or in itself.
test-only: $(TEST_BUILD)/CMakeCache.txt
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

# The libraries built with clang as well: a second compiler finds what the
# first lets pass. No tests, no sanitizers, so it costs only the compile.
$(CLANG_BUILD)/CMakeCache.txt:
	CC=clang CXX=clang++ cmake -S . -B $(CLANG_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=OFF

clang-libs: $(CLANG_BUILD)/CMakeCache.txt
	cmake --build $(CLANG_BUILD) -j $(JOBS) --target vx_core vx_platform vx_window vx_foundation vx_rules vx_view vx_missions vx_shell vx_server

# Benchmarks build optimized and without sanitizers.
$(BENCH_BUILD)/CMakeCache.txt:
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DVX_BUILD_TESTS=OFF

bench: deps $(BENCH_BUILD)/CMakeCache.txt
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	for b in $(BENCH_BUILD)/bin/bench_*; do echo "== $$b"; $$b $(BENCH_ARGS) || exit 1; done

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(BENCH_BUILD) $(CLANG_BUILD) $(FUZZ_BUILD)

# libFuzzer targets (tests/fuzz), built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, each run for FUZZ_SECONDS from its seeds. The seeds stay as
# they are; what a run finds goes to a corpus in the build folder, kept for the next run,
# and an input that fails is written beside it and named in the output.
$(FUZZ_BUILD)/CMakeCache.txt:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_FUZZ=ON -DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=OFF

fuzz: $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZERS)
	@for f in $(FUZZERS); do \
	  echo "fuzz: $$f for $(FUZZ_SECONDS) s"; \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$f && \
	  $(FUZZ_BUILD)/bin/$$f -max_total_time=$(FUZZ_SECONDS) -timeout=60 -rss_limit_mb=4096 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/$$f- $(FUZZ_BUILD)/corpus/$$f tests/fuzz/corpus/$$f || exit 1; \
	done
