# SPDX-License-Identifier: GPL-3.0-or-later
# The two commands: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
# The second build: every test again under AddressSanitizer and
# UndefinedBehaviorSanitizer, with the libFuzzer targets (clang).
SANITIZED ?= build-asan
# The third build: without X11 support, as on a desktop without libxcb's
# headers; its unit suites run on the offscreen platform.
PORTABLE ?= build-nox11
PACKAGE ?= build-deb
# The lint's build: every warning, -Wshadow among them, an error.
LINTED ?= build-lint
FUZZ_SECONDS ?= 300
# The scenarios on a real X server, one at a time; one that passes only on a
# retry is listed at the end of `make test`.
E2E = tests/e2e/run-scenarios.sh
SOAK_EVENTS ?= 2000000
JOBS ?= $(shell nproc)
# The package builds of the install check take it too.
export JOBS
PREFIX ?= $(HOME)/.local
CMAKE ?= cmake

.PHONY: all setup setup-test configure configure-sanitized configure-portable build program run check test deb bench fuzz soak install uninstall clean format lint test-debian13

all: build

setup:
	@tools/setup-deps.sh run

setup-test:
	@tools/setup-deps.sh test

configure:
	@$(CMAKE) -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS) >/dev/null

configure-sanitized:
	@CC=clang CXX=clang++ $(CMAKE) -S . -B $(SANITIZED) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DTORGOVANT_SANITIZE=ON -DTORGOVANT_FUZZ=ON >/dev/null

configure-portable:
	@$(CMAKE) -S . -B $(PORTABLE) -G Ninja -DTORGOVANT_X11=OFF >/dev/null

build: setup configure
	@$(CMAKE) --build $(BUILD) -j $(JOBS)

# The program alone, without the tests: what `make run` starts.
program: setup configure
	@$(CMAKE) --build $(BUILD) -j $(JOBS) --target torgovant

run: program
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	    echo "make run: no display to show the game on (DISPLAY and WAYLAND_DISPLAY are unset)" >&2; \
	    exit 1; \
	fi
	@$(BUILD)/torgovant

# The inner loop of development: the unit suites of the first build only.
check: setup-test configure
	@$(CMAKE) --build $(BUILD) -j $(JOBS) --target unit_suites
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -L unit

# The plain build is the lint's too: every warning an error, as `make lint`
# has it, so that a two-core machine builds the program once less.
test: setup-test
	@tools/check-format.sh --note $(BUILD)/skipped.txt
	@$(MAKE) --no-print-directory configure configure-sanitized configure-portable \
	    CMAKE_ARGS="$(CMAKE_ARGS) -DTORGOVANT_WERROR=ON"
	@$(CMAKE) --build $(BUILD) -j $(JOBS)
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE 'fuzz|e2e'
	@$(E2E) $(BUILD)
	@$(CMAKE) --build $(SANITIZED) -j $(JOBS)
	@echo "Again under AddressSanitizer and UndefinedBehaviorSanitizer, with short fuzz runs:"
	@ctest --test-dir $(SANITIZED) --output-on-failure -j $(JOBS) -LE e2e
	@$(E2E) $(SANITIZED)
	@$(CMAKE) --build $(PORTABLE) -j $(JOBS)
	@echo "Built without X11: the unit suites on the offscreen platform:"
	@ctest --test-dir $(PORTABLE) --output-on-failure -j $(JOBS) -L unit
	@tools/retried-summary.sh $(BUILD) $(SANITIZED)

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
	@for target in numberfield recordfile; do \
	    echo "fuzz_$$target for $(FUZZ_SECONDS) s"; \
	    TMPDIR=$(SANITIZED) LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp $(SANITIZED)/tests/fuzz/fuzz_$$target \
	        -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -rss_limit_mb=2048 -print_final_stats=1 \
	        $(SANITIZED)/tests/fuzz/corpus-$$target tests/fuzz/corpus/$$target || exit 1; \
	done

soak: setup-test configure-sanitized
	@$(CMAKE) --build $(SANITIZED) -j $(JOBS) --target tst_soak
	@TORGOVANT_SOAK_EVENTS=$(SOAK_EVENTS) QT_QPA_PLATFORM=offscreen \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp $(SANITIZED)/tests/tst_soak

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
	@$(CMAKE) -S . -B $(LINTED) -G Ninja -DTORGOVANT_WERROR=ON >/dev/null
	@$(CMAKE) --build $(LINTED) -j $(JOBS)

clean:
	@rm -rf $(BUILD) $(SANITIZED) $(PORTABLE) $(PACKAGE) $(LINTED)
