# The layering of src/, checked on the includes themselves. Every file of src/ belongs to a unit:
# a feature folder (NAME/), the driver (driver/), a platform layer (platform/LAYER/) or the
# shell (the files at the top: main.cpp, controllers.*). Each include is resolved to the file it
# reaches, whatever its form ("..." beside the file or from src/, <...> from src/, ../ paths,
# indented or spaced directives), and the unit of that file must be one the including unit may
# use. Used at configure time (features.cmake) and at build time (cmake -P, see below), so an
# include added without a new configure still stops the build.
#
# The rules come in as variables:
#   AUGUR_INCLUDE_UNITS              every unit but the shell
#   AUGUR_INCLUDE_ALLOWED_<unit>     the units it may include (/ in a unit name becomes _)
#   AUGUR_INCLUDE_RULE_<unit>        the rule said when it breaks them
#   AUGUR_PLATFORM_LAYERS            the platform layers, lowest first
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_policy(VERSION 3.20)
endif()

# The unit a path under src/ belongs to (the shell for a file at the top); "" when the path lies
# outside src/ or names nothing there (a library's header).
function(augur_include_unit src rel out)
  if(rel MATCHES "^\\.\\./" OR rel STREQUAL "..")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  if(NOT rel MATCHES "/")
    if(EXISTS "${src}/${rel}" AND NOT IS_DIRECTORY "${src}/${rel}")
      set(${out} "shell" PARENT_SCOPE)
    else()
      set(${out} "" PARENT_SCOPE)
    endif()
    return()
  endif()
  string(REGEX MATCH "^[^/]+" top "${rel}")
  if(NOT IS_DIRECTORY "${src}/${top}")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  if(top STREQUAL "platform")
    string(REGEX MATCH "^platform/[^/]+/" layer "${rel}")
    if(layer)
      string(REGEX REPLACE "/$" "" layer "${layer}")
      set(${out} "${layer}" PARENT_SCOPE)
    else()
      set(${out} "platform" PARENT_SCOPE)
    endif()
    return()
  endif()
  set(${out} "${top}" PARENT_SCOPE)
endfunction()

# The path under src/ that `written` (the text between the quotes or brackets) reaches from `file`.
function(augur_include_target src file written quoted out)
  get_filename_component(dir "${file}" DIRECTORY)
  if(quoted AND (written MATCHES "^\\.\\.?/" OR EXISTS "${dir}/${written}"))
    # A quoted include is looked up beside the including file first.
    get_filename_component(abs "${written}" ABSOLUTE BASE_DIR "${dir}")
  else()
    get_filename_component(abs "${written}" ABSOLUTE BASE_DIR "${src}")
  endif()
  file(RELATIVE_PATH rel "${src}" "${abs}")
  set(${out} "${rel}" PARENT_SCOPE)
endfunction()

# The 1-based line of `file` on which `text` first stands.
function(augur_include_line file text out)
  file(READ "${file}" content)
  string(FIND "${content}" "${text}" at)
  if(at LESS 0)
    set(${out} "?" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${content}" 0 ${at} before)
  string(REGEX MATCHALL "\n" breaks "${before}")
  list(LENGTH breaks n)
  math(EXPR n "${n} + 1")
  set(${out} ${n} PARENT_SCOPE)
endfunction()

function(augur_unit_var unit out)
  string(REPLACE "/" "_" v "${unit}")
  set(${out} "${v}" PARENT_SCOPE)
endfunction()

# Checks every .h and .cpp under `src` and stops with one line per broken include:
# FILE:LINE: RULE (the include).
function(augur_check_includes src)
  file(GLOB_RECURSE files "${src}/*.h" "${src}/*.cpp")
  list(SORT files)
  set(errors "")
  foreach(file ${files})
    file(RELATIVE_PATH relFile "${src}" "${file}")
    augur_include_unit("${src}" "${relFile}" unit)
    if(unit STREQUAL "shell")
      continue()  # main.cpp and the controllers list put everything together
    endif()
    if(NOT unit IN_LIST AUGUR_INCLUDE_UNITS)
      list(JOIN AUGUR_PLATFORM_LAYERS ", " layers)
      list(APPEND errors "src/${relFile}:1: src/${unit}/ is neither a feature (no augur_feature(${unit})), the driver nor a platform layer (${layers})")
      continue()
    endif()
    augur_unit_var("${unit}" v)
    set(allowed ${AUGUR_INCLUDE_ALLOWED_${v}})
    file(STRINGS "${file}" directives REGEX "^[ \t]*#[ \t]*(include|import)")
    foreach(line IN LISTS directives)
      if(line MATCHES "^[ \t]*#[ \t]*[a-z_]+[ \t]*\"([^\"]+)\"")
        set(written "${CMAKE_MATCH_1}")
        set(quoted TRUE)
      elseif(line MATCHES "^[ \t]*#[ \t]*[a-z_]+[ \t]*<([^>]+)>")
        set(written "${CMAKE_MATCH_1}")
        set(quoted FALSE)
      else()
        augur_include_line("${file}" "${line}" at)
        list(APPEND errors "src/${relFile}:${at}: an include names its file in quotes or brackets, so it can be checked (${line})")
        continue()
      endif()
      augur_include_target("${src}" "${file}" "${written}" ${quoted} target)
      augur_include_unit("${src}" "${target}" reached)
      if(reached STREQUAL "" OR reached IN_LIST allowed)
        continue()
      endif()
      if(reached STREQUAL "shell" OR reached IN_LIST AUGUR_INCLUDE_UNITS)
        set(rule "${AUGUR_INCLUDE_RULE_${v}}")
      else()
        set(rule "src/${reached}/ is neither a feature, the driver nor a platform layer")
      endif()
      string(STRIP "${line}" shown)
      augur_include_line("${file}" "${line}" at)
      list(APPEND errors "src/${relFile}:${at}: ${rule}, but it reaches ${target} (${shown})")
    endforeach()
  endforeach()
  if(errors)
    # Indented, so the lines are not wrapped and each names its file and line whole.
    list(JOIN errors "\n  " text)
    message(FATAL_ERROR "Includes that break the layering:\n  ${text}")
  endif()
endfunction()

# Build time: cmake -DSRC=... -DRULES=... -DSTAMP=... -P include_check.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  include("${RULES}")
  augur_check_includes("${SRC}")
  file(TOUCH "${STAMP}")
endif()
