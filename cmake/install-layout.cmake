# Runs at install time (cmake --install, and the Debian package's staging).
#
# murvendi reads the configuration beside its own real path, named after
# it. So the real binary lives in a directory of its own (PKGLIBDIR), the
# command on the PATH is a symbolic link to it, and the configuration beside
# the binary is a link into the system's configuration directory, where the
# operator edits it and where an upgrade never touches it:
#
#   <prefix>/bin/murvendi                -> ../lib/murvendi/murvendi
#   <prefix>/lib/murvendi/murvendi.cfg   -> <etc>/murvendi/murvendi.cfg
#   <etc>/murvendi/murvendi.cfg             installed only when missing
#
# <etc> is /etc for the prefix /usr and <prefix>/etc otherwise, as
# GNUInstallDirs has it. The caller sets MURVENDI_BINDIR, MURVENDI_PKGLIBDIR,
# MURVENDI_SYSCONFDIR (as given to GNUInstallDirs, usually relative) and
# MURVENDI_SAMPLE_CONFIG.

set(prefix "${CMAKE_INSTALL_PREFIX}")
set(destdir "$ENV{DESTDIR}")

if(IS_ABSOLUTE "${MURVENDI_SYSCONFDIR}")
  set(etc "${MURVENDI_SYSCONFDIR}")
elseif(prefix STREQUAL "/usr")
  set(etc "/${MURVENDI_SYSCONFDIR}")
else()
  set(etc "${prefix}/${MURVENDI_SYSCONFDIR}")
endif()

set(bindir "${prefix}/${MURVENDI_BINDIR}")
set(pkglibdir "${prefix}/${MURVENDI_PKGLIBDIR}")
set(config "${etc}/murvendi/murvendi.cfg")

# The operator's configuration survives every later install.
if(EXISTS "${destdir}${config}" OR IS_SYMLINK "${destdir}${config}")
  message(STATUS "Keeping: ${destdir}${config}")
else()
  # file(INSTALL) puts DESTDIR in front of the destination itself.
  file(INSTALL "${MURVENDI_SAMPLE_CONFIG}" DESTINATION "${etc}/murvendi"
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()

# Relative, so that the tree can be moved or staged as a whole.
file(RELATIVE_PATH program_from_bindir "${bindir}" "${pkglibdir}/murvendi")

foreach(link IN ITEMS "${bindir}/murvendi|${program_from_bindir}" "${pkglibdir}/murvendi.cfg|${config}")
  string(REPLACE "|" ";" parts "${link}")
  list(GET parts 0 name)
  list(GET parts 1 target)
  get_filename_component(dir "${destdir}${name}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  # A binary of an older install, or an old link, gives way.
  file(REMOVE "${destdir}${name}")
  file(CREATE_LINK "${target}" "${destdir}${name}" SYMBOLIC)
  message(STATUS "Installing: ${destdir}${name} -> ${target}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${destdir}${name}")
endforeach()
