# The way in. Every goal first installs what packages.txt lists and this machine lacks.

.PHONY: build run test lint format clean packages

sources = $(shell git ls-files --cached --others --exclude-standard '*.cpp' '*.h')

build: build/build.ninja | packages
	@cmake --build --preset host

# KERNEL reaches the tool through the environment, so that its path may hold any character.
override KERNEL := $(value KERNEL)
export KERNEL

run: build/build.ninja | packages
	@cmake --build --preset host --target kestrim-image kestrim-board -- --quiet
	@build/kestrim-image -o build/run -- "$${KERNEL:-build/target/sample_kernel.bin}"
	@build/kestrim-board build/run/loader.elf $(if $(KERNEL),,--run-kernel)

test: build
	@ctest --preset host --parallel $$(nproc)

# clang does not know every flag that tunes the cross compiler, and needs none of them to lint.
lint: build
	@clang-format-14 --dry-run --Werror $(sources)
	@mkdir -p build/lint
	@sed -E 's/ -f(no-)?(schedule|tree|ipa|merge)[-a-z0-9]*//g' build/target/compile_commands.json \
		>build/lint/compile_commands.json
	run-clang-tidy-14 -quiet -p build/lint '\.cpp$$'
	run-clang-tidy-14 -quiet -p build '\.cpp$$'

format: packages
	@clang-format-14 -i $(sources)

clean:
	rm -rf build

packages:
	@scripts/install-packages packages.txt

build/build.ninja: | packages
	@cmake --preset host
