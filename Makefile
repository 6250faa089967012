# The two commands of the README: `make run` and `make test`.
BUILD      ?= build
BUILD_ASAN ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build run test test-asan bench clean

deps:
	@tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/game && ./quillmoor3

test: build
	cd $(BUILD) && ctest --output-on-failure --timeout 300 -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer, in a tree of their own.
test-asan: deps
	@cmake -S . -B $(BUILD_ASAN) -DQM_SANITIZE=ON -DQM_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && ctest --output-on-failure --timeout 300 -j $(JOBS)

bench: deps
	@cmake -S . -B $(BUILD) -DQM_BENCH=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target frame_bench effects_bench
	$(BUILD)/frame_bench
	$(BUILD)/effects_bench

clean:
	rm -rf $(BUILD) $(BUILD_ASAN)
