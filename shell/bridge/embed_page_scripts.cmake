# Writes a header holding each page script as a C++ string constant, at configure time. The
# scripts are listed as configure dependencies, so editing one re-runs this.
set(NOVRA_PAGE_SCRIPTS_DIR ${CMAKE_CURRENT_LIST_DIR}/scripts)

function(novra_embed_page_scripts output)
  set(content "#pragma once\n\n// Generated from shell/bridge/scripts/*.js; edit those.\n\n#include <string_view>\n\n")
  string(APPEND content "namespace novra::shell::page_script_source {\n\n")
  foreach(name IN LISTS ARGN)
    set(source ${NOVRA_PAGE_SCRIPTS_DIR}/${name}.js)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(READ ${source} script)
    string(FIND "${script}" ")novra_js\"" clash)
    if(NOT clash EQUAL -1)
      message(FATAL_ERROR "${source} contains the raw-string delimiter )novra_js\"")
    endif()
    string(APPEND content "inline constexpr std::string_view ${name} = R\"novra_js(${script})novra_js\";\n\n")
  endforeach()
  string(APPEND content "}  // namespace novra::shell::page_script_source\n")
  # Rewritten only when it changes, so an unchanged script rebuilds nothing.
  file(WRITE ${output}.new "${content}")
  file(COPY_FILE ${output}.new ${output} ONLY_IF_DIFFERENT)
endfunction()
