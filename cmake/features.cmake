# augur_feature(NAME [USES OTHER...]): a static library of src/NAME on the runtime and services,
# plus the features it names. What each folder may include is checked once every feature is
# known (augur_check_layering below, at the end of the top directory), on every configure and,
# for files changed since, on every build.
include(${CMAKE_CURRENT_LIST_DIR}/include_check.cmake)

# The platform's layers, lowest first: each includes only itself and the layers under it.
#   services  pictures, the worker pool and the services (interfaces and desktop implementations);
#             what a service needs of the UI thread it asks through plain callbacks (ui_thread.h)
#   scene     nodes and components
#   render    fonts, appearance and the renderer
#   runtime   the app instance, behaviours, routines (which make awaitables of the services'
#             work), events and the scene loader
#   host      the service factory and what builds an instance
set(AUGUR_PLATFORM_LAYERS services scene render runtime host)

# A layer's own folder holds what builds everywhere; the system's calls behind its small
# interfaces are in a folder per system, listed here for the systems that build them. Another
# system lists its own files here: nothing above the platform changes.
set(AUGUR_SYSTEM_SOURCES)
if(UNIX)
  list(APPEND AUGUR_SYSTEM_SOURCES
       services/posix/process.cpp         # process ids, temporary folders, starting programs
       services/posix/durable_file.cpp    # the data folder's write, sync and rename
       services/posix/shared_library.cpp  # the speech client, loaded when first needed
       host/posix/gl_probe.cpp)           # the forked copy that asks what OpenGL draws with
endif()
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  list(APPEND AUGUR_SYSTEM_SOURCES
       services/linux/camera_v4l2.cpp     # the cameras, through V4L2
       services/linux/thread_priority.cpp # the workers, below the user-interface thread
       host/linux/program_file.cpp)       # the program's own file, from /proc
else()
  message(FATAL_ERROR "Augur has no camera or program-file sources for ${CMAKE_SYSTEM_NAME}: add them in "
                      "src/platform/<layer>/<system>/ and list them in cmake/features.cmake")
endif()

# augur_<layer> for each layer, on the one below; augur_platform for the whole platform.
function(augur_platform_layers)
  set(below "")
  foreach(layer ${AUGUR_PLATFORM_LAYERS})
    file(GLOB src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/${layer}/*.cpp)
    foreach(file ${AUGUR_SYSTEM_SOURCES})
      if(file MATCHES "^${layer}/")
        list(APPEND src ${CMAKE_SOURCE_DIR}/src/platform/${file})
      endif()
    endforeach()
    add_library(augur_${layer} STATIC ${src})
    if(below)
      target_link_libraries(augur_${layer} PUBLIC augur_${below})
    endif()
    set(below ${layer})
  endforeach()
  add_library(augur_platform INTERFACE)
  target_link_libraries(augur_platform INTERFACE augur_${below})
endfunction()

set(AUGUR_FEATURE_LIBS)
set_property(GLOBAL PROPERTY AUGUR_FEATURES "")
function(augur_feature name)
  cmake_parse_arguments(F "" "" "USES" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY AUGUR_FEATURES ${name})
  set_property(GLOBAL PROPERTY AUGUR_FEATURE_USES_${name} ${F_USES})
  file(GLOB_RECURSE src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  if(NOT src)
    return()
  endif()
  add_library(augur_${name} STATIC ${src})
  target_link_libraries(augur_${name} PUBLIC augur_platform)
  foreach(dep ${F_USES})
    if(TARGET augur_${dep})
      target_link_libraries(augur_${name} PUBLIC augur_${dep})
    endif()
  endforeach()
  set(AUGUR_FEATURE_LIBS ${AUGUR_FEATURE_LIBS} augur_${name} PARENT_SCOPE)
endfunction()

# The rules: a feature includes its own folder, the features it USES and the platform; the
# driver includes itself and the platform; a platform layer includes itself and the layers under
# it, never a feature, the driver or the controllers list. Only main.cpp and controllers.cpp put everything together.
function(augur_check_layering)
  get_property(features GLOBAL PROPERTY AUGUR_FEATURES)
  set(layers)
  foreach(layer ${AUGUR_PLATFORM_LAYERS})
    list(APPEND layers platform/${layer})
  endforeach()
  set(rules "set(AUGUR_PLATFORM_LAYERS ${AUGUR_PLATFORM_LAYERS})\n")
  string(APPEND rules "set(AUGUR_INCLUDE_UNITS ${features} driver ${layers})\n")
  foreach(name ${features})
    get_property(uses GLOBAL PROPERTY AUGUR_FEATURE_USES_${name})
    set(also "")
    if(uses)
      list(JOIN uses "/, " also)
      set(also ", ${also}/")
    endif()
    string(APPEND rules "set(AUGUR_INCLUDE_ALLOWED_${name} ${name} ${uses} ${layers})\n")
    string(APPEND rules "set(AUGUR_INCLUDE_RULE_${name} \"the ${name} feature includes only ${name}/${also} and platform/: no other feature, the driver or the controllers list\")\n")
  endforeach()
  string(APPEND rules "set(AUGUR_INCLUDE_ALLOWED_driver driver ${layers})\n")
  string(APPEND rules "set(AUGUR_INCLUDE_RULE_driver \"the driver includes only driver/ and platform/: no feature or the controllers list\")\n")
  list(JOIN AUGUR_PLATFORM_LAYERS " < " order)
  set(under "")
  foreach(layer ${layers})
    list(APPEND under ${layer})
    string(REPLACE "/" "_" v ${layer})
    string(APPEND rules "set(AUGUR_INCLUDE_ALLOWED_${v} ${under})\n")
    string(APPEND rules "set(AUGUR_INCLUDE_RULE_${v} \"${layer}/ includes only itself and the platform layers under it (${order}): never a higher layer, a feature, the driver or the controllers list\")\n")
  endforeach()
  set(rulesFile ${CMAKE_BINARY_DIR}/include_rules.cmake)
  file(CONFIGURE OUTPUT ${rulesFile} CONTENT "${rules}")
  include(${rulesFile})
  augur_check_includes(${CMAKE_SOURCE_DIR}/src)

  # The same check when a file changes between configures.
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/src/*.cpp)
  set(stamp ${CMAKE_BINARY_DIR}/include_check.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/src -DRULES=${rulesFile} -DSTAMP=${stamp}
            -P ${CMAKE_SOURCE_DIR}/cmake/include_check.cmake
    DEPENDS ${sources} ${rulesFile} ${CMAKE_SOURCE_DIR}/cmake/include_check.cmake
    COMMENT "Checking the layering of the includes"
    VERBATIM)
  add_custom_target(augur_layering ALL DEPENDS ${stamp})
  get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      add_dependencies(${target} augur_layering)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL augur_check_layering)
