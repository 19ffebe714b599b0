# SPDX-License-Identifier: GPL-3.0-or-later
# The two commands: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
# The second build: every test again under AddressSanitizer and
# UndefinedBehaviorSanitizer, with the libFuzzer targets (clang). The build
# without X11 support is a part of the first (the library's X11 sources again,
# the unit suites linked against them), and the package's is $(BUILD)/deb.
SANITIZED ?= build-asan
PACKAGE ?= build-deb
# The lint's build: every warning, -Wshadow among them, an error.
LINTED ?= build-lint
FUZZ_SECONDS ?= 300
# Every test of both builds but the package's, side by side in one CTest
# run, TEST_JOBS at a time: a test folder whose CTestTestfile.cmake, written
# by the plain build's configure, holds both builds' tests (the sanitized
# build's scenarios named NAME_asan).
BOTH = $(BUILD)/both
SOAK_EVENTS ?= 2000000
JOBS ?= $(shell nproc)
# Most tests wait, on their servers, their processes or a game's clock:
# eight at once for each job, at most 16.
TEST_JOBS ?= $(shell n=$$(( 8 * $(JOBS) )); [ $$n -le 16 ] || n=16; echo $$n)
# The package builds of the install check take it too.
export JOBS
# Every build of ours through ccache when it is installed (`make setup-test`
# installs it), its results shared with clones in other folders.
CCACHE_ARGS = -DTORGOVANT_CCACHE=$(if $(shell command -v ccache),ON,OFF)
# Each stage of `make test` and its seconds, printed at its end with the
# checks that could not run here (NOTES).
STAGES = $(BUILD)/stages.txt
NOTES = $(BUILD)/skipped.txt
STAGE = tools/stage.sh $(STAGES)
PREFIX ?= $(HOME)/.local
CMAKE ?= cmake

.PHONY: all setup setup-check setup-test configure configure-sanitized configure-nox11 build program run check test deb bench fuzz soak install uninstall clean format lint test-debian13

all: build

setup:
	@tools/setup-deps.sh run

setup-check:
	@tools/setup-deps.sh check

setup-test:
	@tools/setup-deps.sh test

# Qt's headers precompiled once for a build's library, program, tools and
# benchmarks: that saves a second of every compile, but it is the first `make
# program`'s longest step, 7.5 s before any source. With eight cores or more
# (nproc, the cores this make may use, whatever JOBS says) the program's own
# sources compile sooner without it, side by side, so every command leaves it
# out of $(BUILD) there, and `make run` after `make check` or `make test`, or
# the other way, rebuilds nothing that did not change.
NO_PCH = $(if $(filter-out 1 2 3 4 5 6 7,$(shell nproc)),ON,OFF)
configure:
	@$(CMAKE) -S . -B $(BUILD) -G Ninja $(CCACHE_ARGS) -DCMAKE_DISABLE_PRECOMPILE_HEADERS=$(NO_PCH) \
	    -DTORGOVANT_SANITIZED_BUILD=$(abspath $(SANITIZED)) $(CMAKE_ARGS) >/dev/null

# Its scenarios are driven by the plain build's harness. No precompiled
# headers: clang is given them by options ccache does not make relative to
# the clone, so no compile that reads them was ever found by another clone;
# without them a warm build takes a third of the time (15 s against 42 s on
# two cores), and a cold one 12 s more.
configure-sanitized:
	@CC=clang CXX=clang++ $(CMAKE) -S . -B $(SANITIZED) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DTORGOVANT_SANITIZE=ON -DTORGOVANT_FUZZ=ON $(CCACHE_ARGS) -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON \
	    -DTORGOVANT_E2E_HARNESS=$(abspath $(BUILD))/tests/tst_e2e $(CMAKE_ARGS) >/dev/null

# A tree configured without X11 support, as on a desktop without libxcb's
# headers; `make test` configures it, and builds its sources in $(BUILD).
configure-nox11:
	@$(CMAKE) -S . -B $(BUILD)/nox11 -G Ninja -DTORGOVANT_X11=OFF $(CCACHE_ARGS) $(CMAKE_ARGS) >/dev/null

build: setup configure
	@$(CMAKE) --build $(BUILD) -j $(JOBS)

# The program alone, without the tests: what `make run` starts.
program: setup configure
	@CCACHE_DEPEND=1 $(CMAKE) --build $(BUILD) -j $(JOBS) --target torgovant

run: program
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	    echo "make run: no display to show the game on (DISPLAY and WAYLAND_DISPLAY are unset)" >&2; \
	    exit 1; \
	fi
	@$(BUILD)/torgovant

# The inner loop of development: the unit suites of the first build only,
# asking only for the packages they need.
check: setup-check configure
	@$(CMAKE) --build $(BUILD) -j $(JOBS) --target unit_suites
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -L unit

# The whole gate, every build before any test, so that a compile error fails
# it in its first minutes. The plain build is the lint's too: every warning an
# error, as `make lint` has it, so that a two-core machine builds the program
# once less. It holds the build without X11 and the benchmarks, which are
# built, not run.
test: setup-test
	@mkdir -p $(BUILD) && : > $(STAGES) && rm -f $(NOTES)
	@$(STAGE) "lint: format" tools/check-format.sh --note $(NOTES)
	@$(STAGE) "configure" $(MAKE) --no-print-directory configure configure-sanitized configure-nox11 \
	    CMAKE_ARGS="$(CMAKE_ARGS) -DTORGOVANT_WERROR=ON"
	@$(STAGE) "build: plain, without X11, benchmarks" $(CMAKE) --build $(BUILD) -j $(JOBS)
	@$(STAGE) "build: sanitized, fuzz targets" $(CMAKE) --build $(SANITIZED) -j $(JOBS)
	@$(STAGE) "build: package tree, record tool" sh -c 'env -u SOURCE_DATE_EPOCH \
	    tools/make-deb.sh --tree . $(BUILD)/deb >/dev/null && $(CMAKE) --build $(BUILD)/deb -j $(JOBS) --target record_tool'
	@$(STAGE) "tests: suites, scenarios, install checks, both builds" \
	    ctest --test-dir $(BOTH) --output-on-failure -j $(TEST_JOBS) -LE '^package$$'
	@$(STAGE) "package: lintian, layout, reproducibility" env TORGOVANT_GATE_NOTES=$(abspath $(NOTES)) \
	    ctest --test-dir $(BUILD) --output-on-failure -L '^package$$'
	@$(STAGE) --report $(NOTES)

# `make test` again on Debian 13, in a minimal root kept in $(DEBIAN13_ROOT)
# between runs, on a clean clone of what is committed here.
DEBIAN13_ROOT ?= $(BUILD)/debian13
test-debian13: setup-test
	@tools/test-debian13.sh $(abspath $(DEBIAN13_ROOT)) JOBS=$(JOBS)

# The Debian package, into $(BUILD)/, from a release build of its own.
deb:
	@tools/setup-deps.sh deb
	@JOBS=$(JOBS) tools/make-deb.sh . $(PACKAGE) $(BUILD)

fuzz: setup-test configure-sanitized
	@$(CMAKE) --build $(SANITIZED) -j $(JOBS) --target fuzz_numberfield fuzz_recordfile
	@. $(SANITIZED)/sanitizers.sh && for target in numberfield recordfile; do \
	    echo "fuzz_$$target for $(FUZZ_SECONDS) s"; \
	    TMPDIR=$(SANITIZED) $(SANITIZED)/tests/fuzz/fuzz_$$target \
	        -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -rss_limit_mb=2048 -print_final_stats=1 \
	        $(SANITIZED)/tests/fuzz/corpus-$$target tests/fuzz/corpus/$$target || exit 1; \
	done

soak: setup-test configure-sanitized
	@$(CMAKE) --build $(SANITIZED) -j $(JOBS) --target tst_soak
	@. $(SANITIZED)/sanitizers.sh && TORGOVANT_SOAK_EVENTS=$(SOAK_EVENTS) QT_QPA_PLATFORM=offscreen \
	    $(SANITIZED)/tests/tst_soak

bench: setup-test configure
	@$(CMAKE) --build $(BUILD) -j $(JOBS) --target bench_all
	@# The handlers are timed also when a figure misses its goal; the status says so.
	@$(BUILD)/bench/torgovant-bench; status=$$?; \
	    QT_QPA_PLATFORM=offscreen $(BUILD)/bench/bench_handlers -maxwarnings 0 | grep -E 'RESULT|msecs|repaints' | sed 's/^ *//'; \
	    exit $$status

install: program
	@$(CMAKE) --build $(BUILD) -j $(JOBS) --target documents
	@$(CMAKE) --install $(BUILD) --prefix "$(PREFIX)"
	@cp $(BUILD)/install_manifest.txt $(BUILD)/installed-files.txt
	@echo "Installed: $(PREFIX)/bin/torgovant; the record is kept in $(PREFIX)/lib/torgovant/ntgv.tgv"

uninstall:
	@dist/uninstall.sh $(BUILD)/installed-files.txt

format:
	@tools/check-format.sh --fix

# Fails at once on a misformatted source or on any warning of the build.
lint: setup-test
	@tools/check-format.sh
	@$(CMAKE) -S . -B $(LINTED) -G Ninja -DTORGOVANT_WERROR=ON $(CCACHE_ARGS) >/dev/null
	@$(CMAKE) --build $(LINTED) -j $(JOBS)

clean:
	@rm -rf $(BUILD) $(SANITIZED) $(PACKAGE) $(LINTED)
