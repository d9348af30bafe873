# corv_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [TITLE name] [SPLIT function ...])
# A Qt Test executable run headless under CTest. Its sources are compiled as
# one unit (a unity build, when there is more than one) on the shared
# precompiled Qt header. TITLE: the name its untitled message boxes show
# (ui::componentTitle()), set before its main function as the binary it
# stands in for sets it at start-up ("Quenby" for tests of the program's
# code, "Velmora" for the library's).
function(corv_add_test)
  cmake_parse_arguments(T "" "NAME;TITLE" "SOURCES;LIBS;LABELS;SPLIT" ${ARGN})
  # User folders of its own for every test process (tests/fixtures/OwnUserFolders.cpp).
  add_executable(${T_NAME} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/tests/fixtures/OwnUserFolders.cpp)
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  # Tests of the widget-free code take the Qt Core header, the others Qt Widgets.
  set(kind core)
  foreach(lib ${T_LIBS})
    if(NOT lib MATCHES "^(corv_platform|corv_core|corv_fixturegen|Qt6::Core|Qt6::Gui|PkgConfig::.*)$")
      set(kind widgets)
    endif()
  endforeach()
  corv_use_pch(${T_NAME} ${kind})
  # One source alone gains nothing from a unity file, which would only hide
  # it from the checks the compiler makes on a main file.
  set(sources ${T_SOURCES})
  list(FILTER sources INCLUDE REGEX "\\.(cpp|cxx|cc)$")
  list(LENGTH sources source_count)
  if(source_count GREATER 1)
    set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  else()
    set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD OFF)
  endif()
  if(T_TITLE)
    target_sources(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/fixtures/ComponentTitle.cpp)
    target_compile_definitions(${T_NAME} PRIVATE CORV_TEST_TITLE="${T_TITLE}")
  endif()
  target_compile_definitions(${T_NAME} PRIVATE
    CORV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    CORV_BINARY_DIR="${CMAKE_BINARY_DIR}"
    CORV_OSTREL_DIR="${CORV_OSTREL_DIR}"
    CORV_PIMSEY_DIR="${CORV_PIMSEY_DIR}")
  set(entries)
  if(T_SPLIT)
    foreach(fn ${T_SPLIT})
      add_test(NAME ${T_NAME}_${fn} COMMAND ${T_NAME} ${fn})
      list(APPEND entries ${T_NAME}_${fn})
    endforeach()
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set(entries ${T_NAME})
  endif()
  set_tests_properties(${entries} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUENBY_UI_SCRIPT=;QUENBY_UI_LOG="
    TIMEOUT 300)
  if(T_LABELS)
    set_tests_properties(${entries} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# corv_add_screen_runs(TEST name SCREENS WxH ... [FUNCTIONS f ...])
# Runs a test built by corv_add_test again under each offscreen screen size
# (tests named <name>_<WxH>), its given test functions only.
function(corv_add_screen_runs)
  cmake_parse_arguments(S "" "TEST" "SCREENS;FUNCTIONS" ${ARGN})
  foreach(screen ${S_SCREENS})
    string(REGEX MATCH "^([0-9]+)x([0-9]+)$" size ${screen})
    set(config ${CMAKE_BINARY_DIR}/tests/screens/${screen}.json)
    file(WRITE ${config} "{\"screens\":[{\"name\":\"screen\",\"x\":0,\"y\":0,\"width\":${CMAKE_MATCH_1},"
                         "\"height\":${CMAKE_MATCH_2},\"logicalDpi\":96}]}\n")
    add_test(NAME ${S_TEST}_${screen} COMMAND ${S_TEST} ${S_FUNCTIONS})
    set_tests_properties(${S_TEST}_${screen} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${config};QUENBY_UI_SCRIPT=;QUENBY_UI_LOG="
      TIMEOUT 300)
  endforeach()
endfunction()
