# Every folder under tests/ that holds .cpp files becomes one GoogleTest binary named after its
# path (tests/kits/pdfkit -> test_kits_pdfkit). Tests get a fixed locale and time zone, the path
# of the built program and of the fixtures, whatever the developer's shell has set.
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

set(brevantis_test_env "LC_ALL=C.UTF-8" "TZ=Europe/Berlin")

file(GLOB_RECURSE brevantis_test_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*.cpp)
# The fuzz harnesses are no GoogleTest binary: cmake/Fuzz.cmake builds and registers them.
list(FILTER brevantis_test_sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/tests/fuzz/")

# The read-back helpers of written PDF files (qpdf's check, content operators, the structure checks
# of the PDF standards, the PDF/A-1b validator) are compiled once for every binary that writes PDFs.
set(brevantis_pdfcheck_sources ${PROJECT_SOURCE_DIR}/tests/kits/pdfkit/PdfCheck.cpp
    ${PROJECT_SOURCE_DIR}/tests/kits/pdfkit/Preflight.cpp ${PROJECT_SOURCE_DIR}/tests/kits/pdfkit/StandardCheck.cpp)
add_library(brevantis_pdfcheck STATIC ${brevantis_pdfcheck_sources})
target_compile_options(brevantis_pdfcheck PRIVATE ${brevantis_warnings})
target_include_directories(brevantis_pdfcheck PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(brevantis_pdfcheck PUBLIC brevantis_lib GTest::gtest)
set(brevantis_test_dirs "")
foreach(test_source IN LISTS brevantis_test_sources)
  get_filename_component(test_dir ${test_source} DIRECTORY)
  list(APPEND brevantis_test_dirs ${test_dir})
endforeach()
list(REMOVE_DUPLICATES brevantis_test_dirs)

# Every test binary compiles with the same options and definitions. Test code is compiled at -O1,
# which takes much of the optimiser's share of the build; the library the tests link and time keeps
# the build type's optimisation. (A precompiled GoogleTest header does not pay here: with g++ 12 it
# is over 120 MB, and loading it costs each test file as much as parsing the headers it replaces.)
function(brevantis_test_settings target)
  target_compile_options(${target} PRIVATE ${brevantis_warnings}
                         $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-O1>)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    BREVANTIS_BINARY="$<TARGET_FILE:brevantis>"
    BREVANTIS_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    BREVANTIS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PRIVATE brevantis_pdfcheck brevantis_lib GTest::gtest GTest::gmock
                        GTest::gtest_main)
endfunction()

foreach(test_dir IN LISTS brevantis_test_dirs)
  file(RELATIVE_PATH test_rel ${PROJECT_SOURCE_DIR}/tests ${test_dir})
  string(REPLACE "/" "_" test_name "test_${test_rel}")
  file(GLOB test_dir_sources CONFIGURE_DEPENDS ${test_dir}/*.cpp)
  list(REMOVE_ITEM test_dir_sources ${brevantis_pdfcheck_sources})
  add_executable(${test_name} ${test_dir_sources})
  brevantis_test_settings(${test_name})
  add_dependencies(${test_name} brevantis)
  # Discovered tests lose all but the first variable of a list-valued ENVIRONMENT property, so the
  # binaries are started through env(1) with the whole test environment instead.
  set_target_properties(${test_name} PROPERTIES CROSSCOMPILING_EMULATOR "env;${brevantis_test_env}")
  gtest_discover_tests(${test_name} DISCOVERY_TIMEOUT 60)
endforeach()

# End-to-end runs in which a finished file cannot take its name: the program is started with this
# library preloaded, which fails every rename onto the name given in FAIL_RENAME_TO with EIO.
if(TARGET test_e2e)
  add_library(brevantis_failing_rename MODULE ${PROJECT_SOURCE_DIR}/tests/e2e/shims/FailingRename.c)
  target_link_libraries(brevantis_failing_rename PRIVATE ${CMAKE_DL_LIBS})
  add_dependencies(test_e2e brevantis_failing_rename)
  target_compile_definitions(test_e2e PRIVATE
    BREVANTIS_FAILING_RENAME_LIBRARY="$<TARGET_FILE:brevantis_failing_rename>")
endif()

# End-to-end runs ended at each of their file calls: tests/tools/end-at-call.c traces the program and
# ends the run there as a failed allocation, a signal or a failing disk would.
if(TARGET test_e2e)
  add_executable(brevantis_end_at_call ${PROJECT_SOURCE_DIR}/tests/tools/end-at-call.c)
  set_target_properties(brevantis_end_at_call PROPERTIES OUTPUT_NAME end-at-call)
  target_compile_options(brevantis_end_at_call PRIVATE ${brevantis_warnings})
  add_dependencies(test_e2e brevantis_end_at_call)
  target_compile_definitions(test_e2e PRIVATE BREVANTIS_END_AT_CALL="$<TARGET_FILE:brevantis_end_at_call>")
endif()

# The e-invoice tests read the XML they write back with libxml2.
if(TARGET test_einvoice)
  find_package(LibXml2 REQUIRED)
  target_link_libraries(test_einvoice PRIVATE LibXml2::LibXml2)
endif()
if(TARGET test_einvoice_lines)
  find_package(LibXml2 REQUIRED)
  target_link_libraries(test_einvoice_lines PRIVATE LibXml2::LibXml2)
endif()

# Every end-to-end run checks with libxml2 that the XML files and XMP packets it wrote parse.
if(TARGET test_e2e)
  find_package(LibXml2 REQUIRED)
  target_link_libraries(test_e2e PRIVATE LibXml2::LibXml2)
endif()

# The names the program writes are read back by libxml2 from files, as xmllint reads them.
if(TARGET test_core)
  find_package(LibXml2 REQUIRED)
  target_link_libraries(test_core PRIVATE LibXml2::LibXml2)
endif()

# Names and written XML are held to expat as well as to libxml2: expat keeps the older name tables
# that the JDK's parser and PDF/A validators share.
find_package(EXPAT REQUIRED)
foreach(expat_test test_core test_e2e)
  if(TARGET ${expat_test})
    target_link_libraries(${expat_test} PRIVATE EXPAT::EXPAT)
  endif()
endforeach()

# The postage tests check the arbitrary-precision integer against GMP (libgmp-dev).
if(TARGET test_postage)
  target_link_libraries(test_postage PRIVATE gmp)
endif()
# The postage tests read the order XML they write back with libxml2.
if(TARGET test_postage)
  find_package(LibXml2 REQUIRED)
  target_link_libraries(test_postage PRIVATE LibXml2::LibXml2)
endif()

# The barcode tests read back what they encode with zxing-cpp, the outside judge of the symbols.
pkg_check_modules(BREVANTIS_ZXING REQUIRED IMPORTED_TARGET zxing)
foreach(barcode_test test_kits_barcode test_xfa_charts test_e2e)
  if(TARGET ${barcode_test})
    target_link_libraries(${barcode_test} PRIVATE PkgConfig::BREVANTIS_ZXING)
    target_compile_definitions(${barcode_test} PRIVATE ZX_USE_UTF8)
  endif()
endforeach()

include(${PROJECT_SOURCE_DIR}/cmake/Fuzz.cmake)
