# cmake -DSCDOC=... -DINPUT=page.scd -DOUTPUT=page.1 -DDATE=YYYY-MM-DD -P RunScdoc.cmake
# Writes the manual page OUTPUT from its scdoc source, and OUTPUT.gz as installed.
# scdoc dates the page by SOURCE_DATE_EPOCH: the release's day, so every build writes the same page.
execute_process(COMMAND date -u -d "${DATE}" +%s OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "cannot read the date ${DATE}")
endif()
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
execute_process(COMMAND "${SCDOC}" INPUT_FILE "${INPUT}" OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE failed)
if(failed)
    file(REMOVE "${OUTPUT}")
    message(FATAL_ERROR "scdoc failed on ${INPUT}")
endif()
execute_process(COMMAND gzip -9 -n -c INPUT_FILE "${OUTPUT}" OUTPUT_FILE "${OUTPUT}.gz" RESULT_VARIABLE failed)
if(failed)
    file(REMOVE "${OUTPUT}.gz")
    message(FATAL_ERROR "gzip failed on ${OUTPUT}")
endif()
