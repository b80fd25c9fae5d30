# Tesselo: `make` builds, `make run` starts the program, `make test` runs every test.
# Each target first makes sure the Debian packages it needs are installed.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
ASAN_BUILD ?= build-asan
CMAKE_FLAGS ?=

# tsl map reads Tiled's maps: XML, JSON, and layers packed with zlib, gzip or zstd.
MAP_PACKAGES := libpugixml-dev nlohmann-json3-dev zlib1g-dev libzstd-dev
BUILD_PACKAGES := cmake make g++ pkg-config libsdl2-dev libpng-dev libgtest-dev libgmock-dev \
                  libbenchmark-dev $(MAP_PACKAGES)
# What make deb needs: dpkg-shlibdeps finds the run-time dependencies, lintian checks the package.
PACKAGE_PACKAGES := dpkg-dev file lintian
# The tests also check the installed desktop entry, metadata and manual pages, and save on an
# exFAT drive (made in an image file, mounted through FUSE). tsl's maps and tilesets are held to
# Tiled's own reading and drawing of them (tiled, tmxrasterizer).
TEST_PACKAGES := xvfb xdotool x11-apps clang libclang-rt-14-dev python3 exfatprogs exfat-fuse \
                 $(PACKAGE_PACKAGES) \
                 desktop-file-utils appstream groff man-db \
                 tiled
PREFIX ?= /usr/local

.PHONY: all build run test test-fast asan deps test-deps data docs bench clean fuzz fuzz-smoke \
        clang-tests \
        install deb \
        web web-run web-test web-deps web-docs \
        windows windows-deps windows-test windows-installer windows-package-test

all: build

deps:
	@bash scripts/ensure-packages.sh $(BUILD_PACKAGES)

test-deps:
	@bash scripts/ensure-packages.sh $(BUILD_PACKAGES) $(TEST_PACKAGES)

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/tesselo $(ARGS)

# The whole suite, then the whole suite again under AddressSanitizer and UBSan, the fuzz
# targets briefly, and the test sources compiled with clang.
test: test-deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory windows-test
	$(MAKE) --no-print-directory windows-package-test
	$(MAKE) --no-print-directory web-test
	$(MAKE) --no-print-directory asan
	$(MAKE) --no-print-directory fuzz-smoke
	$(MAKE) --no-print-directory clang-tests

asan: $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS) -LE slow

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTESSELO_SANITIZE=ON -DTESSELO_BENCH=OFF

# The fuzz targets (clang, libFuzzer, ASan and UBSan), each run for FUZZ_SECONDS on its corpus:
# 30 s each in make test (fuzz-smoke), 10 minutes each with make fuzz.
FUZZ_BUILD ?= build-fuzz

$(FUZZ_BUILD)/CMakeCache.txt:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DTESSELO_FUZZ=ON -DTESSELO_SANITIZE=ON \
	  -DTESSELO_BENCH=OFF -DTESSELO_TESTS=OFF

fuzz-smoke: test-deps $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	bash scripts/run-fuzzers.sh $(FUZZ_BUILD) $(or $(FUZZ_SECONDS),30)

# The test sources compiled (syntax only) with clang, as they are with gcc above.
CLANG_BUILD ?= build-clang

clang-tests: test-deps
	bash scripts/check-clang-tests.sh $(CLANG_BUILD) $(JOBS)

fuzz:
	$(MAKE) --no-print-directory fuzz-smoke FUZZ_SECONDS=$(or $(FUZZ_SECONDS),600)

# Only the plain build's suite, for quick rounds while working.
test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Installs into PREFIX (default /usr/local), below DESTDIR when it is given.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package build/tesselo_VERSION_ARCH.deb, checked with lintian.
deb: build
	@bash scripts/ensure-packages.sh $(PACKAGE_PACKAGES)
	cd $(BUILD) && cpack -G DEB
	lintian --fail-on error $(BUILD)/tesselo_*.deb

# Regenerates the shipped files in data/ from their readable sources in data/src.
data: build
	cmake --build $(BUILD) --target data

# The pictures of the README and the guides, made by the headless scripts in docs/scripts.
docs: build
	bash scripts/make-docs.sh $(BUILD)

bench: build
	@for b in $(BUILD)/bench_*; do echo "== $$b"; $$b; done

# Figures of the program in its window on Xvfb (start to first frame, memory, wake-ups and CPU
# idle and while the pointer moves), of a headless replay (steps a second, instructions a step)
# and of the page (first frame from localhost for both builds, two starts, first and repeat visits
# and offline, and a first visit's bytes), each beside its floor: a bare SDL2 window
# (tesselo-floor-window, built with the program) and a bare page built here.
.PHONY: perf
BARE_PAGE ?= $(BUILD)/bare-page
perf: test-deps build web
	@bash scripts/ensure-packages.sh valgrind $(WEB_TEST_PACKAGES)
	$(MAKE) --no-print-directory tests/web/node_modules/.package-lock.json
	mkdir -p $(BARE_PAGE)
	$(WEB_ENV) emcc -O2 --no-entry -o $(BARE_PAGE)/bare_page.wasm bench/floor/bare_page.c
	cp bench/floor/bare_page.html $(BARE_PAGE)/
	bash bench/window_perf.sh $(BUILD) $(abspath $(WEB_SITE)) $(abspath $(BARE_PAGE))

# The browser version: the same program over the web host, built with Debian's emscripten into
# its own build tree; the page, tesselo.js, tesselo.wasm and the shipped files go to WEB_SITE.
WEB_BUILD ?= build-web
WEB_SITE ?= $(BUILD)/web
WEB_PORT ?= 8000
WEB_PACKAGES := emscripten node-acorn cmake make g++ python3
# The browser tests run Debian's Chromium with puppeteer-core from npm (tests/web/package-lock.json);
# a node and npm of another origin, where there is one, serve as well.
WEB_TEST_PACKAGES := chromium $(if $(shell command -v npm 2>/dev/null),,nodejs npm)
# Debian's emscripten finds its JavaScript helpers (acorn) only among Debian's node packages.
WEB_ENV = NODE_PATH=$$(dirname $$(dirname $$(dpkg -L node-acorn | grep -m1 '/acorn/package.json$$')))

web-deps:
	@bash scripts/ensure-packages.sh $(WEB_PACKAGES)

$(WEB_BUILD)/CMakeCache.txt:
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DTESSELO_WEB_OUT=$(abspath $(WEB_SITE)) -DTESSELO_TSL=$(abspath $(BUILD))/tsl

# The page's icons are drawn by the native tsl.
web: web-deps deps $(BUILD)/CMakeCache.txt $(WEB_BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target tsl
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

web-run: web
	@echo "Tesselo in the browser: http://localhost:$(WEB_PORT)/ (Ctrl+C stops the server)"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_SITE)

tests/web/node_modules/.package-lock.json: tests/web/package-lock.json
	cd tests/web && npm ci --no-audit --no-fund

# The page in a real browser: headless Chromium against the page served on localhost, once with
# the page's build for browsers that can suspend wasm, once as in a browser that cannot (Asyncify).
web-test: build web
	@bash scripts/ensure-packages.sh $(WEB_TEST_PACKAGES)
	$(MAKE) --no-print-directory tests/web/node_modules/.package-lock.json
	for build in jspi asyncify; do \
	  echo "The browser tests with the page's $$build build"; \
	  TESSELO_WEB_BUILD=$$build TESSELO_WEB_SITE=$(abspath $(WEB_SITE)) \
	    TESSELO_EXE=$(abspath $(BUILD))/tesselo node --test tests/web/*.test.mjs || exit 1; \
	done

# The browser version's figures for the internals guide, and its picture docs/web.png.
web-docs: web
	@bash scripts/ensure-packages.sh $(WEB_TEST_PACKAGES)
	$(MAKE) --no-print-directory tests/web/node_modules/.package-lock.json
	TESSELO_WEB_SITE=$(abspath $(WEB_SITE)) node tests/web/figures.mjs

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(CLANG_BUILD) $(WEB_BUILD)

# The Windows programs, cross-built with Debian's MinGW-w64 into WINDOWS_BUILD: tesselo.exe and
# tsl.exe linked statically, and the zip $(BUILD)/windows/tesselo-VERSION-win64.zip. SDL2, libpng
# and GoogleTest are built for Windows once, into WINDOWS_CACHE (scripts/windows-deps.sh), and tsl
# map's pugixml and zstd beside them (scripts/windows-map-deps.sh).
WINDOWS_BUILD ?= build-windows
WINDOWS_CACHE ?= .cache/windows
WINDOWS_PACKAGES := mingw-w64 g++-mingw-w64-x86-64-posix wine64 wine libz-mingw-w64-dev nsis zip unzip \
                    cmake make
WINDOWS_CMAKE_FLAGS = -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/toolchains/mingw-w64.cmake) \
  -DTESSELO_WINDOWS_PREFIX=$(abspath $(WINDOWS_CACHE))/prefix -DTESSELO_BENCH=OFF \
  -DTESSELO_WINDOWS_OUT=$(abspath $(BUILD))/windows -DTESSELO_NATIVE_BUILD=$(abspath $(BUILD))

windows-deps:
	@bash scripts/ensure-packages.sh $(WINDOWS_PACKAGES)
	JOBS=$(JOBS) bash scripts/windows-deps.sh $(WINDOWS_CACHE)
	JOBS=$(JOBS) bash scripts/windows-map-deps.sh $(WINDOWS_CACHE)

$(WINDOWS_BUILD)/CMakeCache.txt:
	cmake -S . -B $(WINDOWS_BUILD) $(WINDOWS_CMAKE_FLAGS)

windows: windows-deps $(WINDOWS_BUILD)/CMakeCache.txt
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target windows-zip

# The Windows test programs under Wine, the replays and tsl's files compared with the Linux
# build's (which make test has built first).
# Wine now and then fails to start a process at all (the case ends at once with no output), so a
# failing case is run once more; a case that fails in the program fails both times.
windows-test: build windows
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS) --repeat until-pass:2

# The Windows installer, build/windows/tesselo-VERSION-setup.exe (NSIS, 64-bit), made from the
# files of the Windows zip that make windows writes.
VERSION := $(shell sed -n 's/^project.tesselo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
WINDOWS_OUT ?= $(BUILD)/windows
WINDOWS_ZIP = $(WINDOWS_OUT)/tesselo-$(VERSION)-win64.zip
WINDOWS_SETUP = $(WINDOWS_OUT)/tesselo-$(VERSION)-setup.exe
WINDOWS_TEST_PACKAGES := wine wine64 nsis xvfb xdotool x11-apps python3

windows-installer: windows
	bash scripts/windows-installer.sh $(WINDOWS_ZIP) $(WINDOWS_SETUP) $(VERSION) \
	  $(WINDOWS_BUILD)/windows-resources/tesselo.ico

# The zip and the installer under Wine (against the Linux build's output), then the program's
# window under Wine on Xvfb; both in one new wine prefix, as making one takes a while.
windows-package-test: build windows-installer
	@bash scripts/ensure-packages.sh $(WINDOWS_TEST_PACKAGES)
	rm -rf $(WINDOWS_OUT)/test-wine
	bash tests/packaging/windows_install_test.sh $(WINDOWS_ZIP) $(WINDOWS_SETUP) $(BUILD) \
	  scripts/wine-run.sh $(WINDOWS_OUT)/test-wine
	python3 tests/packaging/windows_window_test.py $(WINDOWS_ZIP) scripts/wine-run.sh \
	  $(WINDOWS_OUT)/test-wine
