# Runs qmxdecode from the command line on the synthetic images.
# Variables: QMXDECODE, MAKE_IMAGE, WORKDIR.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})

function(run expect_status)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORKDIR}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT status STREQUAL "${expect_status}")
    message(FATAL_ERROR "'${ARGN}' exited with '${status}', expected ${expect_status}\nstderr: ${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(require haystack needle what)
  string(FIND "${haystack}" "${needle}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: '${needle}' not found")
  endif()
endfunction()

set(log ${WORKDIR}/QMX7000ErrorLog.ini)

run(0 ${MAKE_IMAGE} ${WORKDIR})

# Whole image to standard output, as UTF-8.
run(0 ${QMXDECODE} full.img)
require("${out}" "设备声明：" "stdout listing")
require("${out}" "SlaveFlash 16 :" "stdout listing")
require("${out}" "链接对象 2416 :" "stdout listing")
if(EXISTS ${log})
  message(FATAL_ERROR "a whole image wrote to the error log")
endif()

# Whole image to a listing file: CP936 bytes with CR LF.
run(0 ${QMXDECODE} full.img -o full.lst)
file(READ ${WORKDIR}/full.lst hex HEX)
# "设备声明：" in CP936, then CR LF.
require("${hex}" "c9e8b1b8c9f9c3f7a3ba0d0a" "listing file")
string(FIND "${hex}" "e8aebe" utf8)  # "设" in UTF-8 must not be there
if(NOT utf8 EQUAL -1)
  message(FATAL_ERROR "listing file holds UTF-8 text")
endif()
if(EXISTS ${log})
  message(FATAL_ERROR "a whole image wrote to the error log")
endif()

# A cut image: what it holds is listed, one line is logged, status 3.
run(3 ${QMXDECODE} short.img -o short.lst)
require("${err}" "inside Analy_LinkObj record 6 (7 of 15 bytes)" "message on a cut image")
file(READ ${WORKDIR}/short.lst hex HEX)
require("${hex}" "c9e8b1b8c9f9c3f7a3ba0d0a" "listing of a cut image")
# The log is CP936: count its CR LF line ends on the bytes' hex, one byte
# per pair, and look for the ASCII tag.
file(READ ${log} loghex HEX)
string(REGEX REPLACE "(..)" "\\1 " spaced "${loghex}")
string(LENGTH "${spaced}" with)
string(REPLACE "0d 0a " "" without "${spaced}")
string(LENGTH "${without}" without)
math(EXPR n "(${with} - ${without}) / 6")
if(NOT n EQUAL 1)
  message(FATAL_ERROR "expected one error-log line, found ${n}")
endif()
file(READ ${log} logtext)
require("${logtext}" "\"Analy_LinkObj(Form1)\"" "error-log line")

# Images that cannot be read, and wrong usage.
run(2 ${QMXDECODE} missing.img)
require("${err}" "cannot read image 'missing.img'" "message on a missing image")
run(2 ${QMXDECODE} .)
run(2 ${QMXDECODE} full.img -o full.img)
run(1 ${QMXDECODE})
run(1 ${QMXDECODE} full.img -o)
