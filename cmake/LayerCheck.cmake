# The include rule: a file may include headers of its own library and of the libraries that
# library links, nothing above it. The link graph is the one CMake already has; check_layers.py
# reads it from layers.txt and fails the build when a file includes a header of a library it does
# not depend on, or when a library below app/ links one of app/.

function(tarn_collect_targets directory out)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    tarn_collect_targets(${subdirectory} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(tarn_check_layers)
  tarn_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(lines "")
  set(watched "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(directory ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${directory})
    if(folder MATCHES "^(tests|bench)(/|$)")
      continue()
    endif()
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(sources ${target} INTERFACE_SOURCES)
      get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    elseif(type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
      get_target_property(sources ${target} SOURCES)
      get_target_property(links ${target} LINK_LIBRARIES)
    else()
      continue()
    endif()
    foreach(list_name sources links)
      if(NOT ${list_name})
        set(${list_name} "")
      endif()
    endforeach()
    set(absolute_sources "")
    foreach(source IN LISTS sources)
      get_filename_component(source ${source} ABSOLUTE BASE_DIR ${directory})
      list(APPEND absolute_sources ${source})
    endforeach()
    string(REPLACE ";" "," absolute_sources "${absolute_sources}")
    string(REPLACE ";" "," links "${links}")
    string(APPEND lines "${target}|${type}|${directory}|${absolute_sources}|${links}\n")
    file(GLOB folder_files ${directory}/*.h ${directory}/*.cpp)
    list(APPEND watched ${folder_files})
  endforeach()
  list(REMOVE_DUPLICATES watched)
  file(WRITE ${CMAKE_BINARY_DIR}/layers.txt "${lines}")
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/layers.checked
    COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/cmake/check_layers.py ${PROJECT_SOURCE_DIR}
            ${CMAKE_BINARY_DIR}/layers.txt
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/layers.checked
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/check_layers.py ${CMAKE_BINARY_DIR}/layers.txt ${watched}
    COMMENT "Checking that every include points down the library graph"
    VERBATIM)
  add_custom_target(check_layers ALL DEPENDS ${CMAKE_BINARY_DIR}/layers.checked)
endfunction()
