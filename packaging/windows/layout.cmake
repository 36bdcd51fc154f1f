# Lays out the portable folder afresh: cmake -DFOLDER=... -DLIST=... -DSTRIP=...
# -DLEEME=... -P layout.cmake. LIST sets CALC_WINDOWS_FILES ("place|source").
include(${LIST})
file(REMOVE_RECURSE ${FOLDER})
foreach(entry IN LISTS CALC_WINDOWS_FILES)
    string(REPLACE "|" ";" pair "${entry}")
    list(GET pair 0 place)
    list(GET pair 1 source)
    get_filename_component(dir ${FOLDER}/${place} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(COPY_FILE ${source} ${FOLDER}/${place})
    if(place MATCHES "\\.(exe|dll)$")
        execute_process(COMMAND ${STRIP} --strip-unneeded ${FOLDER}/${place}
            COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
# Notepad reads UTF-8, but wants CR LF.
file(READ ${LEEME} text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${FOLDER}/LEEME.txt "${text}")
