# cmake -DPROGRAM=<benchmark> -DFIGURES=<regex;...> [-DXVFB_RUN=<xvfb-run>] [-DEXPECT_GROSS=ON] -P bench_short_run.cmake
# One benchmark's short run as CTest runs it (see vemo_add_bench_short_run): PROGRAM --short, on a
# virtual X server of its own when XVFB_RUN is given. Fails when the benchmark exits non-zero or its
# standard output has no match for one of FIGURES, the regular expressions of the figures it prints.
# With EXPECT_GROSS (vemo_add_bench_gross_run) it fails unless the benchmark exited 1 saying that a
# goal was missed by more than its gross factor.
set(command ${PROGRAM} --short)
if(XVFB_RUN)
    set(command ${XVFB_RUN} -a -s "-screen 0 1920x1080x24" ${command})
endif()
execute_process(COMMAND ${command}
    OUTPUT_VARIABLE output ECHO_OUTPUT_VARIABLE
    RESULT_VARIABLE result)
if(EXPECT_GROSS)
    if(NOT result STREQUAL "1" OR NOT output MATCHES "missed by more than its gross factor: the short run fails")
        message(FATAL_ERROR "${PROGRAM} --short ended with ${result} and did not fail on a gross miss")
    endif()
    return()
endif()
if(NOT result STREQUAL "0")
    message(FATAL_ERROR "${PROGRAM} --short ended with ${result}")
endif()
foreach(figure IN LISTS FIGURES)
    if(NOT output MATCHES "${figure}")
        message(FATAL_ERROR "${PROGRAM} --short printed no figure matching \"${figure}\"")
    endif()
endforeach()
