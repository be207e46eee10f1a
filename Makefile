# make run   - install what is missing, build, start Quillfen
# make test  - install what is missing, build, run every test
PACKAGES := build-essential cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins \
            libjpeg62-turbo-dev mjpegtools dvdauthor ffmpeg xvfb xauth
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test clean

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

clean:
	rm -rf $(BUILD)

# make demo  - writes a sample stream and a project file naming it into $(BUILD)/demo, then
#              starts Quillfen (see README.md)
.PHONY: demo
demo: build
	tools/demo/make_demo.sh $(BUILD)
