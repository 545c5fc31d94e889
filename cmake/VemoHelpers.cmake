# Options every qt_add_qml_module call passes on: without VEMO_QML_CACHEGEN the modules hold their
# documents as they are and the QML engine compiles each one when it loads (the sanitizer and fuzz trees
# build so: their tests load the same documents, and the generated C++ is not built there).
set(VEMO_QML_MODULE_OPTIONS)
if(NOT VEMO_QML_CACHEGEN)
    list(APPEND VEMO_QML_MODULE_OPTIONS NO_CACHEGEN)
endif()

# Adds every listed folder that holds a CMakeLists.txt.
function(vemo_add_subdirectories_if_present)
    foreach(dir IN LISTS ARGN)
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
            add_subdirectory(${dir})
        endif()
    endforeach()
endfunction()

# Adds every immediate child folder of `parent` that holds a CMakeLists.txt, in name order.
function(vemo_add_child_projects parent)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
        ${CMAKE_CURRENT_SOURCE_DIR}/${parent}/*)
    list(SORT children)
    foreach(dir IN LISTS children)
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
            add_subdirectory(${dir})
        endif()
    endforeach()
endfunction()

# vemo_add_qt_test(<name> SOURCES ... [LIBS ...] [ENVIRONMENT VAR=value ...] [TIMEOUT seconds]
#                  [LABELS label ...] [DRAWS_IMAGES] [ROWS <test function> <row> ...])
# A Qt Test executable registered with CTest. Every test runs headless, with its data, config,
# cache and runtime folders inside a fresh temporary folder (see tests/support). TIMEOUT (300 s unless
# given) is multiplied by VEMO_TEST_TIME_FACTOR.
# LABELS puts the test into the suites of those CTest labels: `asan` (AddressSanitizer, LeakSanitizer
# and UndefinedBehaviorSanitizer, scripts/test.d/asan.sh) and `tsan` (ThreadSanitizer,
# scripts/test.d/tsan.sh). The suites find their tests and the executables to build by label alone.
# DRAWS_IMAGES: the test draws Image items, whose textures and pixmaps Qt Quick's software scene graph
# keeps until exit; under the leak checker it records whole allocation stacks (slower), so that the
# suppressions of scripts/test.d/lsan.supp recognise those two caches.
# ROWS: each row of that data-driven test function is a CTest test of its own, <name>_<row> (spaces
# as underscores), with the TIMEOUT each, instead of one test for the executable: for rows whose work
# grows with the machine's load (processes started and killed), so that the bound follows the work;
# a test <name>_rows_listed fails when the executable holds a row or a test function not listed.
function(vemo_add_qt_test name)
    cmake_parse_arguments(ARG "DRAWS_IMAGES" "TIMEOUT" "SOURCES;LIBS;ENVIRONMENT;LABELS;ROWS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test vemo_test_env ${ARG_LIBS})
    set(tests)
    if(ARG_ROWS)
        list(POP_FRONT ARG_ROWS function)
        foreach(row IN LISTS ARG_ROWS)
            string(REPLACE " " "_" suffix "${row}")
            add_test(NAME ${name}_${suffix} COMMAND ${name} "${function}:${row}")
            list(APPEND tests ${name}_${suffix})
        endforeach()
        # The rows listed here are all the executable runs: a row or function left out would never run.
        list(JOIN ARG_ROWS "|" rows)
        add_test(NAME ${name}_rows_listed
            COMMAND ${CMAKE_COMMAND} -DEXECUTABLE=$<TARGET_FILE:${name}> -DFUNCTION=${function}
                "-DROWS=${rows}" -P ${PROJECT_SOURCE_DIR}/cmake/rows_listed.cmake)
        set_tests_properties(${name}_rows_listed PROPERTIES
            TIMEOUT 60 ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VEMO_NO_DEMO=1" REQUIRED_FILES $<TARGET_FILE:${name}>)
    else()
        add_test(NAME ${name} COMMAND ${name})
        set(tests ${name})
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * ${VEMO_TEST_TIME_FACTOR}")
    foreach(test IN LISTS tests)
        set_tests_properties(${test} PROPERTIES
            TIMEOUT ${ARG_TIMEOUT}
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_CONTROLS_STYLE=Basic;VEMO_NO_DEMO=1;${ARG_ENVIRONMENT}")
        if(ARG_DRAWS_IMAGES)
            set_tests_properties(${test} PROPERTIES
                ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0")
        endif()
        vemo_label_test(${test} ${name} ${ARG_LABELS})
    endforeach()
endfunction()

# vemo_label_test(<test> <executable target> [label ...])
# Gives a test its suite labels and names the executable it needs (as a required file), so that a
# suite's build tree builds exactly the executables of its labelled tests. A test declared with a
# plain add_test joins a suite through this call.
function(vemo_label_test test target)
    set_tests_properties(${test} PROPERTIES REQUIRED_FILES $<TARGET_FILE:${target}>)
    if(ARGN)
        set_tests_properties(${test} PROPERTIES LABELS "${ARGN}")
    endif()
endfunction()

# vemo_add_fuzz_target(<name> SOURCES ... [LIBS ...] [CORPUS folder] [DICT file] [SECONDS n])
# A libFuzzer target (clang++ only; built when VEMO_BUILD_FUZZ is on) registered as a CTest test
# with the label `fuzz`: scripts/test.d/fuzz.sh builds and runs every such target. Each run starts
# from the seed CORPUS folder (default: `corpus` next to the caller's CMakeLists.txt, when present)
# with an optional DICT, lasts SECONDS (default 25; VEMO_FUZZ_SECONDS overrides every target) and
# is held to 2 GiB of memory. What a run finds is kept in the build tree, never in the sources.
function(vemo_add_fuzz_target name)
    cmake_parse_arguments(ARG "" "CORPUS;DICT;SECONDS" "SOURCES;LIBS" ${ARGN})
    if(NOT VEMO_BUILD_FUZZ)
        message(FATAL_ERROR "vemo_add_fuzz_target(${name}) needs VEMO_BUILD_FUZZ=ON")
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})

    set(seconds 25)
    if(VEMO_FUZZ_SECONDS)
        set(seconds ${VEMO_FUZZ_SECONDS})
    elseif(ARG_SECONDS)
        set(seconds ${ARG_SECONDS})
    endif()
    set(corpora ${CMAKE_CURRENT_BINARY_DIR}/corpus/${name})
    file(MAKE_DIRECTORY ${corpora})
    if(ARG_CORPUS)
        get_filename_component(seed ${ARG_CORPUS} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        list(APPEND corpora ${seed})
    elseif(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/corpus)
        list(APPEND corpora ${CMAKE_CURRENT_SOURCE_DIR}/corpus)
    endif()
    set(dict)
    if(ARG_DICT)
        get_filename_component(dict_file ${ARG_DICT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        set(dict -dict=${dict_file})
    endif()
    add_test(NAME ${name}
        COMMAND ${name} -max_total_time=${seconds} -timeout=10 -rss_limit_mb=2048 ${dict}
            -print_final_stats=1 ${corpora})
    math(EXPR timeout "${seconds} + 120")
    set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout})
    vemo_label_test(${name} ${name} fuzz)
endfunction()

# vemo_add_rendered_qml_test(<name> <runner> <file>)
# Runs the Qt Quick Test document <file> with the runner target <runner> on a virtual X server
# (xvfb-run, xcb platform), where the scene graph really draws, and fails on any warning, critical
# or fatal message of the run, also those printed outside a test function. Offscreen runs draw
# nothing and so never see warnings made while rendering. Labelled "xvfb".
function(vemo_add_rendered_qml_test name runner file)
    find_program(VEMO_XVFB_RUN xvfb-run REQUIRED)
    add_test(NAME ${name}
        COMMAND ${VEMO_XVFB_RUN} -a -s "-screen 0 1920x1080x24" $<TARGET_FILE:${runner}> -input ${file})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 300
        LABELS xvfb
        ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_QUICK_CONTROLS_STYLE=Basic;VEMO_NO_DEMO=1;QT_MESSAGE_PATTERN=[%{type}] %{message}"
        FAIL_REGULAR_EXPRESSION "QWARN;QCRITICAL;QFATAL;\\[warning\\];\\[critical\\];\\[fatal\\]")
endfunction()

# vemo_add_bench_short_run(<benchmark> FIGURES <regex> ... [ON_DISPLAY] [TIMEOUT seconds])
# Registers the benchmark's short run (`--short`: one round of each measurement, failing only on a goal
# missed by more than its gross factor; see bench/support/run_mode.h and goals.h) as a CTest test
# labelled `bench`, which the test command runs
# after the main suite. It fails when the benchmark exits non-zero or prints no match for one of
# FIGURES, the regular expressions of the figures it must print (none may hold a semicolon, CMake's
# list separator). ON_DISPLAY runs it on a virtual X server (xvfb-run, xcb platform), for the
# benchmarks that show real windows. The short runs run alone (RUN_SERIAL): they time themselves,
# and some keep every core busy. TIMEOUT is 600 s unless given: the benchmarks that start the program
# wait up to bench::kFirstWindowSeconds for each window, which a busy machine needs.
function(vemo_add_bench_short_run target)
    cmake_parse_arguments(ARG "ON_DISPLAY" "TIMEOUT" "FIGURES" ${ARGN})
    if(NOT VEMO_BUILD_TESTS)
        return()
    endif()
    if(NOT ARG_FIGURES)
        message(FATAL_ERROR "vemo_add_bench_short_run(${target}) names no FIGURES")
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 600)
    endif()
    set(display)
    if(ARG_ON_DISPLAY)
        find_program(VEMO_XVFB_RUN xvfb-run REQUIRED)
        set(display -DXVFB_RUN=${VEMO_XVFB_RUN})
    endif()
    list(JOIN ARG_FIGURES "$<SEMICOLON>" figures)
    add_test(NAME ${target}_short
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> "-DFIGURES=${figures}" ${display}
            -P ${PROJECT_SOURCE_DIR}/cmake/bench_short_run.cmake)
    set_tests_properties(${target}_short PROPERTIES TIMEOUT ${ARG_TIMEOUT} RUN_SERIAL ON)
    if(ARG_ON_DISPLAY)
        set_tests_properties(${target}_short PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb")
    endif()
    vemo_label_test(${target}_short ${target} bench)
endfunction()

# vemo_add_bench_gross_run(<benchmark> <name> ENVIRONMENT <VAR=value> ... [ON_DISPLAY] [TIMEOUT seconds])
# Registers `<benchmark>_<name>`: the benchmark's short run as vemo_add_bench_short_run runs it, with a
# test switch in ENVIRONMENT that makes the measured work many times slower. It passes only when the short
# run fails on a goal missed by more than its gross factor: the check that CI sees such a regression.
# Labelled `bench`, like the short runs.
function(vemo_add_bench_gross_run target name)
    cmake_parse_arguments(ARG "ON_DISPLAY" "TIMEOUT" "ENVIRONMENT" ${ARGN})
    if(NOT VEMO_BUILD_TESTS)
        return()
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 600)
    endif()
    set(display)
    set(environment ${ARG_ENVIRONMENT})
    if(ARG_ON_DISPLAY)
        find_program(VEMO_XVFB_RUN xvfb-run REQUIRED)
        set(display -DXVFB_RUN=${VEMO_XVFB_RUN})
        list(APPEND environment QT_QPA_PLATFORM=xcb)
    endif()
    add_test(NAME ${target}_${name}
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DEXPECT_GROSS=ON ${display}
            -P ${PROJECT_SOURCE_DIR}/cmake/bench_short_run.cmake)
    set_tests_properties(${target}_${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} RUN_SERIAL ON
        ENVIRONMENT "${environment}")
    vemo_label_test(${target}_${name} ${target} bench)
endfunction()

# vemo_unity_build_qml_cache(<target>)
# Compiles the C++ that qmlcachegen writes for the target's documents in groups (one unit for several
# documents): each generated file keeps its names in a namespace of its own, and compiling the QML
# engine's headers once per group instead of once per document saves most of the module's build
# time. The target's own sources still build one by one.
function(vemo_unity_build_qml_cache target)
    get_target_property(sources ${target} SOURCES)
    set(own_sources)
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "/\\.rcc/qmlcache/.*_(qml|js)\\.cpp$" AND NOT source MATCHES "^\\$<")
            list(APPEND own_sources ${source})
        endif()
    endforeach()
    set_source_files_properties(${own_sources} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# vemo_unity_build_libraries(<folder>)
# Builds every static library declared in <folder> and below as unity units (several sources in one
# unit), for build trees that only run tests (the sanitizer trees): the names a source keeps to
# itself must then differ within its library; a library whose sources share such a name sets
# UNITY_BUILD OFF itself and is left as it is. The main tree builds each source on its own, so a
# source that misses an include still fails there.
function(vemo_unity_build_libraries folder)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(unity ${target} UNITY_BUILD)
        if(type STREQUAL "STATIC_LIBRARY" AND unity MATCHES "NOTFOUND$")
            set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
        endif()
    endforeach()
    get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(child IN LISTS children)
        vemo_unity_build_libraries(${child})
    endforeach()
endfunction()
