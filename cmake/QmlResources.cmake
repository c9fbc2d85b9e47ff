# tarn_add_qml_resources(target): links the compiled user interface (qml/qml.qrc, the object
# library tarn_qml) into the target. The QML compiler turns syntax errors into build errors.
# The resource list is read when CMake configures, so a changed qml.qrc must configure again.
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/qml/qml.qrc)

function(tarn_add_qml_resources target)
  target_link_libraries(${target} PRIVATE tarn_qml)
endfunction()
