# Set-up, build and test entry points. `make run` and `make test` work on a fresh Debian 12 machine:
# both install missing packages first.

BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
RUN_DIR ?= station
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
# Many tests wait on timers and peers more than they compute: twice as many at once as there are
# cores keep the cores busy (the suites take about half the time they took one test a core).
TEST_JOBS ?= $(shell echo $$(( $$(nproc) * 2 )))

.PHONY: run test check check-sanitize check-package package build build-sanitize deps clean

run: build
	mkdir -p $(RUN_DIR)
	cd $(RUN_DIR) && $(abspath $(BUILD_DIR))/app/tarngnd $(ARGS)

# Every test, in a normal build and then under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the Debian package installed, tried and removed again.
test: check check-sanitize check-package

check: build
	cd $(BUILD_DIR) && ctest --output-on-failure --no-tests=error -j $(TEST_JOBS) $(CTEST_ARGS)

check-sanitize: build-sanitize
	cd $(SANITIZE_DIR) && ctest --output-on-failure --no-tests=error -j $(TEST_JOBS) $(CTEST_ARGS)

# The Debian package, in $(BUILD_DIR).
package: build
	cmake --build $(BUILD_DIR) --target package

# Installs the package with apt-get (as root, or through sudo), runs the installed tool's help and a
# short unattended replay, and removes the package again.
check-package: package
	bash scripts/check-package.sh $(BUILD_DIR)

build: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

build-sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARNGND_SANITIZE=ON \
	      -DTARNGND_BUILD_BENCHMARKS=OFF $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_DIR) -j $(JOBS)

deps:
	bash scripts/install-deps.sh

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
