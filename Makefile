# x7r_ghost: build, test and demo entry points. Everything runs on a Debian 12 machine; the
# first step of demo and test installs whatever is missing.
BUILD      ?= build
WINEPREFIX ?= $(CURDIR)/$(BUILD)/wine
JOBS       ?= $(shell nproc)
# Tests run at most four at once: each starts Wine programs with windows of their own, and more
# at once on a small machine only adds waiting (and the load that platform caches fill under).
TEST_JOBS  ?= $(shell n=$$(nproc); [ $$n -gt 4 ] && n=4; echo $$n)
ARGS       ?=
export WINEPREFIX

XVFB = bash $(CURDIR)/scripts/in-display.sh

.PHONY: all deps build test test-wine10 dist lint check demo bench soak fuzz screenshots clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Every test once, with no retry but for one failure: a test whose program printed its pass and
# then whose Wine process died is run again, up to three times in all, and named at the end
# (scripts/test-retries.sh). Any other failure fails the run at once.
test: deps build
	cd $(BUILD) && $(XVFB) bash $(CURDIR)/scripts/test-retries.sh -j $(TEST_JOBS)
	@bash scripts/native-tests.sh

# The same built tests under a second implementation: Debian 13's Wine 10, in a root made once
# under WINE10_ROOT (scripts/wine10-root.sh), with a prefix of its own. The scripts, Python and
# mingw's objdump run on this machine; every Windows program runs under Wine 10
# (scripts/wine10-env.sh). Left out: the layer probes and the reproducibility check, which start
# no Windows program.
WINE10_ROOT ?= /var/cache/x7r_ghost/wine10
test-wine10: deps build
	@X7R_WINE10_ROOT=$(WINE10_ROOT) bash scripts/wine10-root.sh
	cd $(BUILD) && WINEPREFIX=$(CURDIR)/$(BUILD)/wine10 X7R_WINE10_ROOT=$(WINE10_ROOT) \
	  bash $(CURDIR)/scripts/wine10-env.sh $(XVFB) bash $(CURDIR)/scripts/test-retries.sh \
	  -j $(TEST_JOBS) -E '^(layers\.|release\.reproducible$$)'

# The release zip and its checksum in dist/, built in build-dist (see scripts/dist.sh).
dist: deps
	@JOBS=$(JOBS) bash scripts/dist.sh

# Strict warnings under mingw GCC and clang, clang-tidy and cppcheck over the plug-in's code;
# non-zero on any finding. Build folders: build-lint, build-clang.
lint: deps
	@JOBS=$(JOBS) bash scripts/lint.sh

# The demo builds what it needs itself, quietly (the build's lines only when it fails): what the
# user reads is the demo's text alone.
demo: deps
	@DEMO_BUILD=1 BUILD=$(BUILD) JOBS=$(JOBS) bash scripts/demo.sh $(ARGS)

bench: deps build
	@bash scripts/bench.sh

# make soak [CYCLES=N]: 1,000 setup-game-release cycles in one hostsim process, with its figures.
CYCLES ?= 1000
soak: deps build
	@bash scripts/soak.sh $(CYCLES)

fuzz: deps
	@bash scripts/fuzz.sh $(FUZZ_SECONDS)

# make check DIR=folder [ARGS=--list]: the folder check of a folder of match files.
# Only the check's own output goes to the standard output (make -s check ... | cut -f1); the
# setup and the build report on the standard error.
check:
	@bash scripts/install-deps.sh >&2
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake >&2
	@cmake --build $(BUILD) -j $(JOBS) >&2
	@bash scripts/check.sh $(ARGS) "$(DIR)"

screenshots: deps build
	@bash scripts/screenshots.sh

clean:
	rm -rf $(BUILD) build-native build-fuzz build-dist dist build-lint build-clang
