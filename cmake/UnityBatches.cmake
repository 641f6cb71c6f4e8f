# Unity batches written by the build itself instead of by CMake.
#
# CMake's own batches include their files by absolute path, so a batch's text differs in every
# clone. ccache in depend mode hashes a compile's source text as it stands (it skips running the
# preprocessor, which cost 0.3-0.6 processor seconds for every compile on a cold cache), so with
# CMake's batches a clone in another folder would never reuse the objects of this one. These
# batches include their files by a path relative to the batch's own folder, the same text in every
# clone whose build folders sit inside it.

# vt_write_batch(target unit files...): writes the unity batch `unit` of target, a file that
# includes each of files (absolute paths, in order) relative to its own folder. The included
# files' __FILE__ becomes their path in the tree, as it is for CMake's batches: the compile names
# the batch by its absolute path, or by its path relative to the build folder when ccache
# rewrites it, and either spelling of the batch's folder up to the tree is mapped away.
function(vt_write_batch target unit)
  cmake_path(GET unit PARENT_PATH folder)
  set(content "/* One unity batch of ${target}, written by the build (cmake/UnityBatches.cmake). */\n")
  foreach(path IN LISTS ARGN)
    file(RELATIVE_PATH include "${folder}" "${path}")
    string(APPEND content "#include \"${include}\"\n")
  endforeach()
  file(CONFIGURE OUTPUT "${unit}" CONTENT "${content}" @ONLY)
  file(RELATIVE_PATH up "${folder}" "${PROJECT_SOURCE_DIR}")
  string(REGEX REPLACE "/$" "" up "${up}")
  file(RELATIVE_PATH spelled "${CMAKE_BINARY_DIR}" "${folder}")
  set_source_files_properties("${unit}" TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS
                              "-fmacro-prefix-map=${folder}/${up}/=;-fmacro-prefix-map=${spelled}/${up}/=")
endfunction()

# vt_unity_batches(target): replaces the unity batches CMake would make of target (UNITY_BUILD on)
# with batches written by vt_write_batch, the same files in the same order in the same batches,
# linked in the same order (CMake puts its batches before the files compiled alone, the last batch
# first; in GROUP mode the groups in their order). A file joins a batch as CMake decides: a C++
# source without SKIP_UNITY_BUILD_INCLUSION or options, definitions, flags or include folders of
# its own (and in GROUP mode with a UNITY_GROUP).
function(vt_unity_batches target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
    return()
  endif()
  get_target_property(unity ${target} UNITY_BUILD)
  get_target_property(sources ${target} SOURCES)
  if(NOT unity OR NOT sources)
    return()
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(mode ${target} UNITY_BUILD_MODE)
  get_target_property(size ${target} UNITY_BUILD_BATCH_SIZE)
  set(batched)
  set(rest)
  set(groups)
  foreach(src IN LISTS sources)
    if(src MATCHES "^\\$<")
      message(FATAL_ERROR "${target}: vt_unity_batches cannot batch the source ${src}")
    endif()
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY "${dir}" NORMALIZE OUTPUT_VARIABLE path)
    if(path IN_LIST batched OR path IN_LIST rest)
      continue()
    endif()
    set(alone OFF)
    if(NOT path MATCHES "\\.(cpp|cc|cxx)$")
      set(alone ON)
    endif()
    foreach(property SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY COMPILE_OPTIONS COMPILE_DEFINITIONS
                     COMPILE_FLAGS INCLUDE_DIRECTORIES)
      get_source_file_property(value "${path}" TARGET_DIRECTORY ${target} ${property})
      if(value)
        set(alone ON)
      endif()
    endforeach()
    if(mode STREQUAL "GROUP")
      get_source_file_property(group "${path}" TARGET_DIRECTORY ${target} UNITY_GROUP)
      if(NOT group)
        set(alone ON)
      endif()
    endif()
    if(alone)
      list(APPEND rest "${path}")
      continue()
    endif()
    list(APPEND batched "${path}")
    if(mode STREQUAL "GROUP")
      if(NOT group IN_LIST groups)
        list(APPEND groups "${group}")
      endif()
      list(APPEND "files_${group}" "${path}")
    endif()
  endforeach()
  get_target_property(bindir ${target} BINARY_DIR)
  set(folder "${bindir}/${target}_batches")
  set(units)
  if(mode STREQUAL "GROUP")
    foreach(group IN LISTS groups)
      set(unit "${folder}/batch_${group}.cxx")
      vt_write_batch(${target} "${unit}" ${files_${group}})
      list(APPEND units "${unit}")
    endforeach()
  else()
    list(LENGTH batched count)
    if(NOT size OR size LESS_EQUAL 0)
      set(size ${count})
    endif()
    set(start 0)
    set(batch 0)
    while(start LESS count)
      list(SUBLIST batched ${start} ${size} chunk)
      set(unit "${folder}/batch_${batch}.cxx")
      vt_write_batch(${target} "${unit}" ${chunk})
      list(PREPEND units "${unit}")
      math(EXPR start "${start} + ${size}")
      math(EXPR batch "${batch} + 1")
    endwhile()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF SOURCES "${units};${rest}")
endfunction()

# vt_unity_batches_below(dir): vt_unity_batches for every target of folder dir and the folders
# below it. Called once all targets have their sources.
function(vt_unity_batches_below dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    vt_unity_batches(${target})
  endforeach()
  get_property(folders DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    vt_unity_batches_below("${folder}")
  endforeach()
endfunction()
