# kmv7_add_qtest(<name> SOURCES <files...> LIBS <targets...> [TIMEOUT <s>] [OWN_NETWORK])
# One QtTest executable, registered with CTest and run headless with a fixed locale and time zone,
# with network discovery held to loopback. OWN_NETWORK runs it in a network namespace of its own
# (tests/netns-run.sh), for programs that use the device's fixed ports.
set(KMV7_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/../tests/lsan.supp)
set(KMV7_TSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/../tests/tsan.supp)

function(kmv7_add_qtest name)
    cmake_parse_arguments(T "OWN_NETWORK" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt5::Test ${T_LIBS})
    target_compile_definitions(${name} PRIVATE
        KMV7_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
        KMV7_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    if(T_OWN_NETWORK)
        add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/netns-run.sh $<TARGET_FILE:${name}>)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    # QtTest's own watchdog (5 minutes per test function by default) gives way to CTest's time-out,
    # which is set per program for a loaded machine.
    math(EXPR T_FUNCTION_TIMEOUT_MS "${T_TIMEOUT} * 1000")
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QTEST_FUNCTION_TIMEOUT=${T_FUNCTION_TIMEOUT_MS};QT_QPA_PLATFORM=offscreen;KMV7_LOOPBACK_ONLY=1;KMV7_DISCOVERY_ADDRESSES=127.0.0.1;LC_ALL=C.UTF-8;TZ=Europe/Amsterdam;QTDIR=kmv7-tests;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;LSAN_OPTIONS=suppressions=${KMV7_LSAN_SUPPRESSIONS}:print_suppressions=0;TSAN_OPTIONS=suppressions=${KMV7_TSAN_SUPPRESSIONS}:halt_on_error=1")
endfunction()
