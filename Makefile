# Brindlow: `make run` builds and starts the program, `make test` builds and runs every test.
BUILD ?= build
DATA ?= data
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES := g++ cmake make libncurses-dev libgtest-dev libbenchmark-dev tmux locales \
            libicu-dev nlohmann-json3-dev iso-codes khard abook vdirsyncer radicale mandoc
# The fuzz build: clang and its runtime, which holds libFuzzer and the sanitizers; ICU, the JSON
# library and the iso-codes tables for brindlow-convert's readers.
FUZZ_PACKAGES := clang libclang-rt-dev cmake make libncurses-dev \
                 libicu-dev nlohmann-json3-dev iso-codes
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: all run test test-sanitize fuzz bench deps fuzz-deps format clean

all: $(BUILD)/brindlow

deps:
	@./tools/ensure-packages $(PACKAGES)

$(BUILD)/Makefile: CMakeLists.txt | deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

$(BUILD)/brindlow: deps $(BUILD)/Makefile
	@cmake --build $(BUILD) -j $(JOBS)

run: $(BUILD)/brindlow
	@mkdir -p "$(DATA)"
	@$(BUILD)/brindlow "$(abspath $(DATA))"

test: $(BUILD)/brindlow
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	@cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DBRINDLOW_SANITIZE=ON -DBRINDLOW_BENCH=OFF >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	@cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

fuzz-deps:
	@./tools/ensure-packages $(FUZZ_PACKAGES)

# Every fuzz target for FUZZ_SECONDS (all at once), under AddressSanitizer and
# UndefinedBehaviorSanitizer; fails on any crash. Corpus growth and crash inputs stay in
# $(FUZZ_BUILD)/fuzz.
fuzz: fuzz-deps
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINDLOW_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@./tools/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: $(BUILD)/brindlow
	@for b in $(BUILD)/*_bench; do echo "== $$b"; $$b --benchmark_counters_tabular=true; done

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf $(BUILD) build-sanitize $(FUZZ_BUILD)
