# Brindlow: `make run` builds and starts the program, `make test` builds and runs every test.
# `make install` (PREFIX, DESTDIR), `make uninstall` and `make package` (a Debian package) as
# a Unix program has them.
BUILD ?= build
DATA ?= data
PREFIX ?= /usr/local
DESTDIR ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# What the program needs to be built, and what the tests need besides.
RUN_PACKAGES := g++ cmake make libncurses-dev
TEST_PACKAGES := $(RUN_PACKAGES) libgtest-dev libbenchmark-dev tmux locales mandoc dpkg-dev
# dpkg-shlibdeps finds the package's Depends.
PACKAGE_PACKAGES := $(RUN_PACKAGES) dpkg-dev
# The programs that `make install` and `make package` build and install; `make run` builds
# only the first.
PROGRAMS := brindlow

# Builds the targets given, quietly: the build's own report is shown when it fails.
quiet-build = cmake --build "$(BUILD)" -j $(JOBS) $(foreach t,$(1),--target $(t)) \
	>"$(BUILD)/build.log" 2>&1 || { cat "$(BUILD)/build.log"; exit 1; }

.PHONY: all run test test-sanitize bench deps test-deps program programs install uninstall \
	package format clean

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

programs: deps $(BUILD)/Makefile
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
	@rm -rf "$(BUILD)" build-sanitize
