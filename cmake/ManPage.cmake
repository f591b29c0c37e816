# Writes the man page of vorrel from its --help text, so that the two never differ.
#   cmake -DPROGRAM=vorrel -DVERSION=1.6 -DOUTPUT=vorrel.1 -P ManPage.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()
# troff reads a backslash as an escape, and a line that starts with '.' or ''' as a request.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
file(WRITE ${OUTPUT}
  ".TH VORREL 1 \"\" \"vorrel ${VERSION}\" \"User Commands\"\n"
  ".SH NAME\n"
  "vorrel \\- the Vorrel noise deformer on mesh files, without the host application\n"
  ".SH DESCRIPTION\n"
  ".nf\n"
  "${help}"
  ".fi\n")
