# Brindlow: `make run` builds and starts the program, `make test` builds and runs every test.
# `make install` (PREFIX, DESTDIR), `make uninstall` and `make package` (a Debian package) as
# a Unix program has them.
BUILD ?= build
DATA ?= data
PREFIX ?= /usr/local
DESTDIR ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# What the program needs to be built; what brindlow-convert needs besides; and what the tests
# need besides (the real mail and CardDAV clients among them).
RUN_PACKAGES := g++ cmake make libncurses-dev
CONVERT_PACKAGES := libicu-dev nlohmann-json3-dev iso-codes
TEST_PACKAGES := $(RUN_PACKAGES) $(CONVERT_PACKAGES) libgtest-dev libbenchmark-dev tmux locales \
                 mandoc dpkg-dev khard abook vdirsyncer radicale curl mutt
# dpkg-shlibdeps finds the package's Depends.
PACKAGE_PACKAGES := $(RUN_PACKAGES) $(CONVERT_PACKAGES) dpkg-dev
# The fuzz build: clang and its runtime, which holds libFuzzer and the sanitizers.
FUZZ_PACKAGES := clang libclang-rt-dev $(RUN_PACKAGES) $(CONVERT_PACKAGES)
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# The programs that `make install` and `make package` build and install; `make run` builds
# only the first.
PROGRAMS := brindlow brindlow-convert

# Builds the targets given, quietly: the build's own report is shown when it fails.
quiet-build = cmake --build "$(BUILD)" -j $(JOBS) $(foreach t,$(1),--target $(t)) \
	>"$(BUILD)/build.log" 2>&1 || { cat "$(BUILD)/build.log"; exit 1; }

.PHONY: all run test test-sanitize bench deps test-deps program programs install uninstall \
	package fuzz fuzz-deps format clean

all: programs

deps:
	@./tools/ensure-packages $(RUN_PACKAGES)

test-deps:
	@./tools/ensure-packages $(TEST_PACKAGES)

$(BUILD)/Makefile: CMakeLists.txt | deps
	@cmake -S . -B "$(BUILD)" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# The program alone, and every program: nothing of the tests, and nothing said when there is
# nothing to build.
program: deps $(BUILD)/Makefile
	@[ -x "$(BUILD)/brindlow" ] || echo "Building Brindlow (the first time takes a minute)..."
	@$(call quiet-build,brindlow)

# brindlow-convert needs libraries that the program does not; a build configured without them
# is configured again once they are there.
programs: deps $(BUILD)/Makefile
	@./tools/ensure-packages $(CONVERT_PACKAGES)
	@cmake -S . -B "$(BUILD)" >/dev/null
	@$(call quiet-build,$(PROGRAMS))

# DATA is used as given, blanks and all; a relative one is below the checkout. The program
# starts from the checkout's root, where the help texts are.
run: program
	@mkdir -p -- "$(DATA)"
	@"$(BUILD)/brindlow" "$$(cd -- "$(DATA)" && pwd)"

test: test-deps
	@cmake -S . -B "$(BUILD)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINDLOW_TESTS=ON >/dev/null
	@cmake --build "$(BUILD)" -j $(JOBS)
	@cd "$(BUILD)" && ctest --output-on-failure -j $(JOBS)

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: test-deps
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

bench: test-deps
	@cmake -S . -B "$(BUILD)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINDLOW_BENCH=ON >/dev/null
	@cmake --build "$(BUILD)" -j $(JOBS)
	@for b in "$(BUILD)"/*_bench; do echo "== $$b"; $$b --benchmark_counters_tabular=true; done

# The prefix is compiled in, for the help texts; an installation moved as a whole finds them
# beside its binary all the same.
install: deps $(BUILD)/Makefile
	@cmake -S . -B "$(BUILD)" -DCMAKE_INSTALL_PREFIX="$(PREFIX)" >/dev/null
	@$(MAKE) --no-print-directory programs BUILD="$(BUILD)"
	@DESTDIR="$(DESTDIR)" cmake --install "$(BUILD)" >"$(BUILD)/install.log" 2>&1 \
		|| { cat "$(BUILD)/install.log"; exit 1; }
	@{ cat "$(BUILD)/install_manifest.txt"; echo; } | sed '/^$$/d; s|^|$(DESTDIR)|' \
		>"$(BUILD)/installed-files.txt"
	@echo "Installed in $(DESTDIR)$(PREFIX); make uninstall removes it."

# Removes what the last `make install` from this build directory put in place (DESTDIR
# included).
uninstall:
	@./tools/uninstall "$(BUILD)/installed-files.txt"

package: deps $(BUILD)/Makefile
	@./tools/ensure-packages $(PACKAGE_PACKAGES)
	@$(MAKE) --no-print-directory programs BUILD="$(BUILD)"
	@cd "$(BUILD)" && cpack -G DEB >cpack.log 2>&1 || { cat cpack.log; exit 1; }
	@ls "$(BUILD)"/*.deb

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf "$(BUILD)" build-sanitize "$(FUZZ_BUILD)"
