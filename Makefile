# make run   — install what is missing, build, start Korvane
# make test  — install what is missing, build, run every test
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps build run test bench sanitize fuzz clean

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ]; then \
	  echo "No display found: starting Korvane under a virtual X server (Xvfb)."; \
	  xvfb-run -a -s "-screen 0 1600x1000x24" $(BUILD)/korvane; \
	else \
	  $(BUILD)/korvane; \
	fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*Bench; do echo "== $$b"; $$b; done

# AddressSanitizer + UndefinedBehaviorSanitizer build and test run, in its own folder.
sanitize: deps
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp \
	  $(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON"

clean:
	rm -rf $(BUILD)
