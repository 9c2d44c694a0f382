# The build itself refuses an include across layers: a small project (project/) whose base layer
# includes a header of top fails to build, naming the include, until base links top.
#   cmake -DCMAKE_DIR=cmake -DWORK=DIR -DGENERATOR=Ninja -P this
set(project ${CMAKE_CURRENT_LIST_DIR}/project)

function(build_project name links out_status out_text)
    set(dir ${WORK}/layer_build_${name})
    file(REMOVE_RECURSE ${dir})
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S ${project} -B ${dir} -G ${GENERATOR} -DTEATIME_CMAKE_DIR=${CMAKE_DIR}
                "-DBASE_LINKS=${links}"
        RESULT_VARIABLE configured OUTPUT_QUIET ERROR_VARIABLE configure_error)
    if(NOT configured EQUAL 0)
        message(FATAL_ERROR "the ${name} project does not configure:\n${configure_error}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${dir}
        RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE text)
    set(${out_status} ${status} PARENT_SCOPE)
    set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

build_project(refused "" status text)
if(status EQUAL 0)
    message(FATAL_ERROR "a base layer that includes top without linking it was built:\n${text}")
endif()
if(NOT text MATCHES "src/base/base.cpp:1: error: the base layer includes \"top/top.h\", a header of the top layer")
    message(FATAL_ERROR "the build failed without naming the include:\n${text}")
endif()
if(text MATCHES "base\\.cpp\\.o")
    message(FATAL_ERROR "base was compiled although its includes were refused:\n${text}")
endif()

build_project(linked "top" status text)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "base linking top does not build:\n${text}")
endif()
