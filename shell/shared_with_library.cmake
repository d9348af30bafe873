# Sources of the library that the main program compiles into itself: the
# code picker (with its code-table reading), the field item and PickCode, and
# the key filters of digit boxes.
# Compiled here with CORV_PROGRAM_BUILD=1, in the library with CORV_LIBRARY_BUILD=1.
set(CORV_SHARED_WITH_LIBRARY
  ${CMAKE_SOURCE_DIR}/editors/cFieldItem.h
  ${CMAKE_SOURCE_DIR}/editors/cFieldItem.cpp
  ${CMAKE_SOURCE_DIR}/editors/CodeTable.h
  ${CMAKE_SOURCE_DIR}/editors/CodeTable.cpp
  ${CMAKE_SOURCE_DIR}/editors/fmGrpCod.h
  ${CMAKE_SOURCE_DIR}/editors/fmGrpCod.cpp
  ${CMAKE_SOURCE_DIR}/editors/PickCode.h
  ${CMAKE_SOURCE_DIR}/editors/PickCode.cpp
  ${CMAKE_SOURCE_DIR}/editors/KeyFilters.h
  ${CMAKE_SOURCE_DIR}/editors/KeyFilters.cpp
  ${CMAKE_SOURCE_DIR}/editors/SendKeys.h
  ${CMAKE_SOURCE_DIR}/editors/SendKeys.cpp)
