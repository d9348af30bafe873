# corv_add_fuzzer(NAME name SOURCES ... [DEPENDS ...] [PKG_MODULES ...] CORPUS dir [DICT file])
# A libFuzzer target, built only where clang++ with its fuzzing runtime is at
# hand: the sources are compiled apart from the normal build with the address
# and undefined-behaviour checks, against the pkg-config modules named (Qt6Core
# and the like), into <binary dir>/fuzz/<name>. The test <name> runs it for ten
# seconds over the seed documents in CORPUS (new inputs go to a folder of the
# build tree, never into the sources).
find_program(CORV_CLANGXX NAMES clang++ clang++-16 clang++-15 clang++-14)
set(CORV_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
if(CORV_CLANGXX AND NOT DEFINED CORV_CLANG_FUZZER_WORKS)
  # A clang without its fuzzing runtime must not break the build.
  set(probe ${CMAKE_BINARY_DIR}/CMakeFiles/corv_fuzz_probe.cpp)
  file(WRITE ${probe} "extern \"C\" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n")
  execute_process(COMMAND ${CORV_CLANGXX} ${CORV_FUZZ_FLAGS} ${probe} -o ${CMAKE_BINARY_DIR}/CMakeFiles/corv_fuzz_probe
    RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
  if(probe_result EQUAL 0)
    set(CORV_CLANG_FUZZER_WORKS ON CACHE INTERNAL "clang++ links libFuzzer targets")
  else()
    set(CORV_CLANG_FUZZER_WORKS OFF CACHE INTERNAL "clang++ links libFuzzer targets")
  endif()
endif()

function(corv_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS;DICT" "SOURCES;DEPENDS;PKG_MODULES" ${ARGN})
  if(NOT CORV_CLANGXX OR NOT CORV_CLANG_FUZZER_WORKS)
    return()
  endif()
  set(cflags)
  set(ldflags)
  foreach(module ${F_PKG_MODULES})
    string(MAKE_C_IDENTIFIER "CORV_FUZZ_PC_${module}" prefix)
    pkg_check_modules(${prefix} QUIET ${module})
    if(NOT ${prefix}_FOUND)
      return()
    endif()
    list(APPEND cflags ${${prefix}_CFLAGS})
    list(APPEND ldflags ${${prefix}_LDFLAGS})
  endforeach()
  set(fuzzer ${CMAKE_CURRENT_BINARY_DIR}/fuzz/${F_NAME})
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fuzz ${CMAKE_CURRENT_BINARY_DIR}/fuzz/${F_NAME}_corpus)
  add_custom_command(OUTPUT ${fuzzer}
    COMMAND ${CORV_CLANGXX} -std=c++20 -g -O1 -fPIC -Wall -Wextra ${CORV_FUZZ_FLAGS}
      -I${CMAKE_SOURCE_DIR}/platform ${cflags} ${F_SOURCES} -o ${fuzzer} ${ldflags}
    DEPENDS ${F_SOURCES} ${F_DEPENDS}
    COMMENT "Building the fuzz target ${F_NAME} with clang"
    VERBATIM)
  add_custom_target(${F_NAME} ALL DEPENDS ${fuzzer})
  set(dict)
  if(F_DICT)
    set(dict -dict=${F_DICT})
  endif()
  add_test(NAME ${F_NAME}
    COMMAND ${fuzzer} -max_total_time=10 -rss_limit_mb=2048 -timeout=10 ${dict}
      ${CMAKE_CURRENT_BINARY_DIR}/fuzz/${F_NAME}_corpus ${F_CORPUS})
  set_tests_properties(${F_NAME} PROPERTIES TIMEOUT 120 LABELS fuzz)
endfunction()
