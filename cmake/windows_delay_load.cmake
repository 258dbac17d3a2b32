# DLLs loaded at the first call into them instead of before the program starts (MinGW's delay
# imports: dlltool's delay-import libraries and the run-time's __delayLoadHelper2).
#   tavrilo_delay_load(<interface target> <dll> ...)   the DLLs are looked for in the sysroot's bin
# Link the interface target before the DLLs' ordinary import libraries, which it then stands for.
# A DLL whose data (not functions) is used cannot be delay-loaded.
function(tavrilo_delay_load target)
    set(dlltool ${CMAKE_DLLTOOL})
    if(NOT dlltool)
        find_program(dlltool NAMES x86_64-w64-mingw32-dlltool REQUIRED)
    endif()
    add_library(${target} INTERFACE)
    foreach(dll IN LISTS ARGN)
        set(path ${TAVRILO_WINDOWS_SYSROOT}/bin/${dll})
        if(NOT EXISTS ${path})
            message(FATAL_ERROR "${dll} is not in ${TAVRILO_WINDOWS_SYSROOT}/bin")
        endif()
        # Made again when the DLL changes.
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
        string(MAKE_C_IDENTIFIER ${dll} stem)
        set(def ${CMAKE_CURRENT_BINARY_DIR}/delay/${stem}.def)
        set(lib ${CMAKE_CURRENT_BINARY_DIR}/delay/lib${stem}.delay.a)
        execute_process(COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DDLL=${path} -DDEF=${def}
                                -P ${PROJECT_SOURCE_DIR}/cmake/delay_import_def.cmake
                        COMMAND_ERROR_IS_FATAL ANY)
        execute_process(COMMAND ${dlltool} --input-def ${def} --dllname ${dll} --output-delaylib ${lib}
                        COMMAND_ERROR_IS_FATAL ANY)
        target_link_libraries(${target} INTERFACE ${lib})
    endforeach()
    target_link_libraries(${target} INTERFACE delayimp)
endfunction()
