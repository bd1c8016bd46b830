# Test folders live in memory where the machine has a tmpfs: the tests check what
# the program writes, not how fast a disk syncs it.
set(ZELVANO_TEST_TMPDIR "")
if(IS_DIRECTORY /dev/shm)
  set(ZELVANO_TEST_TMPDIR ";TMPDIR=/dev/shm")
endif()

# zelvano_add_test(NAME tst_foo SOURCES tst_foo.cpp LIBS data platform [LABELS x])
# One QtTest executable per unit, run headless and in the C locale (English month
# names, Qt's untranslated texts) whatever the desktop's language.
function(zelvano_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test zelvano_testsupport)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANGUAGE=;ZELVANO_SOURCE_DIR=${CMAKE_SOURCE_DIR};ZELVANO_SCHEMA=${CMAKE_SOURCE_DIR}/assets/schema.sql;ZELVANO_METAFILE_HELPER=${ZELVANO_PROGRAM_DIR}/zelvano-metafile${ZELVANO_TEST_TMPDIR}"
    TIMEOUT 300)
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
