# corv_add_test(NAME name SOURCES ... LIBS ... [LABELS ...])
# A Qt Test executable run headless under CTest.
function(corv_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  target_compile_definitions(${T_NAME} PRIVATE
    CORV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    CORV_BINARY_DIR="${CMAKE_BINARY_DIR}"
    CORV_OSTREL_DIR="${CORV_OSTREL_DIR}"
    CORV_PIMSEY_DIR="${CORV_PIMSEY_DIR}")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUENBY_UI_SCRIPT=;QUENBY_UI_LOG="
    TIMEOUT 300)
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
