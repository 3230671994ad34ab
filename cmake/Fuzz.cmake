# Fuzz harnesses: tests/fuzz/fuzz_<reader>.cpp, one per reader of outside input, each defining
# LLVMFuzzerTestOneInput, with its seed corpus in tests/fuzz/corpus/<reader>/ and the inputs that
# once broke it in tests/fuzz/repro/<reader>/. Harness files are globbed: a new one needs no edit.
#
# Normal build: each harness is linked with our replay main and registered as a test that runs it
# over its corpus and its reproducers, so every saved input stays a regression test.
# Fuzz build (BREVANTIS_FUZZ, clang): each harness is linked with libFuzzer; `make fuzz` runs them.
# clang (16 and 19 alike) with libstdc++ 12 cannot compile QPDF's JSON.hh as C++20: the constexpr
# destructor of std::vector<JSON> is instantiated while JSON is still incomplete. The fuzz build
# compiles the few sources that see QPDF's headers as C++17, which they are written to allow.
if(BREVANTIS_FUZZ)
  file(GLOB_RECURSE brevantis_fuzz_headers ${PROJECT_SOURCE_DIR}/src/*.h)
  set(brevantis_qpdf_patterns "<qpdf/")
  # A header sees QPDF's headers when it includes one of them or one of our headers that does.
  set(brevantis_more_headers TRUE)
  while(brevantis_more_headers)
    set(brevantis_more_headers FALSE)
    foreach(header IN LISTS brevantis_fuzz_headers)
      get_filename_component(header_name ${header} NAME)
      if("/${header_name}\"" IN_LIST brevantis_qpdf_patterns)
        continue()
      endif()
      file(STRINGS ${header} header_includes REGEX "#include")
      foreach(pattern IN LISTS brevantis_qpdf_patterns)
        string(FIND "${header_includes}" "${pattern}" at)
        if(NOT at EQUAL -1)
          list(APPEND brevantis_qpdf_patterns "/${header_name}\"")
          set(brevantis_more_headers TRUE)
          break()
        endif()
      endforeach()
    endforeach()
  endwhile()
  get_target_property(brevantis_lib_sources brevantis_lib SOURCES)
  file(GLOB brevantis_harness_sources ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_*.cpp)
  foreach(source IN LISTS brevantis_lib_sources brevantis_harness_sources)
    file(STRINGS ${source} include_lines REGEX "#include")
    foreach(pattern IN LISTS brevantis_qpdf_patterns)
      string(FIND "${include_lines}" "${pattern}" at)
      if(NOT at EQUAL -1)
        set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "-std=c++17;-Wno-c++20-extensions;-Wno-c++20-designator")
        break()
      endif()
    endforeach()
  endforeach()
  # Debian's poppler and QPDF export no type information for classes whose members these files
  # call, and the undefined-behaviour checker's vptr check cannot link without it.
  foreach(source src/pdfin/TextOutputDev.cpp src/pdfin/PreScanOutputDev.cpp src/kits/pdfkit/Kit_pdi.cpp
                 src/kits/pdfkit/PdiImport.cpp src/kits/pdfkit/PageWindows.cpp)
    set_property(SOURCE ${PROJECT_SOURCE_DIR}/${source} APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=vptr)
  endforeach()
endif()

file(GLOB brevantis_fuzz_harnesses CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_*.cpp)
set(brevantis_fuzz_dir ${PROJECT_SOURCE_DIR}/tests/fuzz)
if(NOT TARGET fuzz_harnesses)
  add_custom_target(fuzz_harnesses)
endif()

# The support code (and, in the normal build, the replay main) is compiled once for all harnesses.
if(brevantis_fuzz_harnesses AND NOT TARGET brevantis_fuzz_support)
  if(BREVANTIS_FUZZ)
    add_library(brevantis_fuzz_support OBJECT ${brevantis_fuzz_dir}/FuzzSupport.cpp)
  else()
    add_library(brevantis_fuzz_support OBJECT ${brevantis_fuzz_dir}/FuzzSupport.cpp
                                              ${brevantis_fuzz_dir}/FuzzReplay.cpp)
  endif()
  target_compile_options(brevantis_fuzz_support PRIVATE ${brevantis_warnings})
  target_include_directories(brevantis_fuzz_support PRIVATE ${brevantis_fuzz_dir} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(brevantis_fuzz_support PRIVATE
    BREVANTIS_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    BREVANTIS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(brevantis_fuzz_support PRIVATE brevantis_lib)
endif()

foreach(harness IN LISTS brevantis_fuzz_harnesses)
  get_filename_component(harness_name ${harness} NAME_WE)
  string(REGEX REPLACE "^fuzz_" "" reader ${harness_name})
  add_executable(${harness_name} ${harness} $<TARGET_OBJECTS:brevantis_fuzz_support>)
  if(BREVANTIS_FUZZ)
    target_link_options(${harness_name} PRIVATE -fsanitize=fuzzer)
  else()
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
