# run_checked(<folder> <command> [<argument>...]): runs the command in the folder and
# stops the script, naming the command and what it wrote to standard error, when it fails.
function(run_checked folder)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${folder}" RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}\nfailed (${result}): ${error}")
  endif()
endfunction()
