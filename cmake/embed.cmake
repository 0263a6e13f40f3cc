# quelmor_embed(<target> <name> <file>...)
# Builds files, which may be build outputs, into a target. "embedded/<name>.h" then declares one function
# a file: data/first_names.txt gives `std::string_view quelmor::embedded::first_names_txt()`.
function(quelmor_embed target name)
  set(declarations "")
  set(definitions "")
  set(paths "")
  foreach(path IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH path NORMALIZE)
    cmake_path(GET path FILENAME function)
    string(MAKE_C_IDENTIFIER ${function} function)
    set(symbol quelmor_embedded_${function})
    list(APPEND paths ${path})
    # A compiler cache sees the generated source, not the file that it includes: the file's digest in the
    # source makes a changed file a changed source. A build output is read only once it is built.
    if(EXISTS ${path})
      file(SHA256 ${path} digest)
      string(APPEND definitions "// ${digest}\n")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    endif()
    string(APPEND declarations "std::string_view ${function}();\n")
    string(APPEND definitions "
asm(R\"(.pushsection .rodata
${symbol}_begin: .incbin \"${path}\"
${symbol}_end: .byte 0
.popsection)\");
extern \"C\" const char ${symbol}_begin[], ${symbol}_end[];
std::string_view ${function}() { return {${symbol}_begin, ${symbol}_end}; }
")
  endforeach()

  set(stem ${PROJECT_BINARY_DIR}/generated/embedded/${name})
  set(preamble "#include <string_view>\nnamespace quelmor::embedded {")
  file(CONFIGURE OUTPUT ${stem}.h CONTENT "#pragma once\n${preamble}\n${declarations}}\n" @ONLY)
  file(CONFIGURE OUTPUT ${stem}.cpp CONTENT "${preamble}\n${definitions}}\n" @ONLY)
  set_source_files_properties(${stem}.cpp PROPERTIES OBJECT_DEPENDS "${paths}" SKIP_PRECOMPILE_HEADERS ON)
  target_sources(${target} PRIVATE ${stem}.cpp)
  target_include_directories(${target} PUBLIC ${PROJECT_BINARY_DIR}/generated)
endfunction()
