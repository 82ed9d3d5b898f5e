# Everything that states the release version derives it from the project's version: the
# VST3 class and its moduleinfo.json, quorvel-meter --version, the packages, and the plug-in's
# version code, which carries the version one hex digit per part (1.1.0 is 0x11000) as the
# plug-in has declared it from the start; hosts and saved VST2 chunks see that code in decimal.
foreach(part ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH})
  if(part GREATER 15)
    message(FATAL_ERROR "version ${PROJECT_VERSION}: a part above 15 has no hex digit in the version code")
  endif()
endforeach()
math(EXPR QUORVEL_VERSION_CODE
  "(${PROJECT_VERSION_MAJOR} << 16) | (${PROJECT_VERSION_MINOR} << 12) | (${PROJECT_VERSION_PATCH} << 8)"
  OUTPUT_FORMAT HEXADECIMAL)
add_compile_definitions(QUORVEL_VERSION="${PROJECT_VERSION}" QUORVEL_VERSION_CODE=${QUORVEL_VERSION_CODE})
