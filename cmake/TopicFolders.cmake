# Topic folders: a library of Classes/ takes every source below its folders
# and puts every folder that holds a header on its include path, so a header
# is included by its bare name wherever it lives, and a new topic folder (or
# a file added at a library's top) needs no build line.

# veldra_topic_sources(<out> <folder>...): every .cpp below the folders.
function(veldra_topic_sources out)
  set(sources)
  foreach(folder ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# veldra_topic_include_folders(<target> <PUBLIC|PRIVATE> <folder>...): every
# folder below the given ones that holds a header, on the target's include
# path.
function(veldra_topic_include_folders target scope)
  set(folders)
  foreach(folder ${ARGN})
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.inc)
    foreach(header ${headers})
      get_filename_component(dir ${header} DIRECTORY)
      list(APPEND folders ${dir})
    endforeach()
  endforeach()
  if(folders)
    list(REMOVE_DUPLICATES folders)
    target_include_directories(${target} ${scope} ${folders})
  endif()
endfunction()
