# make run   - install what is missing, build, start Quillfen
# make test  - install what is missing, build, run every test
# make asan  - every test built with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)
# make tsan  - the engine and platform tests built with ThreadSanitizer (build-tsan/)
# make format-check - every C++ source as .clang-format lays it out (clang-format -i mends one)
# make fuzz  - the fuzz targets (clang, build-fuzz/), each run FUZZ_SECONDS on its corpus;
#              make fuzz-<target> FUZZ_SECONDS=600 runs one (targets: tests/fuzz/README.md)
PACKAGES := build-essential cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins \
            libjpeg62-turbo-dev mjpegtools dvdauthor ffmpeg xvfb xauth clang libclang-rt-14-dev clang-format
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test clean asan tsan fuzz fuzz-build format-check

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" -eq 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q $$missing </dev/null; \
	  else \
	    echo "These Debian packages are missing:$$missing"; \
	    echo "Install them as root with:  apt-get install$$missing"; \
	    exit 1; \
	  fi; \
	fi

configure: deps
	@if [ ! -f $(BUILD)/build.ninja ]; then cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS); fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/quillfen

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

format-check: deps
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)

# Sanitizer and fuzz builds, each in a folder of its own. Any sanitizer report fails the run.
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
FUZZ_TARGETS := projectfile inifile chapters timefloat rowtip bbdmux
SAN_FLAGS := -fno-sanitize-recover=all
TSAN_TESTS := $(basename $(notdir $(wildcard tests/engine/tst_*.cpp tests/platform/tst_*.cpp)))

asan: deps
	@if [ ! -f $(ASAN_BUILD)/build.ninja ]; then cmake -S . -B $(ASAN_BUILD) -G Ninja \
	  -DQUILLFEN_SANITIZE=address,undefined,float-cast-overflow \
	  -DCMAKE_C_FLAGS="$(SAN_FLAGS)" -DCMAKE_CXX_FLAGS="$(SAN_FLAGS)"; fi
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp \
	  ctest --output-on-failure -j $(JOBS)

tsan: deps
	@if [ ! -f $(TSAN_BUILD)/build.ninja ]; then cmake -S . -B $(TSAN_BUILD) -G Ninja \
	  -DQUILLFEN_SANITIZE=thread; fi
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TESTS)
	cd $(TSAN_BUILD) && QT_QPA_PLATFORM=offscreen \
	  TSAN_OPTIONS=ignore_noninstrumented_modules=1:suppressions=$(CURDIR)/tests/sanitizers/tsan.supp:halt_on_error=1:second_deadlock_stack=1 \
	  ctest --output-on-failure -j $(JOBS) -L '^(engine|platform)$$'

fuzz-build: deps
	@if [ ! -f $(FUZZ_BUILD)/build.ninja ]; then cmake -S . -B $(FUZZ_BUILD) -G Ninja \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUILLFEN_FUZZ=ON \
	  -DQUILLFEN_SANITIZE=address,undefined,fuzzer-no-link \
	  -DCMAKE_C_FLAGS="$(SAN_FLAGS)" -DCMAKE_CXX_FLAGS="$(SAN_FLAGS)"; fi
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))

fuzz: fuzz-build
	tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

fuzz-%: fuzz-build
	tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $*

# make demo  - writes a sample stream and a project file naming it into $(BUILD)/demo, then
#              starts Quillfen (see README.md)
.PHONY: demo
demo: build
	tools/demo/make_demo.sh $(BUILD)
