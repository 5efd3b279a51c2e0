# make run   — install what is missing, build Korvane alone, start it (Ctrl+C stops it)
# make test  — install what is missing, build everything, run every test
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: deps build run test bench sanitize tsan fuzz fuzz-build clean

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	@echo "Configuring the build in $(BUILD)/"
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Only the program, without tests and benchmarks; ninja prints just warnings and errors. Ctrl+C ends
# Korvane, and the trap ends the recipe with success instead of a make error.
run: deps $(BUILD)/build.ninja
	@echo "Building Korvane…"
	@cmake --build $(BUILD) --target korvane -j $(JOBS) -- --quiet
	@trap 'exit 0' INT; \
	if [ -z "$$DISPLAY" ]; then \
	  echo "No display found: starting Korvane under a virtual X server (Xvfb)."; \
	  xvfb-run -a -s "-screen 0 1600x1000x24" $(BUILD)/korvane; \
	else \
	  echo "Starting Korvane."; \
	  $(BUILD)/korvane; \
	fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*Bench; do echo "== $$b"; $$b; done

# AddressSanitizer + UndefinedBehaviorSanitizer build and test run, in its own folder. A refused
# allocation comes back as null, as without ASan: the code handles outsized pictures that way.
sanitize: deps
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp ASAN_OPTIONS=allocator_may_return_null=1 \
	  $(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON"

# ThreadSanitizer build and test run, in its own folder, on a Qt built with ThreadSanitizer too
# (scripts/build-tsan-qt builds it once, about half an hour): on Debian's uninstrumented Qt every
# hand-over through Qt's mutexes and queued signals reads as a race. The Qt folder, its plugins
# included, is the only Qt the tests load. Tests that fork a child (death tests, processes) keep going;
# a refused allocation comes back as null, as under AddressSanitizer.
# KORVANE_TSAN_QT may name a folder that several checkouts share.
KORVANE_TSAN_QT ?= $(CURDIR)/build-tsan-qt
TSAN_QT = $(KORVANE_TSAN_QT)/prefix
tsan: deps
	KORVANE_TSAN_QT=$(KORVANE_TSAN_QT) scripts/build-tsan-qt
	@# A folder configured on another Qt starts afresh.
	@grep -qs "^Qt6_DIR:PATH=$(TSAN_QT)/" build-tsan/CMakeCache.txt || rm -rf build-tsan
	TSAN_OPTIONS="die_after_fork=0 allocator_may_return_null=1 suppressions=$(CURDIR)/tests/support/tsan.supp" QT_PLUGIN_PATH= \
	  $(MAKE) test BUILD=build-tsan CMAKE_FLAGS="-C $(TSAN_QT)/korvane-tsan.cmake -DCMAKE_BUILD_TYPE=Debug -DKORVANE_TSAN=ON"

# Builds the parser fuzz targets with clang/libFuzzer in their own folder (fuzz-build, which CI runs
# so a target that stops linking is seen at once), writes the seed corpus and runs every target for
# FUZZ_SECONDS; any finding stops with its input under build-fuzz/findings.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = TextureContainerFuzz AtcDecoderFuzz EtcDecoderFuzz PhotoshopFuzz AstcFuzz SettingsFileFuzz SvgTextFuzz
fuzz-build: deps
	@test -f build-fuzz/build.ninja || cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKORVANE_FUZZ=ON >/dev/null
	@# ld.gold lists every local ASan check symbol it cannot export: noise, not a fault.
	@cmake --build build-fuzz -j $(JOBS) >build-fuzz/build.log 2>&1; status=$$?; \
	  grep -v "Cannot export local symbol '__asan_" build-fuzz/build.log; exit $$status

fuzz: fuzz-build
	build-fuzz/fuzz/FuzzSeeds build-fuzz/corpus
	@mkdir -p build-fuzz/findings
	@for t in $(FUZZ_TARGETS); do \
	  echo "== $$t ($(FUZZ_SECONDS) s)"; \
	  build-fuzz/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 -print_final_stats=1 \
	    -artifact_prefix=build-fuzz/findings/$$t- build-fuzz/corpus/$$t 2>build-fuzz/$$t.log \
	    || { tail -40 build-fuzz/$$t.log; exit 1; }; \
	  grep -E "^(Done|stat::number_of_executed_units)" build-fuzz/$$t.log; \
	done

# Formats every C++ file under src/, tests/, bench/ and fuzz/ with the .clang-format style.
format: deps
	scripts/check-format --fix

clean:
	rm -rf $(BUILD)
