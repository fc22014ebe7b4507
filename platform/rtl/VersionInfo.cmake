# The program's version resource: generated at build time by tools/make-version-info and put into
# the ".versioninfo" section of an executable with tallora_embed_version_info(<target>).
set(TALLORA_FILE_VERSION "1.1.0.9" CACHE STRING
    "FileVersion of the program; the update check compares the number after its last dot")
set(TALLORA_PRODUCT_VERSION "1.1.0.0" CACHE STRING "ProductVersion of the program")

set(TALLORA_VERSION_BLOCK ${CMAKE_BINARY_DIR}/versioninfo/Tallora2007.versioninfo CACHE INTERNAL "")
add_custom_command(OUTPUT ${TALLORA_VERSION_BLOCK}
  COMMAND make-version-info ${TALLORA_VERSION_BLOCK} ${TALLORA_FILE_VERSION} ${TALLORA_PRODUCT_VERSION}
  DEPENDS make-version-info
  COMMENT "Making the program's version resource"
  VERBATIM)
add_custom_target(tallora_version_block DEPENDS ${TALLORA_VERSION_BLOCK})

set(TALLORA_VERSION_SOURCE ${CMAKE_BINARY_DIR}/versioninfo/VersionResource.cpp CACHE INTERNAL "")
file(CONFIGURE OUTPUT ${TALLORA_VERSION_SOURCE} CONTENT
"// Generated: the version resource (${TALLORA_FILE_VERSION}, ${TALLORA_PRODUCT_VERSION}) as a section of its
// own, outside the loaded image.
asm(\".pushsection .versioninfo,\\\"\\\",@progbits\\n\"
    \".incbin \\\"${TALLORA_VERSION_BLOCK}\\\"\\n\"
    \".popsection\\n\");
")

function(tallora_embed_version_info target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_sources(${target} PRIVATE ${TALLORA_VERSION_SOURCE})
  else()
    # A library hands the resource on to every program that links it.
    target_sources(${target} INTERFACE ${TALLORA_VERSION_SOURCE})
  endif()
  set_source_files_properties(${TALLORA_VERSION_SOURCE} PROPERTIES OBJECT_DEPENDS ${TALLORA_VERSION_BLOCK})
  add_dependencies(${target} tallora_version_block)
endfunction()
