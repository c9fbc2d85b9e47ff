# Runs PROGRAM with the ;-separated ARGUMENTS and fails unless it ends with exit status EXIT_STATUS
# and its standard error matches STDERR_REGEX. CTest's WILL_FAIL takes any failure, a crash
# included; this checks the status the tool documents.
# cmake -DPROGRAM=... -DARGUMENTS=... -DEXIT_STATUS=... -DSTDERR_REGEX=... -P expect_exit.cmake
execute_process(COMMAND ${PROGRAM} ${ARGUMENTS} RESULT_VARIABLE status ERROR_VARIABLE stderr)
if(NOT status STREQUAL EXIT_STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${EXIT_STATUS}; standard error:\n${stderr}")
endif()
if(NOT stderr MATCHES "${STDERR_REGEX}")
  message(FATAL_ERROR "standard error does not match \"${STDERR_REGEX}\":\n${stderr}")
endif()
