# korva_add_test(NAME name SOURCES a.cpp ... [LIBS lib ...] [DATABASE])
# Builds one GoogleTest executable with the shared test main (Qt offscreen)
# and registers it with CTest. DATABASE marks suites that need the
# throwaway PostgreSQL cluster started by the test command; they get the
# "database" label so they can be run or skipped as a group.
function(korva_add_test)
    cmake_parse_arguments(T "DATABASE" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE korva_test_support ${T_LIBS})
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KORVA_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
    if(T_DATABASE)
        set_property(TEST ${T_NAME} APPEND PROPERTY LABELS database)
    endif()
endfunction()

# korva_add_sql_test(NAME name SCRIPT file.sql [DEMO])
# Runs a psql assertion script on a fresh clone of the migrated template;
# with DEMO the clone first gets the demo data and a small scaled load.
function(korva_add_sql_test)
    cmake_parse_arguments(T "DEMO" "NAME;SCRIPT" "" ${ARGN})
    set(args ${CMAKE_SOURCE_DIR}/${T_SCRIPT})
    if(T_DEMO)
        list(PREPEND args --demo)
    endif()
    add_test(NAME ${T_NAME} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/sql/run-sql-test.sh ${args})
    set_property(TEST ${T_NAME} APPEND PROPERTY LABELS database)
endfunction()
