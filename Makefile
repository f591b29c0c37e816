# The project's entry points. `make demo` runs the main job, `make test` the whole suite.
PRESET ?= native
BUILD_DIR := build/$(PRESET)
JOBS ?= $(shell nproc)

.PHONY: deps configure build test demo bench clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	ctest --preset $(PRESET)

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
