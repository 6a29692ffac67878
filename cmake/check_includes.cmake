# Refuses an include that climbs out of its folder ("../"): each folder of src/ is a
# layer that sees only the headers of the layers it links, and a relative path around
# that would compile. Run as a script (cmake -DROOT=folder -P check_includes.cmake) or
# included, with pzr_check_includes(folder).
function(pzr_check_includes root)
  get_filename_component(root "${root}" ABSOLUTE)
  file(GLOB_RECURSE sources "${root}/*.h" "${root}/*.cpp")
  set(found "")
  foreach(source ${sources})
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
    foreach(line ${lines})
      file(RELATIVE_PATH name "${root}" "${source}")
      string(STRIP "${line}" line)
      list(APPEND found "${name}: ${line}")
    endforeach()
  endforeach()
  if(found)
    list(JOIN found "\n  " text)
    message(FATAL_ERROR "An include may not climb out of its folder; name the layer instead:\n  ${text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND ROOT)
  pzr_check_includes("${ROOT}")
endif()
