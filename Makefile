# The project's entry points. `make demo` runs the main job, `make test` the whole suite.
PRESET ?= native
BUILD_DIR := build/$(PRESET)
JOBS ?= $(shell nproc)
# Every target the suite runs on: the native build, the two deliverables' targets, and the
# native build under the sanitizers.
TEST_PRESETS ?= native linux-i386 windows-x64 sanitize

.PHONY: deps configure build test demo bench fuzz clean $(addprefix test-,$(TEST_PRESETS))

deps:
	@bash scripts/install-deps.sh

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

test: $(addprefix test-,$(TEST_PRESETS))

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

bench: build
	$(BUILD_DIR)/bin/vorrel_bench

clean:
	rm -rf build
