# The way in. Every goal first installs what packages.txt lists and this machine lacks.

.PHONY: build run test bench fuzz lint format clean packages

# The goals share one build folder, so they take turns. Ninja still compiles in parallel.
.NOTPARALLEL:

sources = $(shell find * -path build -prune -o -type f '(' -name '*.cpp' -o -name '*.h' ')' -print)

# Only the command line names a kernel: a KERNEL exported in the shell is meant for something else.
# It reaches the tool through the environment, so that its path may hold any character.
override KERNEL := $(if $(findstring command line,$(origin KERNEL)),$(value KERNEL))
export KERNEL

# A short round that repeats exactly. For a long one: make fuzz FUZZ='-fork=8 -max_total_time=600'
FUZZ = -seed=1 -runs=20000 -reload=0 -use_cmp=0

build: build/build.ninja
	@cmake --build --preset host

run: build/build.ninja
	@cmake --build --preset host --target kestrim-image kestrim-board -- --quiet
	@build/kestrim-image -o build/run -- "$${KERNEL:-build/target/sample_kernel.bin}"
	@build/kestrim-board build/run/loader.elf $(if $(KERNEL),,--run-kernel)

test: build
	@ctest --preset host --parallel $$(nproc)

# The kernel is real big-endian MIPS code: the cross toolchain's C library, made raw.
bench: build
	@mips-linux-gnu-objcopy -O binary "$$(mips-linux-gnu-gcc -print-file-name=libc.so.6)" build/libc.bin
	@build/tests/bench build/libc.bin

fuzz: build/fuzz/build.ninja
	@cmake --build --preset fuzz
	@rm -rf build/fuzz/corpus
	@build/fuzz/tests/fuzz/write_seeds build/fuzz/corpus
	build/fuzz/tests/fuzz/payload_fuzzer -max_len=512 -timeout=60 -artifact_prefix=build/fuzz/ \
		$(FUZZ) build/fuzz/corpus

# clang does not know every flag that tunes the cross compiler, and needs none of them to lint.
lint: build build/fuzz/build.ninja
	@clang-format-14 --dry-run --Werror $(sources)
	@mkdir -p build/lint
	@sed -E 's/ -fno-(schedule|thread|tree|merge)[-a-z]*//g' build/target/compile_commands.json \
		>build/lint/compile_commands.json
	run-clang-tidy-14 -quiet -p build/lint '\.cpp$$'
	run-clang-tidy-14 -quiet -p build '\.cpp$$'
	run-clang-tidy-14 -quiet -p build/fuzz '/tests/fuzz/[^/]*\.cpp$$'

format: packages
	@clang-format-14 -i $(sources)

clean:
	rm -rf build

packages:
	@scripts/install-packages packages.txt

build/build.ninja: | packages
	@cmake --preset host

build/fuzz/build.ninja: | packages
	@cmake --preset fuzz
