# Cross-compiles the Windows programs (64-bit): clang and lld from Debian
# (packages clang-19, lld-19 and llvm-19, else clang and lld) over the
# MinGW-w64 headers and GCC's runtime (package g++-mingw-w64-x86-64). The
# runtime is linked statically, so that the .exe files run on a bare Windows
# machine without MinGW's DLLs.
#
# Clang rather than MinGW's own GCC: GCC 12 keeps __thread variables in
# emulated storage, a library call on every access, which made the search
# eight times slower; clang gives them Windows' native thread-local storage,
# a few loads an access, so the Windows engine can search with several
# threads.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_PREFIX x86_64-w64-mingw32)
# Unless -DCMAKE_CXX_COMPILER names one: clang 19 where it is installed with
# its lld and its archiver for the link-time optimisation's libraries
# (Debian 12's clang-19, lld-19 and llvm-19), whose thread-local accesses cost
# the one-thread search about 10% against plain globals, clang 14's about 19%
# (docs/threads.md); else the default clang.
if(NOT CMAKE_CXX_COMPILER)
  find_program(MINGW_CLANG19 clang++-19)
  find_program(MINGW_LLD19 ld.lld-19)
  find_program(MINGW_AR19 llvm-ar-19)
  if(MINGW_CLANG19 AND MINGW_LLD19 AND MINGW_AR19)
    set(CMAKE_CXX_COMPILER ${MINGW_CLANG19})
  else()
    find_program(CMAKE_CXX_COMPILER NAMES clang++ REQUIRED)
  endif()
endif()
set(CMAKE_CXX_COMPILER_TARGET ${MINGW_PREFIX})
set(CMAKE_RC_COMPILER ${MINGW_PREFIX}-windres)

# GCC's C++ library and runtime, in the POSIX-threads variant where Debian
# installs both (the search's helper threads are std::thread, which the
# win32 variant of GCC 12's library lacks).
find_program(MINGW_GCC NAMES ${MINGW_PREFIX}-g++-posix ${MINGW_PREFIX}-g++ REQUIRED)
execute_process(COMMAND ${MINGW_GCC} -print-file-name=libstdc++.a
                OUTPUT_VARIABLE mingw_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(MINGW_GCC_LIB_DIR ${mingw_libstdcxx} DIRECTORY)
set(mingw_cxx_headers ${MINGW_GCC_LIB_DIR}/include/c++)
if(NOT EXISTS ${mingw_cxx_headers}/iostream)
  message(FATAL_ERROR "MinGW's C++ headers are not in ${mingw_cxx_headers}")
endif()

set(CMAKE_CXX_FLAGS_INIT "-nostdinc++ -isystem ${mingw_cxx_headers} \
-isystem ${mingw_cxx_headers}/${MINGW_PREFIX} -isystem ${mingw_cxx_headers}/backward")
# -pthread: GCC's POSIX-threads C++ library needs MinGW's pthreads in every
# program (lld takes libraries in any order). The link line repeats the
# compile flags, -nostdinc++ among them, unused: no warning for that.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-fuse-ld=lld -static -pthread -L${MINGW_GCC_LIB_DIR} -Wno-unused-command-line-argument")

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
