# Fuzz harnesses: tests/fuzz/fuzz_<reader>.cpp, one per reader of outside input, each defining
# LLVMFuzzerTestOneInput, with its seed corpus in tests/fuzz/corpus/<reader>/ and the inputs that
# once broke it in tests/fuzz/repro/<reader>/. Harness files are globbed: a new one needs no edit.
#
# Normal build: each harness is linked with our replay main and registered as a test that runs it
# over its corpus and its reproducers, so every saved input stays a regression test.
# Fuzz build (BREVANTIS_FUZZ, clang): each harness is linked with libFuzzer; `make fuzz` runs them.
file(GLOB brevantis_fuzz_harnesses CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_*.cpp)
set(brevantis_fuzz_dir ${PROJECT_SOURCE_DIR}/tests/fuzz)
if(NOT TARGET fuzz_harnesses)
  add_custom_target(fuzz_harnesses)
endif()

foreach(harness IN LISTS brevantis_fuzz_harnesses)
  get_filename_component(harness_name ${harness} NAME_WE)
  string(REGEX REPLACE "^fuzz_" "" reader ${harness_name})
  if(BREVANTIS_FUZZ)
    add_executable(${harness_name} ${harness} ${brevantis_fuzz_dir}/FuzzSupport.cpp)
    target_link_options(${harness_name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${harness_name} ${harness} ${brevantis_fuzz_dir}/FuzzSupport.cpp
                                   ${brevantis_fuzz_dir}/FuzzReplay.cpp)
    add_test(NAME ${harness_name}
             COMMAND ${harness_name} ${brevantis_fuzz_dir}/corpus/${reader} ${brevantis_fuzz_dir}/repro/${reader})
    set_tests_properties(${harness_name} PROPERTIES ENVIRONMENT "${brevantis_test_env}" TIMEOUT 300)
  endif()
  target_compile_options(${harness_name} PRIVATE ${brevantis_warnings})
  target_include_directories(${harness_name} PRIVATE ${brevantis_fuzz_dir} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${harness_name} PRIVATE
    BREVANTIS_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    BREVANTIS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(${harness_name} PRIVATE brevantis_lib)
  add_dependencies(fuzz_harnesses ${harness_name})
endforeach()
