# Creates the program folder's database from the seed, only when it is absent:
# a rebuild never touches a user's records.
# -D MKSEED=<tool> -D DATA_DIR=<data/> -D TARGET_DB=<path>
if(EXISTS "${TARGET_DB}")
  return()
endif()
set(tmp "${TARGET_DB}.seed-tmp")
execute_process(COMMAND "${MKSEED}" "${DATA_DIR}" "${tmp}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE "${tmp}")
  message(FATAL_ERROR "seeding ${TARGET_DB} failed")
endif()
file(RENAME "${tmp}" "${TARGET_DB}")
