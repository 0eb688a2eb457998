# Soaks one mission headless from a fresh store and checks that it ran its whole time with no
# violation: exit status 0, a summary line with the game minutes, and missions played.
#   cmake -DEXE=tallgrass -DMISSION=N -DMODE=bot|random -DSECONDS=S -DDATA=dir -P run_soak.cmake

file(REMOVE_RECURSE ${DATA})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TALLGRASS_DATA_DIR=${DATA}
          ${EXE} --headless --seed ${MISSION} --fps 30 --soak ${SECONDS} --mission ${MISSION} --${MODE}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
string(REGEX MATCH "soak: [0-9.]+ game minutes, [0-9]+ missions[^\n]*" summary "${out}")
message(STATUS "${summary}")
if(NOT status EQUAL 0 OR NOT summary)
  string(REGEX MATCH "soak: VIOLATION[^\n]*" violation "${out}")
  message(FATAL_ERROR "soak of mission ${MISSION} with --${MODE}: exit ${status} ${violation}\n${out}\n${err}")
endif()
string(REGEX MATCH "^soak: ([0-9.]+) game minutes, ([0-9]+) missions" _ "${summary}")
set(minutes ${CMAKE_MATCH_1})
set(missions ${CMAKE_MATCH_2})
# The soak must have played its time out, not stopped early.
math(EXPR want_tenths "${SECONDS} / 6")
string(REPLACE "." "" got_tenths "${minutes}")
if(got_tenths LESS want_tenths OR missions LESS 1)
  message(FATAL_ERROR "soak of mission ${MISSION} with --${MODE} stopped early: ${summary}")
endif()
