# Warning and sanitizer flags for the project's own targets. Third-party headers (Qt, FFTW) come in
# as system includes, so -Werror applies to our code only.

add_library(tarn_compile_flags INTERFACE)
target_compile_options(tarn_compile_flags INTERFACE
  -Wall -Wextra -Wpedantic -Werror -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wformat=2)
# Qt's QSKIP(message) leaves its variadic part empty, which clang's -Wpedantic reports.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(tarn_compile_flags INTERFACE -Wno-gnu-zero-variadic-macro-arguments)
endif()
target_compile_definitions(tarn_compile_flags INTERFACE
  QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING QT_STRICT_ITERATORS QT_DEPRECATED_WARNINGS)

if(TARNGND_SANITIZE)
  set(TARN_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
  add_compile_options(${TARN_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

# libFuzzer needs clang's coverage instrumentation in every library a fuzz target reaches: with
# clang and its fuzzer runtime, the sanitizer tree instruments all of our code (a few per cent
# slower tests) and tests/fuzz links its targets with libFuzzer. Elsewhere the fuzz entries run
# under a plain driver.
set(TARN_LIBFUZZER OFF)
if(TARNGND_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
  check_cxx_source_compiles(
    "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t *, size_t) { return 0; }"
    TARN_HAVE_LIBFUZZER)
  unset(CMAKE_REQUIRED_FLAGS)
  if(TARN_HAVE_LIBFUZZER)
    set(TARN_LIBFUZZER ON)
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
endif()

option(TARNGND_UNITY_BUILD "Compile each library's sources in batches (one parse of the Qt headers a batch)" ON)

# tarn_add_library(name folder sources...): one static library per subsystem folder.
function(tarn_add_library name)
  add_library(${name} STATIC ${ARGN})
  target_link_libraries(${name} PRIVATE tarn_compile_flags)
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${TARNGND_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 12)
endfunction()
