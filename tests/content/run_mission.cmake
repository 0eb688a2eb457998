# Runs one mission headless with the bot or the idle player, from a fresh store, and checks
# the last line and the exit status: the bot must complete it, the idle player must fail it.
#   cmake -DEXE=tallgrass -DMISSION=N -DWEAPON=K -DMODE=bot|idle -DDATA=dir -P run_mission.cmake

file(REMOVE_RECURSE ${DATA})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TALLGRASS_DATA_DIR=${DATA}
          ${EXE} --headless --seed 1 --fps 30 --mission ${MISSION} --weapon ${WEAPON} --${MODE}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
string(STRIP "${out}" out)
string(REGEX REPLACE ".*\n" "" last "${out}")
message(STATUS "${last}")
if(MODE STREQUAL "bot")
  set(want_status 0)
  set(want "^mission ${MISSION}: complete in [0-9.]+ s$")
else()
  set(want_status 1)
  set(want "^mission ${MISSION}: failed \\(.+\\) at [0-9.]+ s$")
endif()
if(NOT status EQUAL want_status OR NOT last MATCHES "${want}")
  message(FATAL_ERROR "mission ${MISSION} with --${MODE}: exit ${status}, last line \"${last}\"\n${err}")
endif()
