# Warning and sanitizer flags for the project's own targets. Third-party headers (Qt, FFTW) come in
# as system includes, so -Werror applies to our code only.

add_library(tarn_compile_flags INTERFACE)
target_compile_options(tarn_compile_flags INTERFACE
  -Wall -Wextra -Wpedantic -Werror -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wformat=2)
target_compile_definitions(tarn_compile_flags INTERFACE
  QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING QT_STRICT_ITERATORS QT_DEPRECATED_WARNINGS)

if(TARNGND_SANITIZE)
  set(TARN_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
  add_compile_options(${TARN_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

option(TARNGND_UNITY_BUILD "Compile each library's sources in batches (one parse of the Qt headers a batch)" ON)

# tarn_add_library(name folder sources...): one static library per subsystem folder.
function(tarn_add_library name)
  add_library(${name} STATIC ${ARGN})
  target_link_libraries(${name} PRIVATE tarn_compile_flags)
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${TARNGND_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 12)
endfunction()
