# Thin driver around CMake: two build flavours, native Linux (g++) and Windows (mingw-w64),
# whose tests run under Wine.
JOBS    ?= $(shell nproc)
BUILD   := build
NATIVE  := $(BUILD)/native
WINDOWS := $(BUILD)/windows
SANITIZE := $(BUILD)/sanitize
FUZZ_SECONDS ?= 60
WERROR  ?= ON
WINE    := $(firstword $(wildcard /usr/lib/wine/wine64) wine)

export WINEPREFIX       := $(CURDIR)/$(BUILD)/wineprefix
export WINEDEBUG        := -all
export WINEDLLOVERRIDES := mscoree,mshtml=

CMAKE_COMMON := -DQUORVEL_WERROR=$(WERROR)
MAKEFLAGS    += --no-print-directory

.PHONY: all native windows sanitize deps test test-native test-windows test-sanitize fuzz demo \
        resources bench clean package test-package

all: native windows

deps:
	@scripts/install-deps.sh

native:
	@cmake -S . -B $(NATIVE) $(CMAKE_COMMON) >/dev/null
	@cmake --build $(NATIVE) -j $(JOBS) $(TARGETS)

windows:
	@cmake -S . -B $(WINDOWS) $(CMAKE_COMMON) \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchain-mingw64.cmake -DQUORVEL_BENCH=OFF >/dev/null
	@cmake --build $(WINDOWS) -j $(JOBS) $(TARGETS)

# The checking build: clang with AddressSanitizer and UndefinedBehaviorSanitizer, and the
# libFuzzer targets.
sanitize:
	@cmake -S . -B $(SANITIZE) $(CMAKE_COMMON) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DQUORVEL_SANITIZE=ON -DQUORVEL_FUZZ=ON -DQUORVEL_BENCH=OFF >/dev/null
	@cmake --build $(SANITIZE) -j $(JOBS)

test: deps
	@$(MAKE) --no-print-directory native windows sanitize
	@$(MAKE) --no-print-directory package
	@$(MAKE) --no-print-directory test-native test-windows test-sanitize test-package

# The tests labelled window open X11 windows: they follow on a virtual display of their own.
test-native:
	@cd $(NATIVE) && ctest -j $(JOBS) --output-on-failure -LE window
	@xvfb-run -a -s "-screen 0 1280x1024x24" sh -c \
	  'cd $(NATIVE) && ctest --output-on-failure -L window'

# One wineserver for the run; the prefix is made once. The tests labelled window open real
# windows: they follow on a virtual X display of their own, with a wineserver started there
# (its services are started before ctest, which would otherwise wait on their inherited output).
test-windows:
	@mkdir -p $(WINEPREFIX)
	@wineserver -p 2>/dev/null || true  # keeps a running server if there is one
	@$(WINE) wineboot -i >/dev/null 2>&1 || true
	@cd $(WINDOWS) && ctest -j $(JOBS) --output-on-failure -LE window; status=$$?; wineserver -k || true; exit $$status
	@xvfb-run -a -s "-screen 0 1280x1024x24" sh -c \
	  'wineserver -p; $(WINE) wineboot >/dev/null 2>&1; cd $(WINDOWS) && ctest --output-on-failure -L window; status=$$?; wineserver -k; exit $$status'

# The native tests under the sanitizers, and each fuzz target for FUZZ_SECONDS from its seeds.
# Ardour's own programs cannot load a sanitised plug-in; they run in test-native.
# Allocation tests replace operator new, which the address sanitizer's pairing check cannot
# follow.
SANITIZER_ENV := LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer-suppressions.txt \
                 ASAN_OPTIONS=alloc_dealloc_mismatch=0
test-sanitize:
	@cd $(SANITIZE) && $(SANITIZER_ENV) QUORVEL_FUZZ_SECONDS=$(FUZZ_SECONDS) \
	  ctest -j $(JOBS) --output-on-failure -E ardour

# The release packages in build/package, made from the optimised (RelWithDebInfo) native and
# Windows trees: only the deliverables are built for them.
package: deps
	@$(MAKE) --no-print-directory native TARGETS="--target Quorvel2 Quorvel3_bundle quorvel-meter"
	@$(MAKE) --no-print-directory windows TARGETS="--target Quorvel2 Quorvel3_bundle"
	@scripts/package.sh $(BUILD)

# The packages unpacked and their plug-ins loaded by the host tests of both flavours.
test-package:
	@mkdir -p $(WINEPREFIX)
	@tests/package/check_packages.sh $(BUILD) $(WINE)

# Only the fuzz targets: make fuzz FUZZ_SECONDS=600
fuzz: deps
	@$(MAKE) --no-print-directory sanitize
	@cd $(SANITIZE) && $(SANITIZER_ENV) QUORVEL_FUZZ_SECONDS=$(FUZZ_SECONDS) \
	  ctest -j $(JOBS) --output-on-failure -L fuzz

demo: deps
	@cmake -S . -B $(NATIVE) $(CMAKE_COMMON) >/dev/null
	@cmake --build $(NATIVE) -j $(JOBS) --target quorvel-meter > $(BUILD)/demo-build.log \
	  || { cat $(BUILD)/demo-build.log; exit 1; }
	@$(NATIVE)/tools/quorvel-meter --demo --snapshot $(BUILD)/demo-editor.png
	@echo "The editor with the demo's final readings: $(BUILD)/demo-editor.png"

# Repaints the editor's images in resources/img and shows the whole face in a preview.
resources: deps
	@cmake -S . -B $(NATIVE) $(CMAKE_COMMON) >/dev/null
	@cmake --build $(NATIVE) -j $(JOBS) --target paint-editor-images > $(BUILD)/resources-build.log \
	  || { cat $(BUILD)/resources-build.log; exit 1; }
	@$(NATIVE)/resources/paint-editor-images write resources $(BUILD)/editor-preview.png

# Benchmarks are run by hand, on an optimised build of their own; ffmpeg, one of the meters the
# command-line comparison runs, is installed for them alone.
bench: deps
	@scripts/install-bench-deps.sh
	@cmake -S . -B $(BUILD)/bench $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DQUORVEL_TESTS=OFF >/dev/null
	@cmake --build $(BUILD)/bench -j $(JOBS)
	@for b in $(BUILD)/bench/bench/*_bench; do echo "== $$b"; $$b; done
	@echo "== command-line meters"; python3 bench/compare_meters.py --build $(BUILD)/bench

clean:
	rm -rf $(NATIVE) $(WINDOWS) $(SANITIZE) $(BUILD)/bench $(BUILD)/plugins $(BUILD)/wineprefix \
	  $(BUILD)/package
