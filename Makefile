# For the tools that build an engine with make (OpenBench: make -j EXE=NAME):
# drives the CMake release build of the engine alone, without the tests (no
# GoogleTest needed), and copies the program to EXE. The project's own build
# is CMake's (see the README); this file only calls it.
#   make [-j N] [EXE=PATH] [CXX=COMPILER]
# EXE defaults to ./vornak; a compiler given as CXX (on the command line or in
# the environment) gets a build folder of its own under build/make-COMPILER
# (BUILD_DIR chooses another).

EXE ?= vornak
CMAKE ?= cmake

ifeq ($(origin CXX),default)
compiler :=
compiler_name := default
else
compiler := -DCMAKE_CXX_COMPILER=$(CXX)
compiler_name := $(notdir $(firstword $(CXX)))
endif
BUILD_DIR ?= build/make-$(compiler_name)

.PHONY: all clean
all:
	$(CMAKE) -S . -B $(BUILD_DIR) -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DVORNAK_TESTS=OFF $(compiler)
	+$(CMAKE) --build $(BUILD_DIR) --target vornak
	cp $(BUILD_DIR)/vornak $(EXE)

clean:
	rm -rf build/make-*
