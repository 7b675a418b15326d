# Brindlow: `make run` builds and starts the program, `make test` builds and runs every test.
# `make install` (PREFIX, DESTDIR), `make uninstall` and `make package` (a Debian package) as
# a Unix program has them.
BUILD ?= build
DATA ?= data
PREFIX ?= /usr/local
DESTDIR ?=
# `make install` and `make package` build the programs alone, each in a build directory of its
# own: a root `make install` leaves the user's build directory as it was, and the package has
# none of the tests.
INSTALL_BUILD ?= $(BUILD)-install
PACKAGE_BUILD ?= $(BUILD)-package
# The package's Maintainer field: MAINTAINER='Name <address>', else DEBFULLNAME and DEBEMAIL
# as Debian's own tools take them, else a placeholder for the one who builds the package
# (CMakeLists.txt).
MAINTAINER ?= $(if $(DEBEMAIL),$(or $(DEBFULLNAME),Brindlow maintainers) <$(DEBEMAIL)>)
export BRINDLOW_MAINTAINER := $(MAINTAINER)
# DATA reaches the program through the environment, unexpanded by make or the shell: any
# byte but NUL (make itself drops leading blanks of a value on its command line).
export BRINDLOW_RUN_DATA := $(value DATA)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# What the program needs to be built; what brindlow-convert needs besides; and what the tests
# need besides (the real mail and CardDAV clients among them).
RUN_PACKAGES := g++ cmake make libncurses-dev
CONVERT_PACKAGES := libicu-dev nlohmann-json3-dev iso-codes
TEST_PACKAGES := $(RUN_PACKAGES) $(CONVERT_PACKAGES) libgtest-dev libbenchmark-dev tmux locales \
                 mandoc dpkg-dev lintian khard abook vdirsyncer radicale curl mutt
# dpkg-shlibdeps finds the package's Depends.
PACKAGE_PACKAGES := $(RUN_PACKAGES) $(CONVERT_PACKAGES) dpkg-dev
# The fuzz build: clang and its runtime, which holds libFuzzer and the sanitizers.
FUZZ_PACKAGES := clang libclang-rt-dev $(RUN_PACKAGES) $(CONVERT_PACKAGES)
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# The programs that `make install` and `make package` build and install; `make run` builds
# only the first.
PROGRAMS := brindlow brindlow-convert

# Builds the targets given in the build directory $(2) (else BUILD), quietly: the build's own
# report is shown when it fails.
quiet-build = cmake --build "$(or $(2),$(BUILD))" -j $(JOBS) $(foreach t,$(1),--target $(t)) \
	>"$(or $(2),$(BUILD))/build.log" 2>&1 || { cat "$(or $(2),$(BUILD))/build.log"; exit 1; }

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

# DATA is used as given, blanks, quotes and dollars all; a relative one is below the checkout,
# and given as an absolute path so that no name is taken for an option.
run: program
	@mkdir -p -- "$$BRINDLOW_RUN_DATA"
	@case $$BRINDLOW_RUN_DATA in /*) data=$$BRINDLOW_RUN_DATA ;; *) data=$$PWD/$$BRINDLOW_RUN_DATA ;; \
	esac; exec "$(BUILD)/brindlow" "$$data"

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

# The programs alone, for a prefix, in a build directory of their own (the prefix is compiled
# in, for the help texts, and the source tree left out), never configured with the tests.
dist-build = ./tools/ensure-packages $(CONVERT_PACKAGES) && \
	cmake -S . -B "$(1)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINDLOW_TESTS=OFF -DBRINDLOW_BENCH=OFF \
	-DBRINDLOW_TEXTS_FROM_SOURCE=OFF \
	-DCMAKE_INSTALL_PREFIX="$(2)" -DBRINDLOW_MAINTAINER="$$BRINDLOW_MAINTAINER" >/dev/null && \
	{ [ -x "$(1)/brindlow" ] || echo "Building Brindlow in $(1) (the first time takes a minute)..."; } && \
	$(call quiet-build,$(PROGRAMS),$(1))

install: deps
	@$(call dist-build,$(INSTALL_BUILD),$(PREFIX))
	@DESTDIR="$(DESTDIR)" cmake --install "$(INSTALL_BUILD)" >"$(INSTALL_BUILD)/install.log" 2>&1 \
		|| { cat "$(INSTALL_BUILD)/install.log"; exit 1; }
	@{ cat "$(INSTALL_BUILD)/install_manifest.txt"; echo; } | sed '/^$$/d; s|^|$(DESTDIR)|' \
		>"$(INSTALL_BUILD)/installed-files.txt"
	@echo "Installed in $(DESTDIR)$(PREFIX); make uninstall removes it."

# Removes what the last `make install` put in place (DESTDIR included).
uninstall:
	@./tools/uninstall "$(INSTALL_BUILD)/installed-files.txt"

package: deps
	@./tools/ensure-packages $(PACKAGE_PACKAGES)
	@$(call dist-build,$(PACKAGE_BUILD),/usr)
	@cd "$(PACKAGE_BUILD)" && cpack -G DEB >cpack.log 2>&1 || { cat cpack.log; exit 1; }
	@ls "$(PACKAGE_BUILD)"/*.deb

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf "$(BUILD)" "$(INSTALL_BUILD)" "$(PACKAGE_BUILD)" build-sanitize "$(FUZZ_BUILD)"
