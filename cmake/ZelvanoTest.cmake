set(ZELVANO_TEST_SUPPORT_DIR ${CMAKE_SOURCE_DIR}/tests/support)

# Test folders live in memory where the machine has a tmpfs: the tests check what
# the program writes, not how fast a disk syncs it.
set(ZELVANO_TEST_TMPDIR "")
if(IS_DIRECTORY /dev/shm)
  set(ZELVANO_TEST_TMPDIR ";TMPDIR=/dev/shm")
endif()

# The tests make and drop many large pictures, pages and buffers, and on a virtual machine
# the first touch of fresh memory can cost more than the work done in it (a fresh 48 MB
# picture some 300 ms of processor time, in page faults and the kernel's clearing). malloc
# asks for its large buffers in huge pages, as every process gets them from a kernel whose
# transparent huge pages are "always" (the program asks for them itself for its pictures).
# Nothing else of malloc is set: what it keeps and gives back is the program's (tst_one_arena).
set(ZELVANO_TEST_MALLOC ";GLIBC_TUNABLES=glibc.malloc.hugetlb=1")

# Where ctest calls an entry hung, in seconds, when its registration names no TIMEOUT. An
# entry's limit is at least fifteen times what it takes on a quiet machine: a machine whose
# every core is busy five times over (a load of 40 on eight cores) makes CPU-bound work
# about five times slower, and the entry still has three times that. The floor is there
# for the entries of a few seconds, whose time is mostly starting processes and windows.
set(ZELVANO_TEST_LIMIT 300)

# test_waits: every wait in the tests has the suite's limit, not one of Qt's own
# (scripts/check-waits.sh names any that does not).
if(ZELVANO_BUILD_TESTS)
  add_test(NAME test_waits COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-waits.sh)
  # The entries registered at the top (this one, widget_free_symbols) get their limits too.
  cmake_language(DEFER CALL zelvano_finish_tests)
endif()

# zelvano_add_test(NAME tst_foo SOURCES tst_foo.cpp LIBS data platform [LABELS x] [COST seconds]
#                  [TIMEOUT seconds] [ALONE])
# The tests of a folder build into one program, tests_<folder> (its sources compile in
# batches, like the libraries', and it links once), run headless and in the C locale
# (English month names, Qt's untranslated texts) whatever the desktop's language. NAME is
# the test's source file name without .cpp, the name it registers under
# (tests/support/TestMain.h); `tests_<folder> tst_foo` runs it alone. A long test is its
# own ctest entry: COST, about how many seconds it takes in a whole run on two cores (where
# later runs take the figures ctest kept), makes ctest start the long ones first, so that
# none of them is left running alone at the end of a fresh build's first run.
# TIMEOUT (ZELVANO_TEST_LIMIT unless given) is where ctest calls a test hung, and QtTest's
# own limit for one test function (QTEST_FUNCTION_TIMEOUT, 5 minutes unless set) is made
# the same, so that QtTest never stops a test ctest would let run. The short
# tests of a folder (no COST, no TIMEOUT, not ALONE: give ALONE to a test whose entry
# gets properties of its own) share ctest entries a few at a time, <folder>_tests_<n>:
# `tests_<folder> --each tst_a tst_b ...` runs each in a process of its own, forked from
# the program once its libraries are loaded, which costs a short test more than its work.
function(zelvano_add_test)
  cmake_parse_arguments(T "ALONE" "NAME;COST;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  zelvano_test_program(program)
  if(NOT TARGET ${program})
    # tst_one_arena, in every test program: its memory is measured under the program's allocator.
    add_executable(${program} ${ZELVANO_TEST_SUPPORT_DIR}/TestMain.cpp ${ZELVANO_TEST_SUPPORT_DIR}/tst_one_arena.cpp)
    target_link_libraries(${program} PRIVATE Qt6::Test zelvano_testsupport)
    # One batch a folder: the test sources of a folder share the names of their
    # helpers in one unit, so two tests can never define one name two ways.
    set_target_properties(${program} PROPERTIES UNITY_BUILD_BATCH_SIZE 0)
    set_source_files_properties(${ZELVANO_TEST_SUPPORT_DIR}/TestMain.cpp ${ZELVANO_TEST_SUPPORT_DIR}/tst_one_arena.cpp
                                TARGET_DIRECTORY ${program} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    zelvano_finish_tests_later()
    set_property(DIRECTORY APPEND PROPERTY ZELVANO_GROUPED_TESTS tst_one_arena)
  endif()
  target_sources(${program} PRIVATE ${T_SOURCES})
  target_link_libraries(${program} PRIVATE ${T_LIBS})
  if(T_ALONE OR T_COST OR T_TIMEOUT)
    zelvano_add_test_run(NAME ${T_NAME} TEST ${T_NAME} LABELS ${T_LABELS} COST ${T_COST} TIMEOUT ${T_TIMEOUT})
    return()
  endif()
  zelvano_finish_tests_later()
  set_property(DIRECTORY APPEND PROPERTY ZELVANO_GROUPED_TESTS ${T_NAME})
  set_property(DIRECTORY PROPERTY ZELVANO_LABELS_OF_${T_NAME} "${T_LABELS}")
endfunction()

# Once a folder's list is read (zelvano_finish_tests): its short tests as ctest entries,
# then every entry's limits.
function(zelvano_finish_tests_later)
  get_directory_property(scheduled ZELVANO_TESTS_FINISHED_LATER)
  if(NOT scheduled)
    set_property(DIRECTORY PROPERTY ZELVANO_TESTS_FINISHED_LATER ON)
    cmake_language(DEFER CALL zelvano_finish_tests)
  endif()
endfunction()

# At the end of a folder's list: its short tests become their entries, and every entry of the
# folder, however it was registered and whatever set its TIMEOUT since, has one (the usual,
# unless it was given another), which QtTest's limit for one test function follows.
function(zelvano_finish_tests)
  zelvano_add_test_groups()
  get_directory_property(entries TESTS)
  foreach(entry IN LISTS entries)
    get_test_property(${entry} TIMEOUT limit)
    if(NOT limit)
      set(limit ${ZELVANO_TEST_LIMIT})
      set_tests_properties(${entry} PROPERTIES TIMEOUT ${limit})
    endif()
    math(EXPR limit_ms "${limit} * 1000")
    set_property(TEST ${entry} APPEND PROPERTY ENVIRONMENT QTEST_FUNCTION_TIMEOUT=${limit_ms})
  endforeach()
endfunction()

# A folder's short tests, in the order they were added, as ctest entries of at most
# ZELVANO_TESTS_PER_ENTRY tests each, as even as they divide.
set(ZELVANO_TESTS_PER_ENTRY 6)
function(zelvano_add_test_groups)
  get_directory_property(grouped ZELVANO_GROUPED_TESTS)
  if(NOT grouped)
    return()
  endif()
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  list(LENGTH grouped count)
  math(EXPR entries "(${count} + ${ZELVANO_TESTS_PER_ENTRY} - 1) / ${ZELVANO_TESTS_PER_ENTRY}")
  math(EXPR per "(${count} + ${entries} - 1) / ${entries}")
  set(number 0)
  set(start 0)
  while(start LESS count)
    math(EXPR number "${number} + 1")
    list(SUBLIST grouped ${start} ${per} tests)
    set(labels "")
    foreach(test IN LISTS tests)
      get_directory_property(own ZELVANO_LABELS_OF_${test})
      list(APPEND labels ${own})
    endforeach()
    list(REMOVE_DUPLICATES labels)
    list(LENGTH tests size)
    # One limit per test, as each would have alone.
    math(EXPR limit "${ZELVANO_TEST_LIMIT} * ${size}")
    zelvano_add_test_run(NAME ${folder}_tests_${number} TEST --each ARGS ${tests} LABELS ${labels} TIMEOUT ${limit})
    math(EXPR start "${start} + ${per}")
  endwhile()
endfunction()

# zelvano_add_test_run(NAME entry TEST tst_foo [ARGS ...] [ENVIRONMENT VAR=value ...] [LABELS x] [COST seconds]
#                      [TIMEOUT seconds])
# One more ctest entry for a test of this folder: its own QtTest arguments (test
# functions, data rows) and environment on top of the usual one.
function(zelvano_add_test_run)
  cmake_parse_arguments(T "" "NAME;TEST;COST;TIMEOUT" "ARGS;ENVIRONMENT;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT ${ZELVANO_TEST_LIMIT})
  endif()
  zelvano_finish_tests_later()
  zelvano_test_program(program)
  add_test(NAME ${T_NAME} COMMAND ${program} ${T_TEST} ${T_ARGS})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANGUAGE=;ZELVANO_SOURCE_DIR=${CMAKE_SOURCE_DIR};ZELVANO_SCHEMA=${CMAKE_SOURCE_DIR}/assets/schema.sql;ZELVANO_METAFILE_HELPER=${ZELVANO_PROGRAM_DIR}/zelvano-metafile${ZELVANO_TEST_TMPDIR}${ZELVANO_TEST_MALLOC}"
    TIMEOUT ${T_TIMEOUT})
  if(T_ENVIRONMENT)
    set_property(TEST ${T_NAME} APPEND PROPERTY ENVIRONMENT ${T_ENVIRONMENT})
  endif()
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if(T_COST)
    set_tests_properties(${T_NAME} PROPERTIES COST ${T_COST})
  endif()
endfunction()

# The program the tests of the current folder build into.
function(zelvano_test_program out)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(${out} tests_${folder} PARENT_SCOPE)
endfunction()
