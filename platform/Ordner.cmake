# Code beside the platform includes its headers by name alone, whatever
# folder of the platform holds them.
function(linkwart_platform_ordner ziel)
  set(wurzel ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  target_include_directories(${ziel} PUBLIC
    ${wurzel}/app ${wurzel}/port ${wurzel}/thread ${wurzel}/time ${wurzel}/virtual_line)
endfunction()
