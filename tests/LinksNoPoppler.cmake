# Fails when PROGRAM loads poppler, whether it links it or a library it
# links does: a hostile PDF must never meet poppler inside the application.
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE libraries ERROR_VARIABLE error
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "ldd ${PROGRAM} failed: ${error}")
endif()
string(REGEX MATCHALL "[^\n]*poppler[^\n]*" found "${libraries}")
if(found)
    message(FATAL_ERROR "${PROGRAM} loads poppler:\n${found}")
endif()
