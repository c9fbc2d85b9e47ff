# tarn_add_qml_resources(target): compiles the user interface (qml/qml.qrc) into the target. The
# QML compiler turns syntax errors into build errors. Executables take the resources directly, so
# their registration is never dropped by the linker as it could be from a static library.
# The resource list is read when CMake configures, so a changed qml.qrc must configure again.
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/qml/qml.qrc)

function(tarn_add_qml_resources target)
  qtquick_compiler_add_resources(resources ${PROJECT_SOURCE_DIR}/qml/qml.qrc)
  target_sources(${target} PRIVATE ${resources})
endfunction()
