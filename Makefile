# Brindlow: `make run` builds and starts the program, `make test` builds and runs every test.
BUILD ?= build
DATA ?= data
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES := g++ cmake make libncurses-dev libgtest-dev libbenchmark-dev tmux locales \
            libicu-dev nlohmann-json3-dev iso-codes khard abook vdirsyncer radicale mutt mandoc

.PHONY: all run test test-sanitize bench deps format clean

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

bench: $(BUILD)/brindlow
	@for b in $(BUILD)/*_bench; do echo "== $$b"; $$b --benchmark_counters_tabular=true; done

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf $(BUILD) build-sanitize
