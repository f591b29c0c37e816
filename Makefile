# The project's entry points. `make demo` runs the main job, `make test` the whole suite.
PRESET ?= native
BUILD_DIR := build/$(PRESET)
JOBS ?= $(shell nproc)
# Every target the suite runs on: the native build, the two deliverables' targets (Windows
# both for the MSVC C++ ABI and through mingw-w64), and the native build under the sanitizers.
TEST_PRESETS ?= native linux-i386 windows-x64 windows-x64-msvc sanitize

# The presets whose build makes a deliverable's release archive (VORREL_DIST_NAME). The
# Windows one is the MSVC-ABI DLL, the only one the host (built with Microsoft's compiler)
# can load; the mingw-w64 build makes its archive too, for the suite, but ships nothing.
DIST_PRESETS ?= linux-i386 windows-x64-msvc

.PHONY: deps configure build test demo bench fuzz fuzz-build test-fuzz dist install package clean $(addprefix test-,$(TEST_PRESETS))

deps:
	@bash scripts/install-deps.sh

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

test: $(addprefix test-,$(TEST_PRESETS)) test-fuzz

# One preset's build and tests; `make test-native` runs just the native suite.
$(addprefix test-,$(TEST_PRESETS)): test-%: deps
	cmake --preset $*
	cmake --build --preset $* -j $(JOBS)
	ctest --preset $*

demo: build
	@if [ -x $(BUILD_DIR)/bin/vorrel ]; then \
	  $(BUILD_DIR)/bin/vorrel demo --out demo-out; \
	else \
	  echo "Built the host stand-in, the noise engine and the plug-in in $(BUILD_DIR)/bin;"; \
	  echo "the command-line host that deforms the demo scene is not built yet."; \
	fi

# The fuzz targets, a clang build of their own (build/fuzz). `make fuzz` runs each for
# FUZZ_SECONDS over its seed corpus, keeping what it finds in build/fuzz/fuzz-corpus and
# any crashing input in build/fuzz/fuzz-crashes; the suite runs each for a few seconds.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := obj ply gltf deform

fuzz-build: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

fuzz: fuzz-build
	@for t in $(FUZZ_TARGETS); do \
	  echo "== $${t}_fuzzer for $(FUZZ_SECONDS) s"; \
	  build/fuzz/bin/$${t}_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 \
	    -artifact_prefix=build/fuzz/fuzz-crashes/$$t- build/fuzz/fuzz-corpus/$$t tests/fuzz/corpus/$$t || exit 1; \
	done

test-fuzz: fuzz-build
	ctest --preset fuzz

# dist/: each deliverable's archive, built with just what the plug-in needs, the Blender
# add-on's zip (the native build's module, plug-in and host libraries inside it), and
# their SHA256SUMS.
dist: deps
	rm -rf dist
	mkdir -p dist
	@for p in $(DIST_PRESETS); do \
	  cmake --preset $$p >/dev/null && cmake --build --preset $$p -j $(JOBS) --target vorrel_dist || exit 1; \
	  archives=$$(ls build/$$p/dist/*.tar.gz build/$$p/dist/*.zip 2>/dev/null); \
	  [ -n "$$archives" ] || { echo "build/$$p/dist holds no archive" >&2; exit 1; }; \
	  cp $$archives dist/; \
	done
	rm -f build/native/blender/vorrel_blender-*.zip
	cmake --preset native >/dev/null && cmake --build --preset native -j $(JOBS) --target vorrel_blender_zip
	cp build/native/blender/vorrel_blender-*.zip dist/
	cd dist && sha256sum -- * > SHA256SUMS && cat SHA256SUMS

bench: build
	$(BUILD_DIR)/bin/vorrel_bench
	@if command -v blender >/dev/null; then \
	  user=$$(mktemp -d) && \
	  env -u PYTHONPATH BLENDER_USER_SCRIPTS=$$user/scripts BLENDER_USER_CONFIG=$$user/config \
	    VORREL_BLENDER_ZIP=$$(ls $(CURDIR)/$(BUILD_DIR)/blender/vorrel_blender-*.zip) \
	    blender -b --factory-startup --python-exit-code 1 --python bench/blender_frame_bench.py; \
	  status=$$?; rm -rf $$user; exit $$status; \
	else echo "blender is not installed: no benchmark of the Blender add-on"; fi

# `make install PREFIX=P` puts vorrel, its plug-in, libraries, man page and bash
# completion under P; `make package` makes a Debian package of them in build/native/package.
PREFIX ?= /usr/local

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

package: build
	cpack --config $(BUILD_DIR)/CPackConfig.cmake

clean:
	rm -rf build dist
