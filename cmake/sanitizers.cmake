# Sanitizer and fuzzing builds, each in a build folder of its own (scripts/sanitize.sh):
#   -DMEMBERCARD_SANITIZE=ON  every target with AddressSanitizer and UndefinedBehaviorSanitizer;
#                             the target `sanitizer_tests` builds the tests that need no widgets
#   -DMEMBERCARD_FUZZ=ON      (clang only; implies the sanitizers) the libFuzzer targets in fuzz/,
#                             and coverage feedback compiled into the code they reach
option(MEMBERCARD_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(MEMBERCARD_FUZZ "Build the libFuzzer targets (clang)" OFF)

if(MEMBERCARD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "MEMBERCARD_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
  endif()
  set(MEMBERCARD_SANITIZE ON CACHE BOOL "" FORCE)
endif()

if(MEMBERCARD_SANITIZE)
  # Any finding ends the run, so a test that trips one fails.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  if(MEMBERCARD_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
  # The sanitizer runtimes report through the tests' own failures; the ordinary build keeps
  # the project's warnings fatal, this one only shows them.
  set(MEMBERCARD_WARNINGS_FATAL OFF)
  add_custom_target(sanitizer_tests)
else()
  set(MEMBERCARD_WARNINGS_FATAL ON)
endif()

# Records a test executable that needs no widgets: the sanitizer build runs exactly these.
function(membercard_sanitizer_test target)
  if(MEMBERCARD_SANITIZE)
    add_dependencies(sanitizer_tests ${target})
  endif()
endfunction()
