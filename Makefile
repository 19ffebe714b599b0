# The two commands: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= $(HOME)/.local
CMAKE ?= cmake

.PHONY: all setup setup-test configure build run test bench install uninstall clean format

all: build

setup:
	@tools/setup-deps.sh run

setup-test:
	@tools/setup-deps.sh test

configure:
	@$(CMAKE) -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS) >/dev/null

build: setup configure
	@$(CMAKE) --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	    echo "make run: no display to show the game on (DISPLAY and WAYLAND_DISPLAY are unset)" >&2; \
	    exit 1; \
	fi
	@$(BUILD)/torgovant

test: setup-test configure
	@$(CMAKE) --build $(BUILD) -j $(JOBS)
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: setup-test configure
	@$(CMAKE) --build $(BUILD) -j $(JOBS) --target bench_all
	@$(BUILD)/bench/torgovant-bench
	@QT_QPA_PLATFORM=offscreen $(BUILD)/bench/bench_handlers -maxwarnings 0 | grep -E 'RESULT|msecs|repaints' | sed 's/^ *//'

install: build
	@$(CMAKE) --install $(BUILD) --prefix "$(PREFIX)"
	@cp $(BUILD)/install_manifest.txt $(BUILD)/installed-files.txt
	@echo "Installed: $(PREFIX)/bin/torgovant; the record is kept in $(PREFIX)/lib/torgovant/ntgv.tgv"

uninstall:
	@dist/uninstall.sh $(BUILD)/installed-files.txt

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf $(BUILD)
