# Run by CPack in its staging tree, after the install and before the .deb is
# made: what a Debian package holds beyond what `cmake --install` puts in
# place. This works on whatever the install rules installed, so every
# program and manual page is treated alike, whichever folder installs it.
set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${usr}/share/doc/${CPACK_PACKAGE_NAME}")
set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

file(COPY "${CPACK_MIRVANE_COPYRIGHT}" "${CPACK_MIRVANE_CHANGELOG}" DESTINATION "${doc}"
     FILE_PERMISSIONS ${readable})
set(overrides "${usr}/share/lintian/overrides")
file(MAKE_DIRECTORY "${overrides}")
file(COPY_FILE "${CPACK_MIRVANE_LINTIAN_OVERRIDES}" "${overrides}/${CPACK_PACKAGE_NAME}")
file(CHMOD "${overrides}/${CPACK_PACKAGE_NAME}" PERMISSIONS ${readable})

# Stripped as dh_strip does: the symbols and the notes no one reads.
file(GLOB programs "${usr}/bin/*")
foreach(program IN LISTS programs)
  file(READ "${program}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND strip --remove-section=.comment --remove-section=.note "${program}"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()

file(GLOB_RECURSE pages "${usr}/share/man/*")
list(FILTER pages EXCLUDE REGEX "\\.gz$")
foreach(file IN LISTS pages ITEMS "${doc}/changelog.Debian")
  execute_process(COMMAND gzip -9n "${file}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
