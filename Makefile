# The commands of the README: `make run`, `make test`, `make test-asan`, `make bench`, and
# `make handcheck-deps` for the tools of a by-hand check on a virtual desktop.
# `make run` builds only the game and its data; the tests and the benchmark are built by their own
# commands, so a newcomer's first window does not wait for them.
BUILD      ?= build
BUILD_ASAN ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps handcheck-deps configure game run test test-asan bench clean

deps:
	@tools/install-deps.sh

# Xvfb, openbox, xdotool, xwininfo and ImageMagick: the game is built and tested without them.
handcheck-deps:
	@tools/install-deps.sh --handcheck

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

# The game folder: build/game/quillmoor3 and build/game/data.bin.
game: configure
	@cmake --build $(BUILD) -j $(JOBS) --target game_folder

run: game
	cd $(BUILD)/game && ./quillmoor3

test: configure
	@cmake --build $(BUILD) -j $(JOBS) --target game_folder quillmoor_tests
	cd $(BUILD) && ctest --output-on-failure --timeout 300 -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer, in a tree of their own. The runs of
# the whole program (a level played, a building bought) take minutes there, so the limit is longer. The
# playthrough is left to `make test`: it plays what the other whole-program runs play, which the sanitizers
# see here, one after the other, and would take a quarter of an hour more.
test-asan: deps
	@cmake -S . -B $(BUILD_ASAN) -DQM_SANITIZE=ON -DQM_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_ASAN) -j $(JOBS) --target game_folder quillmoor_tests
	cd $(BUILD_ASAN) && ctest --output-on-failure --timeout 900 -j $(JOBS) -E '^Playthrough\.'

bench: deps
	@cmake -S . -B $(BUILD) -DQM_BENCH=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target frame_bench effects_bench match3_bench game_folder
	$(BUILD)/frame_bench
	$(BUILD)/effects_bench
	$(BUILD)/match3_bench

clean:
	rm -rf $(BUILD) $(BUILD_ASAN)
