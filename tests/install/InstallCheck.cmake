# cmake --install into an empty prefix gives exactly the two programs,
# their manual pages and the systemd examples in the usual places; the
# programs run from there as the manual's first example has them; the pages
# render without a warning and name themselves for whatis, where groff and
# man-db are at hand; the examples name the program installed and pass
# systemd's own check, where it is at hand.
foreach(variable BUILD_DIR PREFIX WORK_DIR MAN_DIR DOC_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

function(fail)
  string(JOIN "" text ${ARGN})
  message(FATAL_ERROR "${text}")
endfunction()

file(REMOVE_RECURSE "${PREFIX}" "${WORK_DIR}")
file(MAKE_DIRECTORY "${PREFIX}" "${WORK_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  fail("cmake --install failed (${result}): ${errors}")
endif()

# What was installed, manual pages compressed or not.
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
set(pages "")
foreach(file IN LISTS installed)
  string(REGEX REPLACE "\\.gz$" "" plain "${file}")
  list(APPEND shown "${plain}")
  if(plain MATCHES "^${MAN_DIR}/man1/")
    list(APPEND pages "${PREFIX}/${file}")
  endif()
endforeach()
set(expected "bin/qnbw" "bin/qnbw-init" "${DOC_DIR}/copyright" "${DOC_DIR}/examples/qnbw-update.service"
             "${DOC_DIR}/examples/qnbw-update.timer" "${MAN_DIR}/man1/qnbw-init.1" "${MAN_DIR}/man1/qnbw.1")
list(SORT expected)
if(NOT shown STREQUAL expected)
  string(JOIN " " installed ${installed})
  string(JOIN " " expected ${expected})
  fail("installed: ${installed}\nexpected: ${expected} (each manual page may be .gz)")
endif()

# The programs, from the prefix alone.
execute_process(COMMAND "${PREFIX}/bin/qnbw" --version RESULT_VARIABLE result OUTPUT_VARIABLE out)
if(NOT result EQUAL 0 OR NOT out STREQUAL "qnbw 2.5\n")
  fail("qnbw --version: status ${result}, output '${out}'")
endif()
execute_process(COMMAND "${PREFIX}/bin/qnbw-init" WORKING_DIRECTORY "${WORK_DIR}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  fail("qnbw-init: status ${result}: ${out}${errors}")
endif()
file(WRITE "${WORK_DIR}/TELIX.USE" "")
execute_process(COMMAND "${PREFIX}/bin/qnbw" /U WORKING_DIRECTORY "${WORK_DIR}" INPUT_FILE /dev/null
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT out MATCHES "Data update completed\\.  Download filenames retrieved: 0")
  fail("qnbw /U after qnbw-init: status ${result}\n${out}${errors}")
endif()

# The pages.
find_program(GROFF groff)
find_program(GZIP gzip)
find_program(LEXGROG lexgrog)
foreach(page IN LISTS pages)
  if(GROFF)
    if(page MATCHES "\\.gz$")
      execute_process(COMMAND "${GZIP}" -dc "${page}" COMMAND "${GROFF}" -man -Tutf8 -ww -z
                      RESULTS_VARIABLE results ERROR_VARIABLE warnings)
    else()
      execute_process(COMMAND "${GROFF}" -man -Tutf8 -ww -z "${page}" RESULTS_VARIABLE results ERROR_VARIABLE warnings)
    endif()
    if(NOT results MATCHES "^0(;0)*$" OR NOT warnings STREQUAL "")
      fail("groff on ${page}: ${results}\n${warnings}")
    endif()
  endif()
  if(LEXGROG)
    execute_process(COMMAND "${LEXGROG}" "${page}" RESULT_VARIABLE result OUTPUT_VARIABLE out)
    if(NOT result EQUAL 0 OR NOT out MATCHES "\"qnbw(-init)? - ")
      fail("lexgrog on ${page}: status ${result}: ${out}")
    endif()
  endif()
endforeach()

# The systemd examples.
set(examples "${PREFIX}/${DOC_DIR}/examples")
file(READ "${examples}/qnbw-update.service" service)
if(NOT service MATCHES "\nExecStart=${PREFIX}/bin/qnbw /U --quiet\n")
  fail("qnbw-update.service does not start ${PREFIX}/bin/qnbw /U --quiet:\n${service}")
endif()
find_program(SYSTEMD_ANALYZE systemd-analyze)
if(SYSTEMD_ANALYZE)
  execute_process(COMMAND "${SYSTEMD_ANALYZE}" verify --man=no "${examples}/qnbw-update.timer"
                          "${examples}/qnbw-update.service"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    fail("systemd-analyze verify: status ${result}: ${out}${errors}")
  endif()
endif()
