# Fails, saying what to run, when the Windows programs are not built.
#   cmake -DWINDOWS_DIR=DIR -P windows_build.cmake
set(missing "")
foreach(program vornak vornak-book vornak-perft vornak-bench vornak-annotate vornak-epd pipe-relay)
  if(NOT EXISTS "${WINDOWS_DIR}/${program}.exe")
    list(APPEND missing ${program}.exe)
  endif()
endforeach()
if(missing)
  string(REPLACE ";" ", " missing "${missing}")
  message(FATAL_ERROR "The Windows programs are not built (${WINDOWS_DIR} lacks ${missing}): "
                      "build the windows preset first,\n"
                      "  cmake --preset windows && cmake --build --preset windows -j2\n"
                      "then run ctest --preset wine again.")
endif()
message(STATUS "The Windows programs are built in ${WINDOWS_DIR}")
